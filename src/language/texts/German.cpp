#include "language/TextTable.h"

// German country names, common words and interface, help and story texts.
// Not written yet: until they are, these identifiers show their key.
TextTable germanTexts() {
    return {};
}
