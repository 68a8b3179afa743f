/*
 * A click stores the link before requesting the quit; with no context manager the link is still
 * stored, but no quit is requested.
 */
#include "frontend/menus/MenuButtonUrl.h"

#include "frontend/app/Global.h"

MenuButtonUrl::MenuButtonUrl(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : MenuButton(x, y, z, caption, hint) {}

void MenuButtonUrl::onClick() {
    MenuItem::onClick();
    Global* global = getGlobal();
    if (!global) return;
    global->pendingUrl = url;
    if (global->pContextManager) global->pContextManager->requestQuit();
}
