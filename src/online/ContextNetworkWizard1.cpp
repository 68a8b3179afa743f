/*
 * Runs a connection test from a menu page and lists its result. Each tick polls the request's
 * outcome before it looks at NEXT; the request is null until startTest creates it, and once it is
 * set NEXT leads to the second page instead. A finished reply is either a framed ini text, which
 * may set the master server in the global configuration, or plain text for the viewer. The page
 * also changes that shared configuration's full-screen flag, and puts it back from
 * savedFullScreen.
 */
#include "online/ContextNetworkWizard1.h"

#include <cstring>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/TextMarkup.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextHelp.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/widgets/MessageViewer.h"
#include "online/ContextNetworkWizard2.h"
#include "online/HttpRequest.h"
#include "online/NetConnection.h"
#include "online/NetTestReply.h"
#include "online/OnlinePageLayout.h"
#include "online/QelNetwork.h"

namespace {

constexpr const char* kTickMethod = "ContextNetworkWizard1::tickContents";

// Null when there is no application object, so the callers check the result before they read or
// write through it.
GameConfiguration* configuration() {
    Global* global = getGlobal();
    return global ? &global->gameConfiguration : nullptr;
}

}  // namespace

ContextNetworkWizard1::ContextNetworkWizard1() {
    const GameConfiguration* c = configuration();
    savedFullScreen = c ? c->bFullScreen : 0;
    // Without a configuration the switch starts set, as it does when the network has not been
    // configured.
    runOnDesktop = !(c && c->bNetworkConfigured);
    OnlinePageLayout::setup(*this, TextId::NETWORKWIZARD);
    viewer = OnlinePageLayout::addViewer(*this);
    auto text = OnlinePageLayout::text;
    for (const std::u16string& line : {text(TextId::NETTESTINTRO1), std::u16string(), text(TextId::NETTESTINTRO2),
                                       text(TextId::NETTESTINTRO3), text(TextId::NETTESTINTRO4)})
        viewer->addMessage(line);
    OnlinePageLayout::addCancelButton(*this);
    nextButton = OnlinePageLayout::addNextButton(*this);
    helpButton = OnlinePageLayout::addCornerButton(*this, 0, TextId::HELP);
    // The item works on runOnDesktop through its address; onNext reads the member and does not ask
    // the item.
    desktopCheckBox = new MenuItemBool(float(layoutHalfWidth - 80), float(itemSpacing - layoutHalfHeight), 0,
                                       &runOnDesktop, text(TextId::RUNTESTONDESKTOP),
                                       text(TextId::RUNTESTONDESKTOPHINT));
    addItem(desktopCheckBox);
    if (!savedFullScreen) {
        desktopCheckBox->bDisabled = true;
        desktopCheckBox->hidden = true;
    }
}

ContextNetworkWizard1::~ContextNetworkWizard1() {
    // A running request keeps itself alive until its worker ends.
    request.reset();
    setFullScreen(savedFullScreen);
}

// The comparison spares an applySettings call when the mode is already right, so onNext and the
// destructor can both restore the saved mode and only a real change is applied.
void ContextNetworkWizard1::setFullScreen(uint8_t fullScreen) {
    Global* global = getGlobal();
    if (!global || global->gameConfiguration.bFullScreen == fullScreen) return;
    global->gameConfiguration.bFullScreen = fullScreen;
    global->applySettings(-1, -1);
}

void ContextNetworkWizard1::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (const int32_t outcome = OnlinePageLayout::takeOutcome(request.get())) showOutcome(outcome);
    if (OnlinePageLayout::takeClick(nextButton)) onNext();
    if (OnlinePageLayout::takeClick(helpButton)) OptionPageLayout::push(new ContextHelp());
}

// In full screen with the switch set, three clicks are needed: the first leaves full screen, the
// second starts the test, the third opens the next page. In a window the first click starts the
// test at once.
void ContextNetworkWizard1::onNext() {
    // NEXT is disabled from startTest until showOutcome, so a click that finds a request means the
    // test has ended, with either result.
    if (request) {
        closeRequested = true;
        setFullScreen(savedFullScreen);
        OptionPageLayout::push(new ContextNetworkWizard2());
        return;
    }
    desktopCheckBox->bDisabled = true;
    desktopCheckBox->hidden = true;
    GameConfiguration* c = configuration();
    if (c) {
        NetAddress none;
        none.setPort(0);
        std::memcpy(&c->masterServerAddress, none.bytes.data(), sizeof c->masterServerAddress);
    }
    if (runOnDesktop && c && c->bFullScreen) {
        // A firewall's question cannot be answered while the game covers the screen: the test waits for
        // the next Next, in a window.
        setFullScreen(0);
        return;
    }
    startTest();
}

void ContextNetworkWizard1::startTest() {
    // Must stay disabled while the test runs: the request is set below, and a click would then
    // take onNext's way to the second page.
    nextButton->bDisabled = true;
    viewer->addMessage(OnlinePageLayout::text(TextId::STARTINGDOTS));
    openSocketForFirewall();
    request = OnlinePageLayout::serverRequest(kNetTestPath);
    request->start();
}

void ContextNetworkWizard1::openSocketForFirewall() {
    // Opening the socket is what makes a desktop firewall ask; it is closed again at once. A port already
    // in use is only reported: the web half of the test still tells whether the server can be reached.
    const NetConnection connection{NetAddress()};
    if (!connection.isOpen())
        viewer->addMessage(format(u"%s: %s", connection.failedStep, QelNetwork::getWSAErrorString(connection.error)));
}

void ContextNetworkWizard1::showOutcome(int32_t outcome) {
    auto text = OnlinePageLayout::text;
    if (outcome == HttpRequest::FAILED) {
        viewer->addMessage(request->message);
        viewer->addMessage(text(TextId::CHECKCONNECTION));
        viewer->addMessage(text(TextId::NETTESTFAIL1));
    } else {
        viewer->addMessage(text(TextId::NETTESTSUCCESS));
        showReply(request->reply);
        viewer->addMessage(text(TextId::DONEDOT));
    }
    // Enabled after a failure too, so the player can still reach the second page. The request
    // stays set, so this page does not run the test again.
    nextButton->bDisabled = false;
}

void ContextNetworkWizard1::showReply(const ByteBuffer& reply) {
    // The tag decides first: a reply that carries it but does not decode is logged and not listed
    // as text.
    if (isFramedReply(reply)) {
        const std::unique_ptr<ByteBuffer> payload = decodeNetTestReply(reply);
        if (payload)
            applyFrame(*payload);
        else
            logMethod(kTickMethod, u"Could not decode reply!");
    } else if (reply.size() > 0 && isPrintableReply(reply)) {
        OnlinePageLayout::addReplyLines(*viewer, reply);
    } else {
        // An empty reply ends here as well; the size test above is needed because isPrintableReply
        // accepts zero bytes.
        logMethod(kTickMethod, u"Received unprintable reply!");
    }
}

void ContextNetworkWizard1::applyFrame(const ByteBuffer& payload) {
    // The two keys are optional and independent. A masterServer text that does not scan leaves the
    // address cleared by onNext, and the message is still shown.
    MemoryIniFile settings(payload);
    GameConfiguration* c = configuration();
    NetAddress masterServer;
    if (c && settings.hasKey(u"", u"masterServer") && scanMasterServer(settings.getString(u"", u"masterServer"), masterServer))
        std::memcpy(&c->masterServerAddress, masterServer.bytes.data(), sizeof c->masterServerAddress);
    if (settings.hasKey(u"", u"message")) viewer->addMessage(dropUnreadableMarkup(settings.getString(u"", u"message")));
}
