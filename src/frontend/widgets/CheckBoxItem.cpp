/*
 * Each tick measures the pointer against the item's bounds, flips the bound bool on a press nearby
 * and leaves the highlight in color; render later reads both. The label, box and mark are drawn
 * through one temporary Renderable that is placed anew for each piece.
 */
#include "frontend/widgets/CheckBoxItem.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMenu.h"

namespace {

constexpr float kNearDistance = 20;
constexpr uint32_t kNearColour = 0xFFFFC000u;
constexpr uint32_t kFarColour = 0xFF606D80u;
// The game font's check-box glyph and bullet icon.
constexpr char16_t kBox[] = u"\x0E";
constexpr char16_t kMark[] = u"\x01";

}  // namespace

CheckBoxItem::CheckBoxItem(float x, float y, float z, const std::u16string& label, bool* value)
    : label(label), pValue(value) {
    position = Vector3(x, y, z);
    updateVisuals();
}

void CheckBoxItem::tick(double, double) {
    const Context* screen = qel ? qel->currentContext : nullptr;
    // Without a context near is false, so the item cannot be flipped and takes the far colour.
    const bool near = screen && vec3IsWithin(screen->pointerPosition, boundsCentre, kNearDistance);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (near && input && input->isAnyTouchPressed()) {
        *pValue = !*pValue;
        input->setTouchHandled(this);
    }
    // Only the box and the mark use this colour; the label is drawn in the far colour whatever the
    // pointer does.
    color = near ? kNearColour : kFarColour;
}

void CheckBoxItem::render() {
    Global* global = getGlobal();
    if (hidden || !global) return;
    Renderable text;
    text.rotation = rotation;
    // The fields have to be set before updateVisuals, which works out the transform the text is
    // drawn with.
    auto place = [&](const Vector3& at, const Vector3& scaling, UColor colour) {
        text.position = at;
        text.scale = scaling;
        text.color = colour;
        text.updateVisuals();
    };
    if (global->pFontSmall) {
        place(position, Vector3(1, 1, 1), kFarColour);
        global->pFontSmall->drawText(&text, 16, label);
    }
    if (!global->pFontMedium) return;
    const Vector3 small(0.6f, 0.6f, 1);
    place(Vector3(position.x - 12, position.y - 1, position.z), small, color);
    global->pFontMedium->drawText(&text, 20, kBox);
    if (!*pValue) return;
    // Against the box at (-12, -1) the mark sits 3 units right and 4 up, at the same scale and
    // colour.
    place(Vector3(position.x - 9, position.y + 3, position.z), small, color);
    global->pFontMedium->drawText(&text, 20, kMark);
}

void CheckBoxItem::getNavigationPoint(Vector3& point, int32_t index) {
    // The item offers a single point; any other index yields (-1, -1, -1).
    if (index != 0) {
        point = Vector3(-1, -1, -1);
        return;
    }
    point = ContextMenu::worldToPointer(static_cast<const Context*>(findContext()), position);
}
