#pragma once
// The current language's text of an identifier, for the game's screens; empty while the engine has no
// language service (headless tests without one).
#include <string>

#include "engine/foundation/core/Qel.h"
#include "language/Language.h"

inline std::u16string gameText(TextId id) {
    return qel && qel->pLanguage ? std::u16string(qel->pLanguage->getText(id)) : std::u16string();
}
