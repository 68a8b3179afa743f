// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/ProgramEntry.h"
#include "game/Game.h"
#include "language/LanguageHooks.h"

namespace {

// The layers above the front end register the screens the front end asks for by name (ScreenRegistry)
// here, before the first engine starts.
std::unique_ptr<QelApplication> createApplication() {
    return std::make_unique<Game>();
}

// The engine reaches the media and language services through these for the whole run.
LanguageHooks serviceHooks;

}  // namespace

int main(int argc, char** argv) {
    qelHooks = &serviceHooks;
    return runProgram(argc, argv, createApplication);
}
