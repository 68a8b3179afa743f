/*
 * The variable's presence alone decides; even an empty value counts.
 */
#include "platform/TestSeams.h"

#include <cstdlib>

namespace platform {

bool loggingForTests() {
    return std::getenv("RIMO_LOG_FOR_TESTS") != nullptr;
}

}  // namespace platform
