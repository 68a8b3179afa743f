// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/ProgramEntry.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "frontend/Global.h"
#include "frontend/Loader.h"
#include "frontend/ScreenRegistry.h"
#include "language/LanguageHooks.h"

namespace {

// Until a main menu is registered: the game's logo on a dark screen, which Escape closes.
Context* createPlaceholderMenu() {
    auto* screen = new Context();
    screen->deleteWhenClosed = true;
    screen->clearColor = UColor{0xFF102040u};
    auto* logo = new Renderable();
    logo->pSkin = static_cast<Skin*>(qel->pResourceManager->find(true, u"logo:0"));
    logo->updateVisuals();
    screen->appendChild(logo);
    return screen;
}

// The application object of this build. The game's own application object takes its place once the game
// layer provides one; until then the first screen is the registered main menu.
class Application final : public Global {
public:
    void createFirstContexts() override {
        pContextManager->push(ScreenRegistry::has(kScreenMainMenu) ? ScreenRegistry::create(kScreenMainMenu)
                                                                   : createPlaceholderMenu());
    }
};

// The layers above the front end register the screens the front end asks for by name (ScreenRegistry)
// here, before each engine start.
std::unique_ptr<QelApplication> createApplication() {
    ScreenRegistry::add(kScreenLoader, [] { return static_cast<Context*>(new Loader()); });
    return std::make_unique<Application>();
}

// The engine reaches the media and language services through these for the whole run.
LanguageHooks serviceHooks;

}  // namespace

int main(int argc, char** argv) {
    qelHooks = &serviceHooks;
    return runProgram(argc, argv, createApplication);
}
