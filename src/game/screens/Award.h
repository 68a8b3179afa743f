#pragma once
// The medal under one rating of the results screen (bronze, silver, gold) or the note that none was
// earned. It appears after its delay with a bell, credits its points to the profile exactly once (on
// appearing, or when it goes before that) and then sends out flares now and then.
#include <cstdint>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class Award : public QelBase {
public:
    enum Type : int32_t { BRONZE = 0, SILVER = 1, GOLD = 2, NONE = 3 };
    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kShown = 1;

    // The award's children at the point; shown after the delay (at once, inside the constructor, for 0).
    Award(int32_t type, float x, float y, float z, double delay);
    // Credits the points when they were not credited yet.
    ~Award() override;

    // The next flare when one is due (t is the clock of the screen that holds it), then the tree's tick.
    void tick(double time, double dt) override;
    // The children, only once shown.
    void render() override;
    // On appearing: the bell and the points.
    void onStateChange() override;

    // The award a rating earns: gold above 0.9, silver above 0.8, bronze above 0.7, else none.
    static int32_t typeFor(float rating);

    int32_t type;
    Vector3 position;
    double nextFlareTime = 0;
    int32_t points = 0;
    bool credited = false;
};
