#pragma once
// The results screen of a won level, over the level screen: the level rated on speed, accuracy and
// efficiency, the percentages counting up after a bell, an award for each rating and a bonus for an
// overall result. A press or the skip key continues.
#include <cstdint>

#include "engine/media/Context.h"

class PlayLevel;
class TextLabel;

class ContextLevelComplete : public Context {
public:
    // The three ratings of a level's statistics, each 0..1.
    struct Ratings {
        float speed = 0;
        float accuracy = 0;
        float efficiency = 0;
    };

    // Rates the level screen the game holds and builds the screen; deleted by the stack when it closes.
    ContextLevelComplete();

    // The level's HUD keeps running; bell, count-up and overall bonus by this screen's clock; the children.
    void tickContents(double time, double dt) override;
    // The screen below (the level) first, then the children.
    void renderContents() override;

    // The ratings of a level screen's statistics, in single precision.
    static Ratings rate(const PlayLevel& screen);
    // The percentage a rating shows once counted up.
    static int32_t percentOf(float rating, double fraction = 1.0);

    TextLabel* speedLabel = nullptr;
    TextLabel* accuracyLabel = nullptr;
    TextLabel* efficiencyLabel = nullptr;
    float speedRating = 0;
    float accuracyRating = 0;
    float efficiencyRating = 0;
};
