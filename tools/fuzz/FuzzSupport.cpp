/*
 * Turns the engine's refusal of input into a thrown Refused, reads buffers for the sanitizers and
 * names temporary paths.
 */
#include "FuzzSupport.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"

namespace {

[[noreturn]] void refuse(const std::u16string&) {
    throw fuzz::Refused();
}

// The comma expression runs the assignment during static initialisation; the bool merely holds its
// true.
const bool refuseInstalled = (ErrorManager::inputRefused = refuse, true);

// The temporary paths handed out, removed as the program ends.
struct TemporaryPaths {
    std::vector<std::filesystem::path> paths;
    ~TemporaryPaths() {
        // The error_code overload reports failures without throwing, since an exception leaving
        // this destructor would terminate the program.
        std::error_code ignored;
        for (const std::filesystem::path& path : paths) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

namespace fuzz {

void touch(const void* data, size_t size) {
    // Volatile keeps the otherwise unused reads from being optimised away.
    volatile uint8_t sum = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) sum = sum + bytes[i];
    (void)refuseInstalled;
}

std::string temporaryPath(const std::string& prefix, const std::string& suffix) {
    static TemporaryPaths made;
    // Only a name is made; nothing is created on disk.
    made.paths.push_back(std::filesystem::temp_directory_path() /
                         (prefix + std::to_string(std::random_device()()) + suffix));
    return made.paths.back().string();
}

}  // namespace fuzz
