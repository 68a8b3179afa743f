#pragma once
// The rows of the players screen as navigation points, so that keys and pads reach every profile; the
// screen draws the rows itself. Row i stands for profile slot i; its band is 120 - 30 i < y <= 150 - 30 i
// and its centre line y = 135 - 30 i (screen units, origin in the centre, y up).
#include <cstdint>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class ProfileList : public Renderable, public Navigable {
public:
    ProfileList() = default;
    ~ProfileList() override = default;

    // Draws nothing.
    void render() override {}
    // Index i below the number of profiles: (-150, row centre) in pointer coordinates.
    void getNavigationPoint(Vector3& point, int32_t index) override;

    // The centre line of row i.
    static float rowCentre(int32_t row) { return kFirstCentre - kRowStep * float(row); }
    // The row whose band and width hold the point, among count rows; -1 for none.
    static int32_t rowAt(const Vector3& point, int32_t count);

    static constexpr float kFirstCentre = 135;
    static constexpr float kRowStep = 30;
    static constexpr float kHalfWidth = 150;
};
