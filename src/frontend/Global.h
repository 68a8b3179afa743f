#pragma once
// The application object: created right after the engine and destroyed right before it. It owns the
// screen stack and keeps the link to open after exit.
#include <memory>
#include <string>

#include "engine/foundation/QelApplication.h"
#include "frontend/ContextManager.h"

class Global : public QelApplication {
public:
    Global() = default;
    // Deletes the screen stack.
    ~Global() override;

    // Finalises the class registry (fatal when two classes share a name) and creates the screen stack.
    void initPreLoader() override;
    QelBase* getRootContext() override { return pContextManager.get(); }
    bool isQuitRequested() override { return pContextManager && pContextManager->bQuit; }
    std::u16string getPendingUrl() override { return pendingUrl; }

    // Logs "Saving." and saves the engine settings.
    void saveUserData();
    // The product tag, which names the settings, log and crash files.
    static std::u16string getGameName();
    // The program's folder followed by "/": the data archives and the edition settings lie there.
    static std::u16string getDataDirectory();

    std::unique_ptr<ContextManager> pContextManager;
    std::u16string pendingUrl;  // set by a link button before it ends the game
};

// The application object as the front end sees it; null whenever no engine exists.
Global* getGlobal();
