/*
 * Tests the text helpers: printf-style formatting to UTF-16, small editing functions and two UTF-8
 * conversions, mostly through tables of input and expected result. The game conversion encodes
 * each UTF-16 unit on its own, so a surrogate pair takes six bytes, and it decodes some malformed
 * input to a value. The system conversion writes a pair as four bytes and turns invalid input into
 * U+FFFD. A formatting error replaces the whole result with <XXX>.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/text/TextUtils.h"

namespace {

// In the Format table got is the finished result; in the Trim and ExtractFileName tables it is the
// input.
struct FormatCase {
    std::u16string got;
    std::u16string want;
};

TEST(Format, ConversionsMatchTheCFormatter) {
    const std::u16string method = utf8ToWString("TimeKeeper::TimeKeeper");
    const int64_t counter = 1234567890123LL;
    // Integer arguments are cut to the width that the conversion names: 70000 - 65536 = 4464 for
    // %hd and 300 - 256 = 44 for %hhu, while 4294967295 becomes -1 under %d. %lu is the exception
    // to a fixed width and prints 32-bit and 64-bit arguments in full. 0.25 with one decimal gives
    // 0.2, as the tie goes to the even digit. Surplus arguments are ignored.
    const FormatCase cases[] = {
        {format(u"%s(): %s", method, u"started"), u"TimeKeeper::TimeKeeper(): started"},
        {format(u"%ls/%s", u"a", std::u16string(u"b")), u"a/b"},
        {format(u"[%8s|%-6s|%.2s]", u"right", u"left", u"cut"), u"[   right|left  |cu]"},
        {format(u"%s", u"\u00e9\u20ac"), u"\u00e9\u20ac"},
        {format(u"%d %i %u", -42, 7, 4294967295u), u"-42 7 4294967295"},
        {format(u"%x %X %08x %o", 255, 255, 0xBEEF, 8), u"ff FF 0000beef 10"},
        {format(u"%x", -1), u"ffffffff"},
        {format(u"%d", 4294967295u), u"-1"},
        {format(u"%+5d|%-5d|%05d", 3, 3, -3), u"   +3|3    |-0003"},
        {format(u"%*d|%-*d|%.*s", 4, 1, 3, 2, 1, u"xy"), u"   1|2  |x"},
        {format(u"%I64d", counter), u"1234567890123"},
        {format(u"%lld %llu", int64_t{-5}, uint64_t{18446744073709551615ull}), u"-5 18446744073709551615"},
        {format(u"%lu", 3000000000u), u"3000000000"},
        {format(u"%lu", uint64_t{5000000000ull}), u"5000000000"},
        {format(u"%hd %hhu", 70000, 300), u"4464 44"},
        {format(u"%.3lf %lf %.1f", 1.23456, 2.5, 0.25f), u"1.235 2.500000 0.2"},
        {format(u"%8.2f|%-8.1e|%g", 3.14159, 1500.0, 0.0001), u"    3.14|1.5e+03 |0.0001"},
        {format(u"%c%c%c", u'\u00e9', 'A', 0x263A), u"\u00e9A\u263a"},
        {format(u"100%% %s", u"done"), u"100% done"},
        {format(u"%%s"), u"%s"},
        {format(u"%d-%d", 1, 2, 3), u"1-2"},
        {format(u"no conversions"), u"no conversions"},
        {format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {format(u"%d %d", true, false), u"1 0"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, FailuresGiveXXX) {
    // The argument's kind must suit the conversion; integers, floating values and strings are not
    // converted into each other. Text that was already formatted is dropped too, as the word
    // "trailing" shows.
    const std::u16string cases[] = {
        format(u"%d"),                  // missing argument
        format(u"%d", u"text"),         // string for an integer
        format(u"%s", 5),               // integer for a string
        format(u"%f", 5),               // integer for a floating conversion
        format(u"%d", 1.5),             // floating value for an integer
        format(u"%n", 1),               // never supported
        format(u"%y", 1),               // unknown conversion
        format(u"trailing %"),          // cut-off conversion
        format(u"%70000d", 1),          // width beyond the limit
        format(u"%.*f", 1000000, 1.0),  // precision beyond the limit
    };
    for (const std::u16string& got : cases) EXPECT_EQ(got, u"<XXX>");
}

TEST(Format, ResultIsLimitedTo65535Units) {
    const std::u16string exact(65535, u'a');
    // A result of exactly 65535 units passes, and the one extra letter on the next line turns all
    // of it into <XXX>.
    EXPECT_EQ(format(u"%s", exact), exact);
    EXPECT_EQ(format(u"%sb", exact), u"<XXX>");
    EXPECT_EQ(format(u"%65536d", 1), u"<XXX>");
    EXPECT_EQ(format(u"%65535d", 1).size(), 65535u);
}

TEST(Format, FormatToReplacesTarget) {
    std::u16string target = u"old text";
    formatTo(target, u"%s:%d", u"name", 3);
    EXPECT_EQ(target, u"name:3");
    // A failure also replaces the target, so no old text can be taken for a fresh result.
    formatTo(target, u"%d");
    EXPECT_EQ(target, u"<XXX>");
    target = u"ab";
    // Emptying the target before reading the arguments would leave only the plus sign.
    formatTo(target, u"%s+%s", target, target);  // the target may also be an argument
    EXPECT_EQ(target, u"ab+ab");
}

TEST(TextEdit, ReplaceAllNeverRescansReplacements) {
    std::u16string s = u"%s and %s";
    replaceAll(s, u"%s", u"%ls");
    EXPECT_EQ(s, u"%ls and %ls");
    std::u16string grow = u"aaa";
    // The replacement contains the pattern, so a search that started again inside it would never
    // end; it must go on behind the inserted text.
    replaceAll(grow, u"a", u"aa");
    EXPECT_EQ(grow, u"aaaaaa");
    std::u16string same = u"abc";
    // An empty pattern would match everywhere, so it changes nothing.
    replaceAll(same, u"", u"x");
    EXPECT_EQ(same, u"abc");
}

TEST(TextEdit, Trim) {
    const FormatCase cases[] = {
        {u"  a b \r\n", u"a b"}, {u" \t\r\n", u""}, {u"", u""}, {u"x", u"x"}, {u"\tx\ty\t", u"x\ty"},
    };
    // Taken by value because trim edits its argument in place and the table is const.
    for (FormatCase c : cases) {
        trim(c.got);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(TextEdit, ExtractFileName) {
    // Both slashes count as separators and the last of either kind decides. A path that ends in
    // one has an empty file name.
    const FormatCase cases[] = {
        {u"C:\\games/data\\file.dat", u"file.dat"},
        {u"a/b\\c/d.txt", u"d.txt"},
        {u"plain.txt", u"plain.txt"},
        {u"folder/", u""},
        {u"", u""},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(extractFileName(c.got), c.want);
}

TEST(TextEdit, SplitLines) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // A newline ends a line and does not open another, so "a\nb\n" has two lines and the empty
    // text none. One carriage return directly before the newline is dropped with it; a second one,
    // or one at the end of the text without a newline, stays.
    const Case cases[] = {
        {u"a\r\nb\n\nc", {u"a", u"b", u"", u"c"}},
        {u"a\nb\n", {u"a", u"b"}},
        {u"\r\n", {u""}},
        {u"", {}},
        {u"single", {u"single"}},
        {u"x\r\r\ny", {u"x\r", u"y"}},
        {u"tail\r", {u"tail\r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines);
}

// Most tables use a pair in one direction only; the round-trip tests require both conversions to
// match it.
struct Utf8Case {
    std::u16string text;
    std::string bytes;
};

TEST(GameUtf8, EncodesEveryUnitOnItsOwnAndRoundTrips) {
    // The rows cover the edges between one, two and three bytes, such as U+07FF and U+0800. The
    // pair D83D DE00 gives ED A0 BD and ED B8 80, three bytes for each half. A zero inside the
    // text is kept, since lengths and not terminators mark the end.
    const Utf8Case cases[] = {
        {u"", ""},
        {u"A\u007f", "A\x7f"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
        {u"\xFFFF", "\xEF\xBF\xBF"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(wstringToUtf8(c.text), c.bytes);
        EXPECT_EQ(utf8ToWString(c.bytes), c.text);
    }
}

TEST(GameUtf8, DamagedInputNeverReadsPastItsEnd) {
    // A sequence cut off by the end gives one U+FFFD however many of its bytes were present.
    // Trailing bytes are not checked: C3 29 gives (0x03 << 6) | 0x29 = 0xE9, which is U+00E9, and
    // C0 AF gives 0x2F, the slash.
    const Utf8Case cases[] = {
        {u"a\xFFFD", "a\xC3"},        // two-byte sequence cut off
        {u"\xFFFD", "\xE2\x82"},      // three-byte sequence cut off
        {u"\xFFFD", "\xF0\x9F\x98"},  // four-byte sequence cut off
        {u"\xFFFD"
         u"a",
         "\x80"
         "a"},                                  // stray continuation byte
        {u"\xFFFD\xFFFD", "\xFF\xFE"},          // bytes that start nothing
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a four-byte sequence becomes a pair
        {u"\xFFFD", "\xF7\xBF\xBF\xBF"},        // beyond U+10FFFF
        {u"\u00e9", "\xC3\x29"},                // trailing byte taken by its low six bits
        {u"/", "\xC0\xAF"},                     // overlong form decodes to its value
    };
    for (const Utf8Case& c : cases) {
        // Copy into an exact-size heap buffer so an overread shows under the address sanitizer.
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(utf8ToWString(std::string_view(exact.data(), exact.size())), c.text);
    }
}

TEST(GameUtf8, CStringAndUtf16Cut) {
    EXPECT_EQ(utf8CStrToWString("caf\xC3\xA9"), u"caf\u00e9");
    // A null pointer counts as empty text.
    EXPECT_EQ(utf8CStrToWString(nullptr), u"");
    // Unlike the conversions that keep a zero inside the text, this one cuts at the first zero:
    // five units go in and two come out.
    EXPECT_EQ(utf16ToWString(std::u16string(u"ab\0cd", 5)), u"ab");
    EXPECT_EQ(utf16ToWString(u"abc"), u"abc");
}

TEST(SystemUtf8, PairsBecomeFourBytesAndRoundTrip) {
    // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600 and takes four bytes. DBFF DFFF
    // is the last code point, U+10FFFF, which must still be accepted.
    const Utf8Case cases[] = {
        {u"plain/path", "plain/path"},
        {u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(wstringToSystemUtf8(c.text), c.bytes);
        EXPECT_EQ(systemUtf8ToWString(c.bytes), c.text);
    }
}

TEST(SystemUtf8, InvalidInputBecomesReplacement) {
    // The letter after the lone surrogate must survive; only the surrogate itself is replaced.
    EXPECT_EQ(wstringToSystemUtf8(u"a\xD83D"
                                  u"b"),
              "a\xEF\xBF\xBD"
              "b");                                             // lone high surrogate
    EXPECT_EQ(wstringToSystemUtf8(u"\xDE00"), "\xEF\xBF\xBD");  // lone low surrogate
    // One damaged sequence gives one replacement, not one for each byte: ED A0 BD yields a single
    // U+FFFD, while 80 FF are two separate errors. This decoder is stricter than the game one,
    // which reads C0 AF as a slash.
    const Utf8Case cases[] = {
        {u"\xFFFD", "\xC3"},  // cut off at the end
        {u"\xFFFD"
         u"a",
         "\xE2\x82"
         "a"},                            // cut off by an ASCII byte, which survives
        {u"\xFFFD", "\xC0\xAF"},          // overlong
        {u"\xFFFD", "\xED\xA0\xBD"},      // encoded surrogate
        {u"\xFFFD", "\xF4\x90\x80\x80"},  // beyond U+10FFFF
        {u"\xFFFD\xFFFD"
         u"x",
         "\x80\xFF"
         "x"},
    };
    for (const Utf8Case& c : cases) {
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(systemUtf8ToWString(std::string_view(exact.data(), exact.size())), c.text);
    }
}

}  // namespace
