#pragma once
// The high-score options, opened from the local high-score table: the world-wide table in the browser
// (after the game ends), sending the local scores (through the network wizard while the network is not
// configured) and clearing the local table after a question.
#include <string>

#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextHighScoreOptions : public ContextMenu {
public:
    // The title, OK, and the three buttons over the shared backdrop; deleted when closed.
    ContextHighScoreOptions();
    ~ContextHighScoreOptions() override = default;

    // The menu's tick, then Reset and Upload.
    void tickContents(double time, double dt) override;

    // The world-wide table's address: the game's web server followed by "/rimo/highscoretable.php".
    static std::u16string worldWideLink();
    // The screen Upload opens: the upload itself once the network is configured, else the network wizard.
    static const char16_t* uploadScreen();

    MenuButton* resetButton = nullptr;  // children of the screen
    MenuButton* uploadButton = nullptr;
};
