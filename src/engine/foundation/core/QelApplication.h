#pragma once
// What the program's outermost layer needs of the application object: start-up after the engine, the
// screen stack it runs each frame and whose quit flag ends the program, and the link to open after exit.
#include <string>

class QelBase;

class QelApplication {
public:
    // Saves what the application keeps (the game in play, the profiles, the configuration).
    virtual ~QelApplication() = default;
    // Called once right after construction, while the engine exists.
    virtual void initPreLoader() = 0;
    // The screen stack, the root of every frame; null before initPreLoader.
    virtual QelBase* getRootContext() = 0;
    // The screen stack's quit flag: the program is to close.
    virtual bool isQuitRequested() = 0;
    // The link a button left to open after the program has shut down; empty for none.
    virtual std::u16string getPendingUrl() = 0;
};
