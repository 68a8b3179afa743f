#pragma once
// The local table of ten high scores: a title, one row per entry with the player's name, the level reached
// and the score, the entry added last pulsing between orange and gold, a button to the high-score options
// and an OK button. It only reads the table, anew every frame.
#include <cstdint>

#include "frontend/highscores/HIGHSCOREENTRY.h"
#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextHighScores : public ContextMenu {
public:
    // The title, the OK button and the options button over the shared backdrop; deleted when closed.
    ContextHighScores();
    ~ContextHighScores() override = default;

    // Navigation and the children, then the options button opens the high-score options.
    void tickContents(double time, double dt) override;
    // The title and buttons, then the ten rows over them.
    void renderContents() override;

    // The world and stage (both from 1) of a level index: worlds 1 to 15 with 4 + (w - 1) / 3 stages each,
    // 90 levels in all. False for an index outside the table.
    static bool levelWorldStage(int32_t level, int32_t& world, int32_t& stage);
    // The level column's text: the language's level pattern with world and stage; empty outside the table.
    static std::u16string levelText(int32_t level);
    // The name column's text: the stored name, or "..." when it is empty.
    static std::u16string nameText(const HIGHSCOREENTRY& entry);
    // A row's colour at the screen's clock: white, or pulsing from orange to gold for the entry added last.
    static UColor rowColour(int32_t index, int32_t lastRank, double clock);

    static constexpr int32_t kLevelCount = 90;

    MenuButton* highScoreOptionsButton = nullptr;  // a child of the screen

private:
    void drawRow(int32_t index);
};
