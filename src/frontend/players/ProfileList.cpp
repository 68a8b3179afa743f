#include "frontend/players/ProfileList.h"

#include "engine/media/Context.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMenu.h"

void ProfileList::getNavigationPoint(Vector3& point, int32_t index) {
    Global* global = getGlobal();
    auto* screen = static_cast<Context*>(findContext());
    if (!global || !screen || !screen->camera || index < 0 || index >= global->profileManager.getProfileCount()) {
        point = Vector3(-1, -1, -1);
        return;
    }
    point = ContextMenu::worldToPointer(screen, Vector3(-kHalfWidth, rowCentre(index), 0));
}

int32_t ProfileList::rowAt(const Vector3& point, int32_t count) {
    if (point.x < -kHalfWidth || point.x >= kHalfWidth) return -1;
    for (int32_t i = 0; i < count; ++i) {
        // Exclusive at the bottom, inclusive at the top: a point on a boundary belongs to the lower row's top.
        const float top = rowCentre(i) + kRowStep / 2;
        if (point.y > top - kRowStep && point.y <= top) return i;
    }
    return -1;
}
