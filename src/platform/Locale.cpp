/*
 * Derives a language code from the environment's locale settings.
 */
#include "platform/Locale.h"

#include <cstdlib>

namespace platform {

std::string systemLanguageCode() {
    const char* value = nullptr;
    // An empty variable counts as unset, but the first filled one decides alone: LC_ALL=C gives an
    // empty result even when LANG is de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = getenv(name);
        if (value && value[0]) break;
        value = nullptr;
    }
    if (!value) return "";
    std::string locale(value);
    std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code.size() < 2 || code.size() > 3) return "";  // "C", "POSIX" and other non-language names
    for (char c : code)
        if (c < 'a' || c > 'z') return "";
    return code;
}

}  // namespace platform
