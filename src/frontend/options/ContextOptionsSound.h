#pragma once
// The options page of the sound: quality, the two volumes, music while playing and mute. Mute acts at
// once; everything else reaches the audio service when the page closes (BACK or Escape alike).
#include "frontend/menus/ContextMenu.h"

class ContextOptionsSound : public ContextMenu {
public:
    // The title, the rows and the BACK button.
    ContextOptionsSound();
    ~ContextOptionsSound() override = default;

    // The menu's deactivation; when the page closes, the settings are applied, keeping the video mode.
    void onDeactivate(bool closing) override;
};
