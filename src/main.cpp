// Program entry: the application object and the program's outermost layer.
#include <memory>

#include "engine/foundation/ProgramEntry.h"
#include "frontend/Global.h"

namespace {

std::unique_ptr<QelApplication> createApplication() { return std::make_unique<Global>(); }

}  // namespace

int main(int argc, char** argv) { return runProgram(argc, argv, createApplication); }
