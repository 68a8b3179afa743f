/*
 * Lays out the pause menu over the level and handles the way back to the map. Only the return
 * button is remembered, because its click has to close two screens: this one and the level below
 * it.
 */
#include "game/screens/ContextPause.h"

#include "frontend/menus/MenuButtonClose.h"
#include "frontend/options/MenuItemBoolSetting.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/level/PlayLevel.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"

namespace {

MenuButtonClose* speechButton(float y, TextId caption) {
    auto* button = new MenuButtonClose(0, y, 0, gameText(caption), u"");
    button->setSpeechStyle();
    return button;
}

}  // namespace

ContextPause::ContextPause() {
    deleteWhenClosed = true;
    Game* game = getGame();
    // The column is spaced in item steps: title at 3, resume at 1, return at 0 and mute at -2.
    const auto s = float(itemSpacing);
    appendChild(new Bear());
    appendChild(new SpeechBubble(400, 400));
    auto* title = new TextLabel(0, 3 * s, 0, gameText(TextId::PAUSED), game ? game->pFontLarge : nullptr,
                                0xFFFFFFFFu);
    title->shadowed = false;
    appendChild(title);
    addItem(speechButton(s, TextId::RESUME));
    returnButton = speechButton(0, TextId::RETURNTOMAP);
    addItem(returnButton);
    // The mute switch writes straight into the game's configuration, so without a game it is left
    // out; everything before this line works without one.
    if (!game) return;
    // The stored flag is a byte holding 0 or 1, which the switch reads and writes as a bool.
    static_assert(sizeof(bool) == sizeof(game->gameConfiguration.bMuteAudio));
    auto* mute = new MenuItemBoolSetting(-103, -2 * s, 0, reinterpret_cast<bool*>(&game->gameConfiguration.bMuteAudio),
                                         gameText(TextId::MUTEAUDIO), gameText(TextId::MUTEAUDIOHINT));
    mute->captionLocation = 6;
    mute->setSpeechStyle();
    mute->setWidth(50);
    addItem(mute);
}

void ContextPause::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (!returnButton->bClicked) return;
    // Cleared so that one click is acted on once.
    returnButton->bClicked = false;
    closeRequested = true;
    // The level screen closes in the same frame and is kept by the game object for the play button.
    if (Game* game = getGame(); game && game->getLevelScreen()) game->getLevelScreen()->requestClose();
}

void ContextPause::renderContents() {
    // Drawn first so that the menu lies on top.
    if (prev) static_cast<Context*>(prev)->draw();
    ContextMenu::renderContents();
}
