#include "frontend/menus/MenuItemBool.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"

namespace {

// The bullet icon and the check-box icon of the game font.
constexpr char16_t kBullet[] = u"\x01";
constexpr char16_t kBox[] = u"\x0E";

}  // namespace

MenuItemBool::MenuItemBool(float x, float y, float z, bool* value, const std::u16string& caption,
                           const std::u16string& hint)
    : MenuItem(x, y, z, caption, hint), value(value) {
    setWidth(50);
}

void MenuItemBool::tick(double time, double dt) {
    MenuItem::tick(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!bHovered || bDisabled || !input || !input->isAnyTouchPressed()) return;
    *value = !*value;
    onClick();
}

void MenuItemBool::render() {
    MenuItem::render();
    Global* global = getGlobal();
    if (hidden || !global || !global->pFontMedium) return;
    Renderable mark;
    mark.position = position;
    mark.rotation = rotation;
    mark.scale = scale;
    mark.color = captionColor;
    mark.updateVisuals();
    // The box shows in both states, so that an item that is off reads as a switch, not as an empty button.
    global->pFontMedium->drawText(&mark, 20, kBox);
    if (*value) global->pFontMedium->drawText(&mark, 20, kBullet);
}
