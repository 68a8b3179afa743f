#pragma once
// The options menu: a column of buttons, one per option page, each pushing its page, and the change of
// language, which asks the program to restart in place so that the language choice shows again.
#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextOptions : public ContextMenu {
public:
    // The title and the buttons; the language button only when the edition offers more than one language,
    // the network button disabled while no network wizard is installed.
    ContextOptions();
    ~ContextOptions() override = default;

    // The menu's tick, then each button's click in turn (several may act in one tick).
    void tickContents(double time, double dt) override;

    // The language change: the next start asks for the language, and the program restarts at the end of
    // this frame (all user data saved).
    static void requestLanguageChange();

    MenuButton* pGameplayButton = nullptr;  // not owned: the buttons are children
    MenuButton* pControlsButton = nullptr;
    MenuButton* pGraphicsButton = nullptr;
    MenuButton* pSoundButton = nullptr;
    MenuButton* pNetworkButton = nullptr;
    MenuButton* pLanguageButton = nullptr;  // null when the edition has a single language
    MenuButton* pHelpButton = nullptr;

private:
    // Reads and clears the button's clicked flag; false for a missing button.
    static bool takeClick(MenuButton* button);
};
