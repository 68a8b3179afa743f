/*
 * Builds the high-score options menu and acts on its buttons once per tick. The constructor lays
 * out the items and keeps pointers to the reset and upload buttons; the tick refreshes the upload
 * button, runs the menu's own tick and then consumes the clicks of those two. The choice of upload
 * screen is made in one place, so the enabled state and the screen pushed follow the same rule.
 */
#include "frontend/highscores/ContextHighScoreOptions.h"

#include <utility>

#include "engine/foundation/core/Qel.h"
#include "frontend/app/Global.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMain.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr int32_t kOkWidth = 160;
constexpr int32_t kHalfLineDown = 16;

}  // namespace

ContextHighScoreOptions::ContextHighScoreOptions() {
    Global* global = getGlobal();
    deleteWhenClosed = true;
    // The backdrop stays owned by Global; this screen only borrows the pointer.
    preHook = global ? global->pIntroBackdrop.get() : nullptr;
    const auto s = float(itemSpacing);
    const auto edge = float(layoutHalfHeight);
    auto* title = new TextLabel(0, edge, 0, Global::getText(TextId::HIGHSCOREOPTIONS),
                                global ? global->pFontLarge : nullptr, UColor(0xFFFFFFFFu));
    title->textFlags |= kHalfLineDown;
    appendChild(title);
    auto* ok = new MenuButtonClose(0, -edge, 0, Global::getText(TextId::OK), u"");
    ok->setWidth(kOkWidth);
    addItem(ok);
    // The rows at 2s, s and -s leave the middle one empty, which sets the reset button apart.
    auto* worldWide = new MenuButtonUrl(0, 2 * s, 0, Global::getText(TextId::WORLDWIDESCORES),
                                        Global::getText(TextId::WORLDWIDESCORESHINT));
    worldWide->url = worldWideLink();
    addItem(worldWide);
    uploadButton = new MenuButton(0, s, 0, Global::getText(TextId::UPLOADSCORES), Global::getText(TextId::UPLOADSCORESHINT));
    addItem(uploadButton);
    resetButton = new MenuButton(0, -s, 0, Global::getText(TextId::RESETSCORES), Global::getText(TextId::RESETSCORESHINT));
    resetButton->confirmMessage = Global::getText(TextId::CONFIRM);
    addItem(resetButton);
}

std::u16string ContextHighScoreOptions::worldWideLink() {
    // Trailing slashes are stripped so that the path's own slash is the only one at the join;
    // without an engine the result is the bare path.
    std::u16string server = qel ? qel->onlineServerUrl : std::u16string();
    while (!server.empty() && server.back() == u'/') server.pop_back();
    return server + u"/rimo/highscoretable.php";
}

const char16_t* ContextHighScoreOptions::uploadScreen() {
    Global* global = getGlobal();
    // Read afresh on each call, so a configuration change while the menu is open takes effect at
    // the next tick.
    const bool configured = global && global->gameConfiguration.bNetworkConfigured != 0;
    return configured ? kScreenUploadScores : kScreenNetworkWizard;
}

void ContextHighScoreOptions::tickContents(double time, double dt) {
    // Upload is offered once this build has the screen it would open.
    uploadButton->bDisabled = !ScreenRegistry::has(uploadScreen());
    ContextMenu::tickContents(time, dt);
    Global* global = getGlobal();
    // The exchange clears the flag as it reads it, so one click resets once. The remembered rank
    // goes back to -1 because the entry it pointed to is gone.
    if (std::exchange(resetButton->bClicked, false) && global) {
        global->gameConfiguration.resetHighScores();
        global->lastHighScoreRank = -1;
    }
    if (std::exchange(uploadButton->bClicked, false)) ContextMain::pushScreen(uploadScreen());
}
