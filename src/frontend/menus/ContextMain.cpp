/*
 * Builds the main menu and turns button clicks into new screens. The constructor fills the menu
 * once; after that each tick runs the base menu, then takes the buttons' click flags and acts on
 * those that were set. Options and Credits are looked up by name in the screen registry and may be
 * absent, while the high scores screen is created directly.
 */
#include "frontend/menus/ContextMain.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/ContextHighScores.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/menus/MenuButtonUrl.h"

namespace {

// Reads and clears a button's click.
bool takeClick(MenuButton* button) {
    // Without the reset a single click could act again on the next tick.
    const bool clicked = button->bClicked;
    button->bClicked = false;
    return clicked;
}

}  // namespace

ContextMain::ContextMain() {
    deleteWhenClosed = true;
    confirmOnEscape = true;
    if (Global* global = getGlobal()) {
        // Both pointers are borrowed; Global keeps the ownership.
        preHook = global->pIntroBackdrop.get();
        postHook = global->pLogoLayer.get();
    }
    // Read during construction, so the factory must be set before the menu is created.
    if (playerWidgetFactory) addItem(playerWidgetFactory());
    addButtons();
}

void ContextMain::addButtons() {
    // Each main button lies one spacing below the last: with a spacing of 40 they are at -40, -80,
    // -120 and -160.
    const float s = float(itemSpacing);
    startButton = new MenuButton(0, -1 * s, 0, Global::getText(TextId::STARTGAME), u"");
    addItem(startButton);
    highScoresButton = new MenuButton(0, -2 * s, 0, Global::getText(TextId::HIGHSCORES), u"");
    addItem(highScoresButton);
    optionsButton = new MenuButton(0, -3 * s, 0, Global::getText(TextId::OPTIONSDOTS), u"");
    addItem(optionsButton);
    creditsButton = new MenuButton(0, -4 * s, 0, Global::getText(TextId::CREDITS), u"");
    addItem(creditsButton);
    // Screens this build does not have yet are offered as disabled buttons.
    optionsButton->bDisabled = !ScreenRegistry::has(kScreenOptions);
    creditsButton->bDisabled = !ScreenRegistry::has(kScreenCredits);

    // The 80 is half of the button width 160: with a layout half width of 400, this link sits at
    // 320 and Quit at -320.
    auto* website = new MenuButtonUrl(float(layoutHalfWidth - 80), float(-layoutHalfHeight), 0,
                                      Global::getText(TextId::WEBSITE), Global::getText(TextId::WEBSITEHINT));
    website->url = websiteLink();
    website->setWidth(160);
    addItem(website);
    auto* quit = new MenuButtonClose(float(80 - layoutHalfWidth), float(-layoutHalfHeight), 0, Global::getText(TextId::QUIT), u"");
    quit->setWidth(160);
    addItem(quit);
}

std::u16string ContextMain::websiteLink() {
    // Trailing slashes are removed because one is added back at the end, so an address with two of
    // them still gets just one. Without qel the result is only the path and the query.
    std::u16string site = qel ? qel->websiteUrl : std::u16string();
    while (!site.empty() && site.back() == u'/') site.pop_back();
    return site + u"/?src=Rovadaruz1.47";
}

bool ContextMain::pushScreen(const std::u16string& name) {
    Global* global = getGlobal();
    // The registry is asked before create is called, so an unknown name leaves the stack as it
    // was.
    if (!global || !global->pContextManager || !ScreenRegistry::has(name)) return false;
    global->pContextManager->push(ScreenRegistry::create(name));
    return true;
}

void ContextMain::onActivate(bool first) {
    ContextMenu::onActivate(first);
    if (Global* global = getGlobal()) global->saveUserData();
}

void ContextMain::onDeactivate(bool closing) {
    ContextMenu::onDeactivate(closing);
}

void ContextMain::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    checkCrashKey();
    if (takeClick(startButton)) onStart();
    if (takeClick(optionsButton)) pushScreen(kScreenOptions);
    if (takeClick(highScoresButton)) {
        if (Global* global = getGlobal()) global->pContextManager->push(new ContextHighScores());
    }
    if (takeClick(creditsButton)) pushScreen(kScreenCredits);
}

void ContextMain::checkCrashKey() {
    // A deliberate crash for testing the crash report, in every build: exactly Control and Alt with a fresh X.
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (input && input->isKeyPressed(kCrashKey) && input->modifiers == kCrashModifiers)
        QEL_FATAL("ContextMain::tickContents", u"Crash requested.");
}

void ContextMain::onStart() {}
