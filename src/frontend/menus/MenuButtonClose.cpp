/*
 * A click runs the item's own click first, then only sets a flag on whichever context is topmost
 * at that moment, doing nothing without one.
 */
#include "frontend/menus/MenuButtonClose.h"

#include "frontend/app/Global.h"

MenuButtonClose::MenuButtonClose(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : MenuButton(x, y, z, caption, hint) {}

void MenuButtonClose::onClick() {
    MenuItem::onClick();
    Global* global = getGlobal();
    if (!global || !global->pContextManager) return;
    if (Context* top = global->pContextManager->getTop()) top->closeRequested = true;
}
