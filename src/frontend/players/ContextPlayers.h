#pragma once
// The players screen, a panel over the main menu: the profiles one per row (a click picks the current
// one), New player (through the enter-name screen), Remove player (after a question) and Done.
#include <cstdint>

#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextPlayers : public ContextMenu {
public:
    // Plays "pop" and builds the panel, the three buttons and the navigable rows; deleted when closed.
    ContextPlayers();
    ~ContextPlayers() override = default;

    // Add and Delete follow the number of profiles, then the menu's tick, the buttons' clicks and a
    // click on a row.
    void tickContents(double time, double dt) override;
    // The screen beneath, the panel and buttons, then the rows with the current one marked.
    void renderContents() override;

    // At most this many profiles can be added from here (of the ten slots).
    static constexpr int32_t kMaximumProfiles = 8;

    MenuButton* addButton = nullptr;  // children of the screen
    MenuButton* deleteButton = nullptr;

private:
    void pickRowUnderPointer();
    void drawRow(int32_t row, bool current);
};
