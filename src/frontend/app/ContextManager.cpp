#include "frontend/app/ContextManager.h"

#include <typeinfo>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/FontQuad.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/QelInput.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/app/MenuPointer.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/menus/ContextMessageBox.h"
#include "language/Language.h"
#include "platform/TestSeams.h"

ClassInfo& ContextManager::classInfo = engineClass(EngineClass::ContextManager);

namespace {

// The screen's class as the compiler names its type: for a class at namespace scope, its name after the
// name's length. Screens share their registered classes, so these are what tells them apart.
std::u16string typeName(const Context& screen) {
    const char* name = typeid(screen).name();
    while (*name >= '0' && *name <= '9') ++name;
    return systemUtf8ToWString(name);
}

}  // namespace

ContextManager::ContextManager() {
    pPointerLayer = new Context();
    pPointer = new MenuPointer();
    pPointerLayer->appendChild(pPointer);
    pOverlayLayer = new Context();
    pFader = new ScreenFader();
    pOverlayLayer->appendChild(pFader);
    bLogTops = platform::loggingForTests();
}

ContextManager::~ContextManager() {
    delete pPointerLayer;
    pPointerLayer = nullptr;
    pPointer = nullptr;
    delete pOverlayLayer;
    pOverlayLayer = nullptr;
    pFader = nullptr;
    // Screens flagged deleteWhenClosed belong to the stack; any other screen stays its creator's.
    while (lastChild) {
        auto* screen = static_cast<Context*>(lastChild);
        removeChild(screen);
        if (screen->deleteWhenClosed) screen->destroy();
    }
}

void ContextManager::push(Context* screen) {
    screen->closeRequested = false;
    appendChild(screen);
}

Context* ContextManager::getTop() const {
    return static_cast<Context*>(lastChild);
}

QelBase* ContextManager::findUnderPointer(int32_t& count) {
    Context* top = getTop();
    return top ? top->findUnderPointer(count) : nullptr;
}

void ContextManager::tickContents(double time, double dt) {
    popClosedScreens();
    if (!lastChild) {
        bQuit = true;
        return;
    }
    activateTop();
    tickLayersAndTop(time, dt);
    handleEscape();
    handleSkipKey();
    if (confirmResult == 0) {
        // Yes on the Escape confirmation closes the screen that asked, below the box.
        if (auto* below = static_cast<Context*>(pTop->prev)) below->closeRequested = true;
        confirmResult = -1;
    }
    ++topFrames;
}

void ContextManager::popClosedScreens() {
    while (lastChild && static_cast<Context*>(lastChild)->closeRequested) {
        auto* screen = static_cast<Context*>(lastChild);
        removeChild(screen);
        screen->onDeactivate(true);
        clearHovered();
        pActiveTop = nullptr;
        if (screen->deleteWhenClosed) screen->destroy();
    }
}

void ContextManager::activateTop() {
    pTop = getTop();
    if (pTop == pActiveTop) return;
    if (pActiveTop) pActiveTop->onDeactivate(false);
    clearHovered();
    pTop->onActivate(pTop->firstActivation);
    pTop->firstActivation = false;
    topFrames = 0;
    bTopDrawn = false;
    // Whenever another screen comes to the top the overlay opens; a screen that opens out of a full fade
    // sets the fader in its onActivate, before this.
    pFader->target = 0;
    pActiveTop = pTop;
}

void ContextManager::tickLayersAndTop(double time, double dt) {
    if (pTop->customPointer) pTop->customPointer->tick(time, dt);
    pPointerLayer->update(time, dt);
    pOverlayLayer->update(time, dt);
    pTop->update(time, dt);
}

void ContextManager::handleEscape() {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!input || !pTop->escapeCloses || !input->isKeyPressed(kEscapeKey)) return;
    if (!pTop->confirmOnEscape) {
        pTop->closeRequested = true;
        return;
    }
    Language* language = qel->pLanguage;
    auto* box = new ContextMessageBox();
    box->message = language ? language->getText(TextId::CONFIRM) : u"";
    box->button1Text = language ? language->getText(TextId::YES) : u"";
    box->button2Text = language ? language->getText(TextId::NO) : u"";
    box->setResult(&confirmResult, this);
    box->layout();
    push(box);
}

void ContextManager::handleSkipKey() {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    Global* global = getGlobal();
    if (!input || !global || !pTop->skipKeyCloses) return;
    // What reads as pressed in a screen's first frame on top was pressed while the screen below still
    // showed (a click meant for the level as it ended, say): only a press made after it showed skips it.
    if (topFrames == 0) return;
    const ControlBinding& skip = global->gameConfiguration.controls[kSkipControl];
    if (input->isKeyPressed(skip.key) || input->isKeyPressed(skip.padKey) || input->isAnyTouchPressed())
        pTop->closeRequested = true;
}

void ContextManager::renderContents() {
    // Nothing at all before the first tick or on an empty stack: not even the overlay.
    if (!lastChild || !pTop) return;
    pTop->draw();
    if (pTop->showPointer && qel && qel->bWindowActive) {
        if (pTop->customPointer)
            pTop->customPointer->render();
        else
            pPointerLayer->draw();
    }
    pOverlayLayer->draw();
    drawFrameRate();
    if (!bTopDrawn) noteTopDrawn();
}

void ContextManager::noteTopDrawn() {
    bTopDrawn = true;
    // A test driving the program from outside acts on a screen only once it shows.
    if (bLogTops)
        logMethod("ContextManager::renderContents", format(u"%s on top, first frame drawn.", typeName(*pTop)));
}

void ContextManager::drawFrameRate() {
    Global* global = getGlobal();
    if (pTop->hideFps || !global || !global->gameConfiguration.bShowFps || !global->pFontSmall) return;
    const double now = qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0;
    if (now > nextFpsRefresh) {
        nextFpsRefresh = now + 0.125;
        displayedFps = qel ? float(qel->frameRate) : 0.0f;
    }
    const VirtualSize size = currentVirtualSize();
    const float x = float(int32_t(size.width) / 2 - 2);
    const float y = float(int32_t(size.height) / 2 - 2);
    global->pFontSmall->print(x, y, 0, 0xFFFFFFFFu, 0x108, format(u"%.1lf", double(displayedFps)));
}

void ContextManager::clearHovered() {
    if (qel && qel->pPointerTracker) qel->pPointerTracker->setHovered(nullptr);
}
