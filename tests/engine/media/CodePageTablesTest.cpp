/*
 * Checks the built-in tables that map a byte to a code point, and the parser that reads such
 * entries from a byte buffer. findBuiltInCodePage() is asked by name and gives a table or null.
 * parseCodePointLUT() fills the caller's vector and reports success; its input has an eight-byte
 * header with the entry count in the last four bytes, then four bytes per entry, low byte first.
 * lutBytes() builds that input and lets the count disagree with the entries, which the refusal
 * tests depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/CodePageTables.h"

namespace {

struct EntryCase {
    const char16_t* codePage;
    uint32_t byte;
    uint32_t codePoint;
};

// Defined bytes in each table, the undefined bytes that keep their own value, and the bytes that carry
// private-use code points or a Hebrew point.
constexpr EntryCase kEntries[] = {
    {u"1250", 0x00, 0x0000}, {u"1250", 0x20, 0x0020}, {u"1250", 0x80, 0x20AC}, {u"1250", 0x8A, 0x0160},
    {u"1250", 0xA5, 0x0104}, {u"1250", 0xB9, 0x0105}, {u"1250", 0xFF, 0x02D9}, {u"1250", 0x81, 0x0081},
    {u"1250", 0x83, 0x0083}, {u"1250", 0x88, 0x0088}, {u"1250", 0x90, 0x0090}, {u"1250", 0x98, 0x0098},

    {u"1251", 0x80, 0x0402}, {u"1251", 0xC0, 0x0410}, {u"1251", 0xFF, 0x044F}, {u"1251", 0xB9, 0x2116},
    {u"1251", 0x98, 0x0098},

    {u"1252", 0x1E, 0x001E}, {u"1252", 0x41, 0x0041}, {u"1252", 0x80, 0x20AC}, {u"1252", 0x9F, 0x0178},
    {u"1252", 0xE9, 0x00E9}, {u"1252", 0x81, 0x0081}, {u"1252", 0x8D, 0x008D}, {u"1252", 0x8F, 0x008F},
    {u"1252", 0x90, 0x0090}, {u"1252", 0x9D, 0x009D},

    {u"1253", 0xC1, 0x0391}, {u"1253", 0xFE, 0x03CE}, {u"1253", 0xA2, 0x0386}, {u"1253", 0x8C, 0x008C},
    {u"1253", 0x9F, 0x009F}, {u"1253", 0xAA, 0xF8F9}, {u"1253", 0xD2, 0xF8FA}, {u"1253", 0xFF, 0xF8FB},

    {u"1255", 0xE0, 0x05D0}, {u"1255", 0xFA, 0x05EA}, {u"1255", 0xA4, 0x20AA}, {u"1255", 0x8A, 0x008A},
    {u"1255", 0xCA, 0x05BA}, {u"1255", 0xD9, 0xF88D}, {u"1255", 0xDF, 0xF893}, {u"1255", 0xFB, 0xF894},
    {u"1255", 0xFC, 0xF895}, {u"1255", 0xFF, 0xF896},
};

TEST(CodePageTablesTest, EntriesFollowTheCodePageWithItsUndefinedByteRules) {
    for (const EntryCase& c : kEntries) {
        const CodePageTable* table = findBuiltInCodePage(c.codePage);
        // Ends the test on a missing table, as the next line would dereference null.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ((*table)[c.byte], c.codePoint) << "byte " << std::hex << c.byte;
    }
}

TEST(CodePageTablesTest, AsciiIsTheSameInEveryTable) {
    for (const char16_t* name : {u"1250", u"1251", u"1252", u"1253", u"1255"}) {
        const CodePageTable* table = findBuiltInCodePage(name);
        ASSERT_NE(table, nullptr);
        for (uint32_t b = 0; b < 0x80; b++) EXPECT_EQ((*table)[b], b);
    }
}

// The near misses cover a trailing space, a prefix, a shortened number and 1254, which lies
// between two supported pages.
TEST(CodePageTablesTest, OnlyTheExactFiveTextsHaveABuiltInTable) {
    for (const char16_t* name : {u"Korean", u"Japanese", u"", u"1252 ", u"cp1252", u"1254", u"125"})
        EXPECT_EQ(findBuiltInCodePage(name), nullptr);
}

// Writes `count` as given, whatever the number of entries, and adds `extraBytes` filler bytes at
// the end, enough to imitate a partial entry or trailing data.
ByteBuffer lutBytes(uint32_t count, const std::vector<uint32_t>& entries, uint32_t extraBytes = 0) {
    ByteBuffer bytes;
    uint8_t header[8] = {
        0xDE, 0xAD, 0xBE, 0xEF, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    bytes.append(header, 8);
    for (uint32_t e : entries) {
        uint8_t le[4] = {uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(e >> 24)};
        bytes.append(le, 4);
    }
    for (uint32_t i = 0; i < extraBytes; i++) bytes.append("\x7F", 1);
    return bytes;
}

TEST(CodePageTablesTest, LookUpTableReadsTheLowSixteenBitsOfEachEntry) {
    std::vector<uint16_t> entries;
    ASSERT_TRUE(parseCodePointLUT(lutBytes(3, {0x0041, 0xFFFFAC00, 0x12345678}), entries));
    // The high half of an entry is dropped without refusing the table: 0xFFFFAC00 becomes 0xAC00.
    EXPECT_EQ(entries, (std::vector<uint16_t>{0x0041, 0xAC00, 0x5678}));
    // Bytes after the counted entries are not entries.
    ASSERT_TRUE(parseCodePointLUT(lutBytes(1, {0x3042}, 7), entries));
    // Seven extra bytes would hold one more whole entry, so the count and not the buffer size sets
    // the end. The three entries from the first call are replaced, not added to.
    EXPECT_EQ(entries, (std::vector<uint16_t>{0x3042}));
    // A header alone with count 0 is valid, and it still empties the vector left from the previous
    // call.
    ASSERT_TRUE(parseCodePointLUT(lutBytes(0, {}), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(CodePageTablesTest, LookUpTableWithACountBeyondItsBytesIsRefused) {
    struct BadCase {
        const char* what;
        ByteBuffer bytes;
    };
    ByteBuffer shortHeader;
    // The explicit length is needed because the text contains zero bytes; seven bytes leave the
    // count one byte short.
    shortHeader.append("\0\0\0\0\1\0\0", 7);
    // In 32 bits, 0x40000001 entries of 4 bytes wrap to 4 bytes, which would seem to fit the 8
    // present. For 0xFFFFFFFF, header and entries together wrap to 4. A size check must therefore
    // not multiply the count in 32 bits.
    BadCase cases[] = {
        {"empty", ByteBuffer()},
        {"header cut short", shortHeader},
        {"one entry missing", lutBytes(3, {1, 2})},
        {"last entry cut short", lutBytes(2, {1}, 3)},
        {"count that would wrap a byte size", lutBytes(0x40000001, {1, 2})},
        {"largest count", lutBytes(0xFFFFFFFF, {1})},
    };
    for (const BadCase& c : cases) {
        // Starts with one element, so the check for an empty vector proves that a refused table
        // clears old entries.
        std::vector<uint16_t> entries{7};
        EXPECT_FALSE(parseCodePointLUT(c.bytes, entries)) << c.what;
        EXPECT_TRUE(entries.empty()) << c.what;
    }
}

}  // namespace
