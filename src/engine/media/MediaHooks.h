#pragma once
// The engine's reach into the media services: creates, ticks, tells and destroys them for the engine main
// object and hands them the window's input events. The program installs one before the first engine starts.
#include "engine/foundation/core/QelHooks.h"

class MediaHooks : public QelHooks {
public:
    void createService(Qel& engine, QelService service) override;
    void destroyService(Qel& engine, QelService service) override;
    void onQELmodeChange(QelService service, int32_t oldMode, int32_t newMode) override;
    void saveGraphicsSettings() override;
    // The graphics device's state; a working device while there is no graphics service.
    int32_t testCooperativeLevel() override;
    // Resets the graphics device and re-applies the presentation; false when the reset failed.
    bool restorePresentation() override;
    void clearLetterbox() override;
    void flip() override;
    void updateInput() override;
    // Services the audio layer's slides, ended voices and stream buffers once per ticking frame.
    void updateAudio() override;
    // Resident bytes of the statistics rings: 1 textures, 2 image files, 3 sounds, 4 streams.
    int32_t residentBytes(int32_t ring) override;
    // The root screen's frame: its update (a screen measures its own step) and its drawing.
    void updateRoot(QelBase* root) override;
    void drawRoot(QelBase* root) override;
    void updatePointerTracker(QelBase* root) override;
    void clearTypedChar() override;
    // The console's tick and drawing, and the frame statistics over the picture.
    void updateConsole() override;
    void drawConsole() override;
    void drawDebugOverlay() override;
    // F9 pressed in this frame: the back buffer into the user-data folder, BMP, or TGA with Right Shift held.
    void takeScreenshot(QelBase* root) override;
    // Reads the input service's key array; false while there is none.
    bool isKeyHeld(int32_t scanCode) override;
    // Mouse, wheel, touch and character events go to the input service and its touch points.
    void onWindowInput(const platform::WindowEvent& event, int64_t comingFrame) override;
};
