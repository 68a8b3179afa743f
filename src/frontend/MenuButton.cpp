/*
 * Turns a menu item into a button by giving it other frames and a click on press.
 */
#include "frontend/MenuButton.h"

#include "engine/foundation/Qel.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"

MenuButton::MenuButton(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : MenuItem(x, y, z, caption, hint) {
    // Replaces the frames that MenuItem's constructor set; the width is given again because these
    // frames are new.
    setSkins(static_cast<Texture*>(qel->pResourceManager->find(true, u"gui-game-button")), 30, 0, 0, 30);
    setWidth(256);
    captionLocation = 5;
}

void MenuButton::tick(double time, double dt) {
    MenuItem::tick(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // bHovered is fresh because the base tick above has just computed it.
    if (bHovered && !bDisabled && input && input->isAnyTouchPressed()) onClick();
}
