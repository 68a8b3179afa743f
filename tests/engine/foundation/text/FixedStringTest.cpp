/*
 * Tests a text field that keeps UTF-8 in exactly N bytes and fills the rest with zeros. Storing
 * drops whole characters from the end until the text and a terminator fit, so N - 1 bytes are
 * usable. Reading stops at the terminator or at the end of the field, whichever comes first. Most
 * checks compare all N raw bytes and not just the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/text/FixedString.h"

namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Returns the full N bytes, terminator and tail included, so leftovers behind the text become
// visible.
template <size_t N>
std::string storedBytes(const FixedString<N>& field) {
    return std::string(reinterpret_cast<const char*>(field.bytes), N);
}

TEST(FixedString, TruncatesWholeUnitsToFit) {
    struct Case {
        std::u16string text;
        std::string want32;  // UTF-8 kept in a 32-byte field
        std::string want16;  // and in a 16-byte field
    };
    const std::u16string ascii40(40, u'a');
    // The 33 bytes are cut to ten signs (30 of 31 usable bytes) and to five (exactly 15).
    const std::u16string euros(11, u'\u20ac');  // three bytes each
    const Case cases[] = {
        {u"1.47", "1.47", "1.47"},
        {u"", "", ""},
        {ascii40, std::string(31, 'a'), std::string(15, 'a')},
        {euros, repeat("\xE2\x82\xAC", 10), repeat("\xE2\x82\xAC", 5)},
        {u"abcdefghijklmn\u00e9", "abcdefghijklmn\xC3\xA9", "abcdefghijklmn"},  // a two-byte unit that would split
        {u"\xD83D\xDE00"
         u"x",
         "\xED\xA0\xBD\xED\xB8\x80x", "\xED\xA0\xBD\xED\xB8\x80x"},
    };
    for (const Case& c : cases) {
        const FixedString<32> f32(c.text);
        const FixedString<16> f16(c.text);
        EXPECT_EQ(f32.getUtf8(), c.want32);
        EXPECT_EQ(f16.getUtf8(), c.want16);
        EXPECT_EQ(storedBytes(f32), c.want32 + std::string(32 - c.want32.size(), '\0'));
        EXPECT_EQ(storedBytes(f16), c.want16 + std::string(16 - c.want16.size(), '\0'));
    }
    EXPECT_EQ(FixedString<256>(std::u16string(300, u'n')).getText(), std::u16string(255, u'n'));
}

TEST(FixedString, AssignZeroesTheOldTail) {
    // Eleven characters, so bytes 3 to 10 would keep old text if assign wrote only the new one.
    FixedString<16> field(u"elevenchars");
    field.assign(u"abc");
    EXPECT_EQ(field.getText(), u"abc");
    EXPECT_EQ(storedBytes(field), std::string("abc") + std::string(13, '\0'));
}

TEST(FixedString, ReadingAFieldWithoutTerminatorStaysInside) {
    struct Record {
        FixedString<8> field;
        char after[8];
    } record;
    // A reader that ran past the field would pick up these letters.
    std::memset(record.after, 'z', sizeof record.after);
    std::memcpy(record.field.bytes, "12345678", 8);
    EXPECT_EQ(record.field.getUtf8(), "12345678");
    EXPECT_EQ(record.field.getText(), u"12345678");
    // 0xE2 announces two more bytes, but the field ends; the reader must give one U+FFFD and not
    // take the z bytes behind it.
    std::memcpy(record.field.bytes, "1234567\xE2", 8);  // a sequence cut by the field's end
    EXPECT_EQ(record.field.getText(), u"1234567\xFFFD");
}

TEST(FixedString, DefaultIsEmptyAndZeroed) {
    const FixedString<32> field;
    EXPECT_EQ(field.getText(), u"");
    EXPECT_EQ(storedBytes(field), std::string(32, '\0'));
}

}  // namespace
