#pragma once
// Glyph-index to code-point tables of the bitmap fonts: the five built-in Windows code pages and the
// ".codepointLUT" files of the languages that need more than 256 glyphs.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class ByteBuffer;

// Entry i: the code point (low 16 bits) of glyph index i.
using CodePageTable = std::array<uint32_t, 256>;

// The built-in table of a code-page text ("1250", "1251", "1252", "1253", "1255", compared exactly), or null.
const CodePageTable* findBuiltInCodePage(std::u16string_view codePage);

// Reads a ".codepointLUT" file (4 unused bytes, uint32 count N, N little-endian 32-bit entries whose low
// 16 bits are the code points) into entries; false when the bytes are too short for the header or for N
// entries.
bool parseCodePointLUT(const ByteBuffer& bytes, std::vector<uint16_t>& entries);
