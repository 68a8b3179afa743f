/*
 * Puts a yes-or-no question over the screen below it; both buttons close it, and tickContents()
 * adds the restart when the press lands on YES.
 */
#include "game/worldmap/ContextRestartConfirm.h"

#include "engine/media/QelInput.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"
#include "game/worldmap/WorldManager.h"

namespace {

TextLabel* line(float y, TextId id, FontQuad* font, UColor colour) {
    auto* label = new TextLabel(0, y, 0, gameText(id), font, colour);
    label->shadowed = false;
    return label;
}

}  // namespace

ContextRestartConfirm::ContextRestartConfirm(int32_t level) : level(level) {
    deleteWhenClosed = true;
    Global* global = getGlobal();
    appendChild(new Bear());
    appendChild(new SpeechBubble(600, 320));
    appendChild(line(130, TextId::RESTARTTITLE, global ? global->pFontLarge : nullptr, 0xFFFFFFFFu));
    appendChild(line(65, TextId::RESTARTCONFIRM, global ? global->pFontMedium : nullptr, 0xFF606D80u));
    for (const auto& [y, caption] : {std::pair{-10.0f, TextId::YES}, std::pair{-60.0f, TextId::NO}}) {
        auto* button = new MenuButtonClose(0, y, 0, gameText(caption), u"");
        button->setSpeechStyle();
        button->setWidth(160);
        addItem(button);
        // YES comes first in the list, so the test for an empty yesButton catches it and passes
        // over NO.
        if (!yesButton) yesButton = button;
    }
}

void ContextRestartConfirm::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // A press anywhere on the screen counts only while YES is enabled and hovered; NO and presses
    // beside the buttons leave the game in progress as it is.
    if (!input || !input->isAnyTouchPressed() || yesButton->bDisabled || !yesButton->bHovered) return;
    if (Game* game = getGame(); game && game->worldManager) game->worldManager->restartAtLevel(level);
}

void ContextRestartConfirm::renderContents() {
    // Drawn first so that the screen below stays visible behind the question; without one only the
    // children appear.
    if (prev) static_cast<Context*>(prev)->draw();
    ContextMenu::renderContents();
}
