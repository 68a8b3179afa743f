// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/ProgramEntry.h"
#include "frontend/Global.h"
#include "language/LanguageHooks.h"

namespace {

std::unique_ptr<QelApplication> createApplication() {
    return std::make_unique<Global>();
}

// The engine reaches the media and language services through these for the whole run.
LanguageHooks serviceHooks;

}  // namespace

int main(int argc, char** argv) {
    qelHooks = &serviceHooks;
    return runProgram(argc, argv, createApplication);
}
