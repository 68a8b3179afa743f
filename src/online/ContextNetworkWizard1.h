#pragma once
// The first page of the network wizard: it explains the connection test, runs it on Next (a UDP socket
// bound on the network layer's default address, so that a desktop firewall asks about the game, and the
// standard fields posted to the game's web server), shows the outcome, and on a second Next opens the
// configuration page. Full screen can give way to a window for the test, which the page undoes when it goes.
#include <cstdint>
#include <memory>

#include "frontend/menus/ContextMenu.h"

class ByteBuffer;
class HttpRequest;
class MenuButton;
class MenuItemBool;
class MessageViewer;

class ContextNetworkWizard1 : public ContextMenu {
public:
    // The title, the intro lines, CANCEL, NEXT, HELP and the run-in-a-window switch (shown in full screen
    // only, set when the network has never been configured).
    ContextNetworkWizard1();
    // Drops the request (a running one ends on its own) and brings full screen back when the page left it.
    ~ContextNetworkWizard1() override;

    // The menu's tick, then the test's outcome, NEXT and HELP.
    void tickContents(double time, double dt) override;

    // The test's outcome in the viewer: a failure's message, or the server's framed or plain reply.
    void showOutcome(int32_t outcome);

    MessageViewer* viewer = nullptr;  // children of the page
    std::shared_ptr<HttpRequest> request;
    MenuButton* nextButton = nullptr;
    MenuButton* helpButton = nullptr;
    MenuItemBool* desktopCheckBox = nullptr;
    uint8_t savedFullScreen = 0;
    bool runOnDesktop = false;

    // The test's path on the game's web server.
    static constexpr char16_t kNetTestPath[] = u"/rimo/nettest.php";

private:
    void onNext();
    void startTest();
    void openSocketForFirewall();
    void showReply(const ByteBuffer& reply);
    void applyFrame(const ByteBuffer& payload);
    // Sets the configuration's full-screen flag and applies the settings when it changes.
    static void setFullScreen(uint8_t fullScreen);
};
