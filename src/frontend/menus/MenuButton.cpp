#include "frontend/menus/MenuButton.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"
#include "engine/media/TouchPoint.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMessageBox.h"
#include "language/Language.h"

MenuButton::MenuButton(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : MenuItem(x, y, z, caption, hint) {
    setSkins(qel->pResourceManager->find<Texture>(true, u"gui-game-button"), 30, 0, 0, 30);
    setWidth(256);
    captionLocation = 5;
}

void MenuButton::tick(double time, double dt) {
    MenuItem::tick(time, dt);
    if (!bDisabled && !hidden) trackPress();
    // A YES given before the button was disabled or hidden still clicks.
    if (confirmResult == 0) {
        onClick();
        confirmResult = -1;
    }
}

void MenuButton::trackPress() {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    TouchPoint* first = input ? input->getTouch(0) : nullptr;
    if (!first) return;
    if (bHovered && first->pressed && !input->getTouchHandled()) input->setTouchHandled(this);
    if (!first->released || first->handledBy != this) return;
    // A press dragged off the button is cancelled; dragged off and back on, it still counts.
    if (first->dragged && !bHovered) return;
    if (confirmTitle.empty() && confirmMessage.empty())
        onClick();
    else
        askForConfirmation();
}

void MenuButton::askForConfirmation() {
    Language* language = qel->pLanguage;
    auto* box = new ContextMessageBox();
    box->title = confirmTitle;
    box->message = confirmMessage;
    box->button1Text = language ? language->getText(TextId::YES) : u"";
    box->button2Text = language ? language->getText(TextId::NO) : u"";
    // The box answers through the button only while the button lives.
    box->setResult(&confirmResult, this);
    box->layout();
    getGlobal()->pContextManager->push(box);
}
