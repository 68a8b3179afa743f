#pragma once
// The credit lines rising slowly up the screen, faded in above the bottom edge and out below the top;
// a line that has left the top goes. It has its own clock, so a slowed or paused screen slows it too.
#include <cstdint>
#include <string>

#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/maths/VectorMath.h"
#include "engine/media/Context.h"

class CreditsScroller : public Context {
public:
    // An empty scroller whose first line will stand at the bottom edge of the screen.
    CreditsScroller();
    ~CreditsScroller() override = default;

    // One line at the insert height plus yOffset without moving it: centred when right is empty, else two
    // columns meeting in the middle (swapped for right-to-left reading).
    void addText(float yOffset, UColor colour, const std::u16string& left, const std::u16string& right);
    // A line in black (faded in by the scroll), then the insert height moves one line down.
    void addLine(const std::u16string& left, const std::u16string& right);
    // A centred white title in the large font, then the insert height moves one title line down.
    void addTitle(const std::u16string& text);
    // The whole credits in the current language.
    void addCredits();

    // The plain tick, then every line rises, fades at the edges and goes once it has left the top.
    void tickContents(double time, double dt) override;
    void onActivate(bool) override {}
    void onDeactivate(bool) override {}

    // A line's alpha at height y between the view's bottom and top: 0 at the top, opaque from 50 below
    // it down to 100 above the bottom, 0 again from 40 above the bottom down.
    static int32_t alphaAt(float y, float top, float bottom);

    QelBase* contentRoot = nullptr;  // the first child, owned by the tree; the lines hang under it
    Vector3 velocity{0, 30.0f, 0};
    float insertY = 0;
};
