/*
 * Rebuilds the code after each typed character, so the dashes are derived from the text and never
 * typed: the alphabet has none. Backspace skips the regrouping, which lets a trailing dash be
 * deleted.
 */
#include "frontend/widgets/CodeEntry.h"

#include "frontend/app/Global.h"

namespace {

constexpr size_t kGroup = 4;

FixedString<32>* codeField() {
    Global* global = getGlobal();
    return global ? &global->gameConfiguration.authorizationCode : nullptr;
}

}  // namespace

CodeEntry::CodeEntry(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : CodeEntryBase(x, y, z, codeField(), kMaxLength, caption, hint) {
    allowed = kAlphabet;
    setWidth(384);
}

std::u16string CodeEntry::regroup(const std::u16string& text, const std::u16string& allowed, size_t maxLength) {
    std::u16string plain;
    for (char16_t c : text)
        if (allowed.find(c) != std::u16string::npos) plain += c;
    std::u16string grouped;
    for (size_t i = 0; i < plain.size(); i += kGroup) {
        if (i > 0) grouped += u'-';
        grouped += plain.substr(i, kGroup);
        // "abcd" becomes "abcd-", while 16 characters already make 16 + 3 = 19 and get no further
        // dash.
        if (i + kGroup == plain.size() && grouped.size() < maxLength) grouped += u'-';
    }
    return grouped;
}

void CodeEntry::afterTyping() {
    text = regroup(text, allowed, maxLength);
}
