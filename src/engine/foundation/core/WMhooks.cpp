#include "engine/foundation/core/WMhooks.h"

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/QelHooks.h"

namespace WMhooks {

void windowFocusGained() {
    if (!qel) return;
    logMethod("WMhooks::windowFocusGained", u"Window focus gained.");
    qel->bWindowActive = true;
}

void windowFocusLost() {
    if (!qel) return;
    logMethod("WMhooks::windowFocusLost", u"Window focus lost.");
    qel->bWindowActive = false;
}

void windowClose() {
    if (!pGame) return;
    // Copied first: the application object that holds it is destroyed before the link is opened, so the
    // link opens only after all user data is saved.
    std::u16string link = pGame->getPendingUrl();
    deleteQEL();
    if (!link.empty()) openLink(link);
}

void inputEvent(const platform::WindowEvent& event) {
    if (!qel || !qel->pQelInput) return;
    qelHooks->onWindowInput(event, qel->frameCounter + 1);
}

void dispatch(const platform::WindowEvent& event) {
    switch (event.type) {
        case platform::WindowEvent::FocusGained:
            windowFocusGained();
            break;
        case platform::WindowEvent::FocusLost:
            windowFocusLost();
            break;
        case platform::WindowEvent::Close:
        case platform::WindowEvent::None:
            break;
        default:
            inputEvent(event);
            break;
    }
}

}  // namespace WMhooks
