#include "engine/media/TextMarkup.h"

#include <algorithm>

namespace {

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The conversion "%08x" at pos: blanks skipped, then at most eight characters of an optional sign, an
// optional "0x" and hexadecimal digits; false when no digit is read.
bool scanHex(std::u16string_view s, size_t pos, uint32_t& value) {
    while (pos < s.size() && isSpace(s[pos])) pos++;
    size_t end = std::min(s.size(), pos + 8);
    bool negative = false;
    if (pos < end && (s[pos] == u'+' || s[pos] == u'-')) negative = s[pos++] == u'-';
    if (pos + 2 < end && s[pos] == u'0' && (s[pos + 1] == u'x' || s[pos + 1] == u'X') && hexDigit(s[pos + 2]) >= 0)
        pos += 2;
    size_t first = pos;
    value = 0;
    for (; pos < end && hexDigit(s[pos]) >= 0; pos++) value = value * 16 + uint32_t(hexDigit(s[pos]));
    if (negative) value = 0u - value;
    return pos > first;
}

}  // namespace

bool readMarkupColor(std::u16string_view code, uint32_t& colour) {
    if (code.size() < kMarkupCodeLength || code[0] != u'{') return false;
    uint32_t value = 0;
    if (!scanHex(code.substr(0, kMarkupCodeLength), 1, value)) return false;
    colour = value == kNoMarkupColor ? kNoMarkupColor : (value | 0xFF000000u);
    return true;
}

std::u16string dropUnreadableMarkup(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t colour = 0;
        const std::u16string_view code = text.substr(i + 1, kMarkupCodeLength);
        // A code holding a place where lines break would be cut in two by the layout.
        const bool breakable = code.find_first_of(u"| \t") != std::u16string_view::npos;
        if (text[i] != kColorMarker) {
            kept += text[i];
        } else if (!breakable && readMarkupColor(code, colour)) {
            // The code goes with its marker as it stands, markers inside it included, as the layout reads it.
            kept += text.substr(i, 1 + kMarkupCodeLength);
            i += kMarkupCodeLength;
        }
    }
    return kept;
}

std::vector<std::u16string> splitMarkupRuns(std::u16string_view text) {
    std::vector<std::u16string> runs;
    while (!text.empty()) {
        size_t marker = text.find(kColorMarker);
        runs.emplace_back(text.substr(0, marker));
        if (marker == std::u16string_view::npos || text.size() - marker - 1 < kMarkupCodeLength) break;
        text.remove_prefix(marker + 1 + kMarkupCodeLength);
    }
    return runs;
}
