/*
 * Builds a column of buttons once and then polls them. A click merely raises a button's bClicked;
 * tickContents takes the flag down and pushes a newly created page or asks for the language
 * change. The buttons' pointers are therefore kept as members, and a button that was not created
 * stays null and is passed over.
 */
#include "frontend/options/ContextOptions.h"

#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/menus/ContextHelp.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/options/ContextOptionsControls.h"
#include "frontend/options/ContextOptionsGameplay.h"
#include "frontend/options/ContextOptionsGraphics.h"
#include "frontend/options/ContextOptionsSound.h"
#include "frontend/options/OptionPageLayout.h"

namespace {

constexpr int32_t kCornerButtonWidth = 160;

}  // namespace

ContextOptions::ContextOptions() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::OPTIONS);
    const float s = float(itemSpacing);
    auto button = [this](float y, TextId caption) {
        return OptionPageLayout::addRow(*this, new MenuButton(0, y, 0, OptionPageLayout::text(caption), u""));
    };
    // With y growing upwards, the column runs from 2 * s down to -2 * s, and the language button,
    // when there is one, follows at -3 * s.
    pGameplayButton = button(2 * s, TextId::GAMEPLAY);
    pControlsButton = button(s, TextId::CONTROLS);
    pGraphicsButton = button(0, TextId::GRAPHICS);
    pSoundButton = button(-s, TextId::SOUND);
    pNetworkButton = button(-2 * s, TextId::NETWORKWIZARD);
    // The online layer installs the wizard; without it the button stays but cannot be used.
    pNetworkButton->bDisabled = !ScreenRegistry::has(kScreenNetworkWizard);
    if (!qel || qel->singleLanguage < 0) pLanguageButton = button(-3 * s, TextId::CHANGELANGUAGE);
    pHelpButton = button(float(-layoutHalfHeight), TextId::HELP);
    pHelpButton->setWidth(kCornerButtonWidth);
    OptionPageLayout::addBackButton(*this);
}

bool ContextOptions::takeClick(MenuButton* button) {
    // Clearing the flag makes one click act once; left set, it would push another page on every
    // tick.
    if (!button || !button->bClicked) return false;
    button->bClicked = false;
    return true;
}

void ContextOptions::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (takeClick(pGameplayButton)) OptionPageLayout::push(new ContextOptionsGameplay());
    if (takeClick(pControlsButton)) OptionPageLayout::push(new ContextOptionsControls());
    if (takeClick(pGraphicsButton)) OptionPageLayout::push(new ContextOptionsGraphics());
    if (takeClick(pSoundButton)) OptionPageLayout::push(new ContextOptionsSound());
    // takeClick stands first so that the flag is cleared even when no wizard is registered.
    if (takeClick(pNetworkButton) && ScreenRegistry::has(kScreenNetworkWizard))
        OptionPageLayout::push(ScreenRegistry::create(kScreenNetworkWizard));
    if (takeClick(pLanguageButton)) requestLanguageChange();
    if (takeClick(pHelpButton)) OptionPageLayout::push(new ContextHelp());
}

void ContextOptions::requestLanguageChange() {
    if (qel) qel->defaultLanguage = -1;
    bRestartRequested = true;
}
