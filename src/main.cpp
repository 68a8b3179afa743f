// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/ProgramEntry.h"
#include "engine/media/MediaHooks.h"
#include "frontend/Global.h"

namespace {

std::unique_ptr<QelApplication> createApplication() {
    return std::make_unique<Global>();
}

// The engine reaches the media services through these for the whole run.
MediaHooks mediaHooks;

}  // namespace

int main(int argc, char** argv) {
    qelHooks = &mediaHooks;
    return runProgram(argc, argv, createApplication);
}
