#pragma once
// The entry of the online score service's authorization code: 32 characters that cannot be mistaken for
// one another, shown in groups of four joined by dashes, 19 characters at most, written into the
// configuration's code field.
#include <string>

#include "frontend/widgets/CodeEntryBase.h"

class CodeEntry : public CodeEntryBase {
public:
    // The row over the configuration's authorization code, 384 wide.
    CodeEntry(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    ~CodeEntry() override = default;

    // Regroups the text: the dashes go, then groups of four are joined again, with a trailing dash after a
    // complete last group while there is room.
    void afterTyping() override;

    // The grouping on its own: the characters of text that are in allowed, in groups of four.
    static std::u16string regroup(const std::u16string& text, const std::u16string& allowed, size_t maxLength);

    static constexpr char16_t kAlphabet[] = u"acdefghjklmnpqrstuvwxy1234567890";
    static constexpr uint32_t kMaxLength = 19;
};
