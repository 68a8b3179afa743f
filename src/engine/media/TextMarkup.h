#pragma once
// Colour markup inside texts: the control character U+001E followed by eight characters "{RRGGBB}" read
// with "{%08x}" sets the colour of what follows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char16_t kColorMarker = 0x1E;
inline constexpr size_t kMarkupCodeLength = 8;
// The colour of text without markup colour.
inline constexpr uint32_t kNoMarkupColor = 1;

// Reads a marker's code: '{' then a hexadecimal number (at most eight characters, as "%08x" reads it); a
// value of 1 stays 1, any other gets alpha 0xFF. False when no value can be read, and for a code shorter than
// eight characters (a marker cut off by the end of the text).
bool readMarkupColor(std::u16string_view code, uint32_t& colour);

// Text from outside the game (a server's reply) with every marker whose code cannot be read, or holds a
// place where lines break ('|', a blank), taken out, marker only; the characters after it stay. Laying out unreadable markup is a fatal error, which outside
// text must never reach.
std::u16string dropUnreadableMarkup(std::u16string_view text);

// The runs of a text between its markers, markers and their codes left out; a run before a marker is kept
// even when empty. A marker with fewer than eight characters after it ends the text.
std::vector<std::u16string> splitMarkupRuns(std::u16string_view text);
