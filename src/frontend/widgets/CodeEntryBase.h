#pragma once
// A text entry bound to a fixed 32-byte UTF-8 field instead of a wide string: the field receives the text
// at every commit, cut to what fits.
#include <cstdint>
#include <string>

#include "engine/foundation/text/FixedString.h"
#include "frontend/widgets/TextEntry.h"

class CodeEntryBase : public TextEntry {
public:
    // The row over *fixedTarget (which must outlive it), starting with the field's text.
    CodeEntryBase(float x, float y, float z, FixedString<32>* fixedTarget, uint32_t maxLength,
                  const std::u16string& caption, const std::u16string& hint);
    ~CodeEntryBase() override = default;

    // The text entry's commit, then the text into the field (at most 31 bytes of UTF-8).
    void commit() override;

    FixedString<32>* fixedTarget;  // not owned
};
