#pragma once
// A label with a tick box bound to a bool, used on the mascot's help messages: a press within 20 units of
// the item flips the bool. It lights up while the pointer is near. Not mirrored for right-to-left reading.
#include <cstdint>
#include <string>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class CheckBoxItem : public Renderable, public Navigable {
public:
    // The item at (x, y, z) bound to *value, which must outlive it.
    CheckBoxItem(float x, float y, float z, const std::u16string& label, bool* value);
    ~CheckBoxItem() override = default;

    // The whole tick: nearness, a fresh press flips the bool (the first touch point records the item),
    // and the highlight colour.
    void tick(double time, double dt) override;
    // The label, the box and, while the bool is true, the mark.
    void render() override;
    // Index 0: the item's position in pointer coordinates.
    void getNavigationPoint(Vector3& point, int32_t index) override;

    std::u16string label;
    bool* pValue;  // not owned
};
