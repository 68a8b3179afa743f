#pragma once
// The engine services that live in the layers above the foundation (pointer router, input, graphics
// device, audio, debug font, console, network, language), as the engine's start-up, frame and teardown
// reach them. The program installs an implementation that forwards to the real services before the first
// engine starts; this base has none of them: it creates nothing, reports a working device and draws nothing.
#include <cstdint>

#include "platform/Window.h"

class Qel;
class QelBase;

// The upper services, in the order the engine creates them.
enum class QelService { PointerTracker, Input, Graphics, Audio, DebugFont, Console, Network, Language };

class QelHooks {
public:
    virtual ~QelHooks() = default;

    // Creates the service and stores its pointer in the engine (graphics also places the pointer).
    virtual void createService(Qel& engine, QelService service);
    // Destroys the service when it exists and clears its pointer.
    virtual void destroyService(Qel& engine, QelService service);
    // Announces one engine-mode step to the audio, graphics or input service.
    virtual void onQELmodeChange(QelService service, int32_t oldMode, int32_t newMode);
    // Writes the graphics device's settings into the user settings store.
    virtual void saveGraphicsSettings();

    // The graphics device's state: kDeviceOk, kDeviceNotReset (it can be reset) or another failure code.
    virtual int32_t testCooperativeLevel();
    // Restores the presentation after a loss; false when that failed.
    virtual bool restorePresentation();

    // The frame's steps, in the order the frame runs them.
    virtual void updateInput();
    virtual void updateAudio();
    virtual void updateRoot(QelBase* root);
    virtual void updatePointerTracker(QelBase* root);
    virtual void updateConsole();
    virtual void beginScene();
    virtual void clearLetterbox();
    virtual void drawRoot(QelBase* root);
    virtual void takeScreenshot(QelBase* root);  // the F9 screenshot, when asked for this frame
    virtual void drawConsole();
    virtual void drawDebugOverlay();
    virtual void endScene();
    virtual void flip();
    virtual void clearTypedChar();

    // Bytes the media resources hold resident, for the statistics rings 1 to 4: textures, image files,
    // sounds, streams.
    virtual int32_t residentBytes(int32_t ring);
    // Whether the keyboard key (scan code) is held down now.
    virtual bool isKeyHeld(int32_t scanCode);
    // A pointer, wheel, touch or character event of the window, for the input service; comingFrame is the
    // number of the next ticking frame.
    virtual void onWindowInput(const platform::WindowEvent& event, int64_t comingFrame);

    static constexpr int32_t kDeviceOk = 0;
    static constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869u);
};

// The installed hooks; never null (the base above until the program installs its own).
extern QelHooks* qelHooks;
