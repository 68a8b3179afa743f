// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/core/ProgramEntry.h"
#include "engine/media/Context.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/ContextHighScoreOptions.h"
#include "frontend/loading/Loader.h"
#include "frontend/menus/ContextCredits.h"
#include "frontend/menus/ContextMain.h"
#include "frontend/options/ContextOptions.h"
#include "frontend/players/PlayerWidget.h"
#include "game/app/Game.h"
#include "game/worldmap/WorldManager.h"
#include "online/NetworkHooks.h"
#include "online/OnlineScreens.h"

namespace {

// The layers above the front end register the screens the front end asks for by name (ScreenRegistry)
// here, before each engine start.
std::unique_ptr<QelApplication> createApplication() {
    ScreenRegistry::add(kScreenLoader, [] { return static_cast<Context*>(new Loader()); });
    ScreenRegistry::add(kScreenOptions, [] { return static_cast<Context*>(new ContextOptions()); });
    ScreenRegistry::add(kScreenWorldMap, [] { return static_cast<Context*>(new WorldManager()); });
    ScreenRegistry::add(kScreenCredits, [] { return static_cast<Context*>(new ContextCredits()); });
    ScreenRegistry::add(kScreenHighScoreOptions, [] { return static_cast<Context*>(new ContextHighScoreOptions()); });
    ContextMain::playerWidgetFactory = [] { return static_cast<Renderable*>(new PlayerWidget()); };
    OnlineScreens::registerAll();
    return std::make_unique<Game>();
}

// The engine reaches the media, network and language services through these for the whole run.
NetworkHooks serviceHooks;

}  // namespace

int main(int argc, char** argv) {
    qelHooks = &serviceHooks;
    return runProgram(argc, argv, createApplication);
}
