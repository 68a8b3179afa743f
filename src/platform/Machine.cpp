/*
 * Asks the system for the host name and the user's login name.
 */
#include "platform/Machine.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string computerName() {
    char buffer[256] = {};
    // The last byte is held back so that the zeroed buffer still ends the text.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

std::string userName() {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    // Used when the user database has no entry or the entry does not fit the buffer.
    const char* env = std::getenv("USER");
    return env ? env : "";
}

}  // namespace platform
