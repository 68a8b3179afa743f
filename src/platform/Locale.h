#pragma once
// The user's language as the host system reports it.
#include <string>

namespace platform {

// The ISO 639 language code of the user's locale ("de" for de_DE.UTF-8), taken from the first set one of
// LC_ALL, LC_MESSAGES and LANG; empty when none names a language ("C" and "POSIX" included).
std::string systemLanguageCode();

}  // namespace platform
