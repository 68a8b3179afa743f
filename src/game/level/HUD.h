#pragma once
// The bar along the top edge of the screen: the current profile's score, lives and stars and the level's
// name. The level screen shows it in its in-level form, with a score that counts up, MENU over the pause
// corner, the level's progress bar and, in debug mode, the play statistics; the world map in its plain
// form. It reads everything each frame; nothing writes into it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/Renderable.h"

class ProgressBar;

class HUD : public Renderable {
public:
    // The bar "HUDbar:0" (required) along the top edge.
    explicit HUD(bool inLevelForm);
    ~HUD() override;

    // Follows the level name and the score (counting up in the in-level form); no state machine, no children.
    void tick(double time, double dt) override;
    // The bar, the score, lives, stars and level name, and in-level MENU, progress and debug statistics.
    void render() override;

    std::u16string levelName;
    int32_t displayedScore = 0;
    int32_t countFrom = 0;
    int32_t countTo = 0;
    float countProgress = 0;
    bool inLevel = false;

private:
    // The level's progress bar, made at its first drawing and shown anew every frame.
    std::unique_ptr<ProgressBar> progressBar;

    void renderCounters(int32_t halfWidth, int32_t halfHeight);
    void renderProgress(int32_t halfHeight);
    void renderDebugStatistics();
};
