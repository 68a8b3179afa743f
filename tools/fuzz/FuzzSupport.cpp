#include "FuzzSupport.h"

#include <string>

#include "engine/foundation/core/ErrorManager.h"

namespace {

[[noreturn]] void refuse(const std::u16string&) {
    throw fuzz::Refused();
}

const bool refuseInstalled = (ErrorManager::inputRefused = refuse, true);

}  // namespace

namespace fuzz {

void touch(const void* data, size_t size) {
    volatile uint8_t sum = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) sum = sum + bytes[i];
    (void)refuseInstalled;
}

}  // namespace fuzz
