#pragma once
// Who and where the program runs, for the log header.
#include <string>

namespace platform {

// The machine's host name in UTF-8; empty when the system gives none.
std::string computerName();

// The login name of the user running the program in UTF-8; empty when the system gives none.
std::string userName();

}  // namespace platform
