#pragma once
// The main menu, the screen at the bottom of the stack for as long as the application object lives: it
// greets the player and offers Start game, High scores, Options, Credits, the maker's website and Quit.
// Escape asks before it leaves the program, and every time it comes to the top all user data is saved.
// What Start game does is the game's subclass's business.
#include <string>

#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextMain : public ContextMenu {
public:
    // Builds the greeting, the four main buttons on the centre line, the website link in the lower right
    // and the quit button in the lower left, with the current language's texts.
    ContextMain();
    ~ContextMain() override = default;

    // The menu's own activation, then all user data is saved.
    void onActivate(bool first) override;
    // The menu's own deactivation.
    void onDeactivate(bool closing) override;
    // Navigation and the children, the crash key, then the buttons in the order start, options, high
    // scores, credits.
    void tickContents(double time, double dt) override;
    // Called when Start game was clicked; nothing here.
    virtual void onStart();

    // The website link: the address of the edition settings, the path "/" and the menu's query.
    static std::u16string websiteLink();
    // Pushes the screen registered under the name; false (and nothing pushed) when none is.
    static bool pushScreen(const std::u16string& name);

    // Makes the greeting of the current player that opens the player screens; none while it is null.
    using WidgetFactory = Renderable* (*)();
    static inline WidgetFactory playerWidgetFactory = nullptr;

    // The DirectInput code of X, and the modifier combination Control with Alt.
    static constexpr int32_t kCrashKey = 45;
    static constexpr int32_t kCrashModifiers = 4;

    MenuButton* startButton = nullptr;  // the four are children of the menu
    MenuButton* highScoresButton = nullptr;
    MenuButton* optionsButton = nullptr;
    MenuButton* creditsButton = nullptr;

private:
    void addButtons();
    void checkCrashKey();
};
