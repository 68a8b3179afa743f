#pragma once
// The screen stack, root context of every engine frame: its children are the screens, the last child the
// top. Only the top screen is ticked and drawn; closed screens are popped from the top at the start of the
// next tick, the covered and exposed screens are told, Escape and the skip key turn into close requests,
// and the shared pointer, the fade overlay and the frame-rate counter are drawn above the top screen.
// When the stack runs empty it raises the quit flag.
#include <cstdint>

#include "engine/media/Context.h"

class MenuPointer;
class ScreenFader;

class ContextManager : public Context {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The two layers with the pointer (needs the texture "mousePointer") and the fader.
    ContextManager();
    // Destroys the layers; of the screens still on the stack only those flagged deleteWhenClosed are
    // destroyed, the others are unlinked and stay their creators'.
    ~ContextManager() override;

    // Makes the screen the top: clears its close request and appends it. It hears of it at the next tick.
    void push(Context* screen);
    // What the top screen finds under the pointer; null while the stack is empty.
    QelBase* findUnderPointer(int32_t& count) override;
    // The stack's frame: pops, activation, the ticks of the pointer, overlay and top, Escape, skip key and
    // the confirmation answer.
    void tickContents(double time, double dt) override;
    // The top recorded by the last tick, the pointer, the overlay and the frame-rate counter.
    void renderContents() override;

    // Asks the program to close at the end of this frame (a link button does so, too).
    void requestQuit() { bQuit = true; }
    // The top screen (the last child), or null.
    Context* getTop() const;

    bool bQuit = false;  // read by the idle step after every frame; never cleared
    Context* pPointerLayer = nullptr;  // owned
    MenuPointer* pPointer = nullptr;   // owned by pPointerLayer
    Context* pOverlayLayer = nullptr;  // owned
    ScreenFader* pFader = nullptr;     // owned by pOverlayLayer
    Context* pActiveTop = nullptr;     // the screen that received the last onActivate
    Context* pTop = nullptr;           // the top as recorded by the last tick
    float displayedFps = 0;
    double nextFpsRefresh = 0.0;
    int32_t confirmResult = -1;  // answer of the Escape confirmation: -1 none, 0 yes, 1 no
    int32_t topFrames = 0;       // frames ticked by the current top before this one; 0 in its first frame
    bool bTopDrawn = false;      // the current top has drawn its first frame
    bool bLogTops = false;       // logs each top's first frame drawn, for the program's tests

    // The DirectInput code of Escape.
    static constexpr int32_t kEscapeKey = 1;
    // The entry of the configuration's controls that skips.
    static constexpr int32_t kSkipControl = 4;

private:
    void popClosedScreens();
    void activateTop();
    void tickLayersAndTop(double time, double dt);
    void handleEscape();
    void handleSkipKey();
    void drawFrameRate();
    void noteTopDrawn();
    static void clearHovered();
};
