#pragma once
// A check item 50 units wide bound to a bool its creator owns: each fresh press on it flips the bool (on
// the press, not the release) and a bullet shows while the bool is true.
#include <string>

#include "frontend/menus/MenuItem.h"

class MenuItemBool : public MenuItem {
public:
    // The item bound to *value, which must outlive it.
    MenuItemBool(float x, float y, float z, bool* value, const std::u16string& caption, const std::u16string& hint);
    ~MenuItemBool() override = default;

    // The item's tick; then a press beginning on the hovered, enabled item flips the bool and clicks.
    void tick(double time, double dt) override;
    // The item; then the bullet in the caption colour while the bool is true.
    void render() override;

    bool* value;  // not owned
};
