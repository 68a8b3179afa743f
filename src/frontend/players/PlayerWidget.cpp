#include "frontend/players/PlayerWidget.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/players/ContextEnterName.h"
#include "frontend/players/ContextPlayers.h"
#include "frontend/widgets/SquareButton.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr float kGreetingY = 35;
constexpr float kHintY = 5;
constexpr float kHalfWidth = 100;
constexpr float kHeight = 36;
// The plate behind both lines covers the area a click answers to and a little more for its rim; lines keep
// clear of its rounded corners.
constexpr float kPlateY = 16;
constexpr float kPlateWidth = 208;
constexpr float kPlateHeight = 42;
constexpr int32_t kLineWidth = 184;
constexpr UColor kGrey{0xFFA0A0A0u};
constexpr UColor kHoverColour{0xFFFFC000u};
constexpr UColor kColour{0xFFFFFFFFu};

FontQuad* fontOf(FontQuad* Global::*font) {
    Global* global = getGlobal();
    return global ? global->*font : nullptr;
}

}  // namespace

PlayerWidget::PlayerWidget() {
    // Drawn first, beneath the lines: the two lines stand on the backdrop's bright fields otherwise.
    appendChild(new SquareButton(0, kPlateY, 0, kPlateWidth, kPlateHeight, u""));
    greeting = new TextLabel(0, kGreetingY, 0, u"", fontOf(&Global::pFontMedium), UColor(0));
    greeting->autoRemove = false;
    // The drop shadow, four units down, would double a line this small.
    greeting->shadowed = false;
    // A name may hold any character; the system font draws what the game font lacks.
    greeting->textFlags |= int32_t(FontQuad::kFallbackFont);
    appendChild(greeting);
    hint = new TextLabel(0, kHintY, 0, u"", fontOf(&Global::pFontSmall), kGrey);
    hint->autoRemove = false;
    hint->shadowed = false;
    // Its baseline on y 5 puts the whole line under the greeting and inside the area a click answers to.
    hint->textFlags |= int32_t(FontQuad::kBaseline);
    appendChild(hint);
    refreshHint();
}

void PlayerWidget::refreshHint() {
    const bool touch = qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
    hint->text = Global::getText(touch ? TextId::IOS_CLICKTOCHANGEPLAYERS : TextId::CLICKTOCHANGEPLAYERS);
    fitToPlate(*hint);
}

void PlayerWidget::fitToPlate(TextLabel& label) {
    label.scale = {1, 1, 1};
    label.fitWidth(kLineWidth);
    label.updateVisuals();
}

void PlayerWidget::onInputModeChange() {
    Renderable::onInputModeChange();
    refreshHint();
}

bool PlayerWidget::isOverGreeting(const Vector3& point, float greetingY) {
    return point.x >= -kHalfWidth && point.x < kHalfWidth && point.y > greetingY - kHeight && point.y <= greetingY;
}

void PlayerWidget::tick(double time, double dt) {
    Global* global = getGlobal();
    if (global) {
        const ProfileManager& profiles = global->profileManager;
        const std::u16string text =
            format(Global::getText(TextId::HELLO), profiles.getProfileName(int32_t(profiles.currentProfile)));
        if (text != greeting->text) {
            greeting->text = text;
            fitToPlate(*greeting);
        }
    }
    QelBase::tick(time, dt);
    Context* screen = qel ? qel->currentContext : nullptr;
    const bool hovered = screen && isOverGreeting(screen->pointerPosition, greeting->position.y);
    greeting->color = hovered ? kHoverColour : kColour;
    if (!global || !global->pContextManager) return;
    if (hovered && qel->pQelInput && qel->pQelInput->isAnyTouchPressed())
        global->pContextManager->push(new ContextPlayers());
    askForNameWhenMissing();
}

void PlayerWidget::askForNameWhenMissing() {
    Global* global = getGlobal();
    ProfileManager& profiles = global->profileManager;
    const bool missing = profiles.getProfileName(int32_t(profiles.currentProfile)).empty();
    global->gameConfiguration.bNeedPlayerName = missing ? 1 : 0;
    if (missing) global->pContextManager->push(new ContextEnterName(false));
}

void PlayerWidget::render() {
    QelBase::render();
}

void PlayerWidget::getNavigationPoint(Vector3& point, int32_t index) {
    auto* screen = static_cast<Context*>(findContext());
    if (index != 0 || !screen || !screen->camera) {
        point = Vector3(-1, -1, -1);
        return;
    }
    const float lineHeight = greeting->font ? float(greeting->font->fontHeight) : 0;
    point = ContextMenu::worldToPointer(screen, greeting->position - Vector3(0, lineHeight / 2, 0));
}
