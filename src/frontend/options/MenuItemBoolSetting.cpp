/*
 * Re-applies the settings on a click in place of the base row's click handling, without waiting
 * for the page to close.
 */
#include "frontend/options/MenuItemBoolSetting.h"

#include "frontend/app/Global.h"

MenuItemBoolSetting::MenuItemBoolSetting(float x, float y, float z, bool* value, const std::u16string& caption,
                                         const std::u16string& hint)
    : MenuItemBool(x, y, z, value, caption, hint) {}

void MenuItemBoolSetting::onClick() {
    if (Global* global = getGlobal()) global->applySettings(-1, -1);
}
