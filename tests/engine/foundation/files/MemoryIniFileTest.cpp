/*
 * Checks how settings text becomes a map of sections to keys and values, how typed getters and
 * setters convert those values, and how the map is written back. Most tests build the object from
 * bytes in memory; those about saving set a file name and compare the file's exact bytes. Reading
 * is lenient while writing has one fixed form: a UTF-8 byte-order mark, CRLF line ends and a blank
 * line after a section. A missing key is fatal, but a failed save leaves the old file and returns
 * normally.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "platform/AtomicFile.h"

using namespace filetest;

namespace {

using Sections = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

// Copies by length rather than up to a zero, which the UTF-16 cases need because half their bytes
// are zero.
ByteBuffer bytesOf(const std::string& s) {
    ByteBuffer b;
    b.append(reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size()));
    return b;
}

// A literal with embedded zero bytes, without its terminator.
template <size_t N>
std::string raw(const char (&text)[N]) {
    // N counts the literal's own terminator, hence the minus one.
    return std::string(text, N - 1);
}

struct ParseCase {
    const char* what;
    std::string text;
    Sections expected;
};

// A trimmed line without an equals sign is a header, and its first and last characters are dropped
// whatever they are. So "<Qel>" gives "Qel", "; note" gives " not" and a lone "[" gives the empty
// name. A line with an equals sign is an entry split at the first one, so "f=a=b" has the value
// "a=b" and "#x=1" is no comment. A section appears in the map only once it has an entry.
const ParseCase kParseCases[] = {
    {"key before any header", "a=1\r\n[S]\r\nb=2\r\n", {{u"", {{u"a", u"1"}}}, {u"S", {{u"b", u"2"}}}}},
    {"blanks around the equals sign are kept", "[S]\nkey = value\n", {{u"S", {{u"key ", u" value"}}}}},
    {"line ends trimmed, inner blanks kept", "  [S]\t\r\n\t x=a b \r\n", {{u"S", {{u"x", u"a b"}}}}},
    {"empty value and further equals signs", "[S]\ne=\nf=a=b\n", {{u"S", {{u"e", u""}, {u"f", u"a=b"}}}}},
    {"header keeps blanks inside the brackets", "[ My Section ]\nk=v\n", {{u" My Section ", {{u"k", u"v"}}}}},
    {"header is the line without its ends", "<Qel>\nk=v\n", {{u"Qel", {{u"k", u"v"}}}}},
    {"comment-like lines", "; note\n#x=1\n", {{u" not", {{u"#x", u"1"}}}}},
    {"first occurrence wins", "[S]\nk=first\nk=second\n", {{u"S", {{u"k", u"first"}}}}},
    {"empty header creates nothing", "[Empty]\n[Full]\nk=v\n", {{u"Full", {{u"k", u"v"}}}}},
    {"UTF-8 with byte-order mark",
     "\xEF\xBB\xBF[S]\r\nname=J\xC3\xA9r\xC3\xB4me\r\n",
     {{u"S", {{u"name", u"J\u00e9r\u00f4me"}}}}},
    {"UTF-16LE with byte-order mark", raw("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n\0"), {{u"S", {{u"k", u"v"}}}}},
    {"one-character header gives the empty section", "[\nk=v\n", {{u"", {{u"k", u"v"}}}}},
};

TEST(MemoryIniFile, ParsesAsTheFilesAreWritten) {
    for (const ParseCase& c : kParseCases) {
        MemoryIniFile ini(bytesOf(c.text));
        EXPECT_EQ(ini.sections, c.expected) << c.what;
    }
}

TEST(MemoryIniFile, BigEndianUtf16IsNotUnderstood) {
    MemoryIniFile ini(bytesOf(raw("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0v\0\n")));
    EXPECT_FALSE(ini.hasKey(u"S", u"k"));
}

struct TypedCase {
    const char16_t* value;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST(MemoryIniFile, TypedGettersReadLeadingValues) {
    // Numbers are read from the front and stop at the first character that does not fit:
    // "+3.25e2x" is 3 as an integer but 325 as a double. An integer too large for the type stops
    // at 2147483647. For booleans case matters: "Yes" and "Y" are true, "yes" is not.
    const TypedCase cases[] = {
        {u"12", 12, 12.0, false},       {u"12abc", 12, 12.0, false}, {u"  -7", -7, -7.0, false},
        {u"", 0, 0.0, false},           {u"abc", 0, 0.0, false},     {u"0.50000000", 0, 0.5, false},
        {u"+3.25e2x", 3, 325.0, false}, {u"Yes", 0, 0.0, true},      {u"Y", 0, 0.0, true},
        {u"yes", 0, 0.0, false},        {u"No", 0, 0.0, false},      {u"99999999999", 2147483647, 99999999999.0, false},
    };
    MemoryIniFile ini(bytesOf(""));
    for (const TypedCase& c : cases) {
        // Setting replaces the previous value, unlike parsing, where the first occurrence of a key
        // wins.
        ini.setString(u"S", u"k", c.value);
        EXPECT_EQ(ini.getInt(u"S", u"k"), c.asInt) << wstringToUtf8(c.value);
        EXPECT_DOUBLE_EQ(ini.getDouble(u"S", u"k"), c.asDouble) << wstringToUtf8(c.value);
        EXPECT_EQ(ini.getBool(u"S", u"k"), c.asBool) << wstringToUtf8(c.value);
    }
}

TEST(MemoryIniFile, TypedSettersWriteFixedForms) {
    MemoryIniFile ini(bytesOf(""));
    // Doubles are written with eight decimals, so 0.5 becomes 0.50000000.
    ini.setDouble(u"S", u"d", 0.5);
    ini.setInt(u"S", u"i", -42);
    ini.setBool(u"S", u"t", true);
    ini.setBool(u"S", u"f", false);
    EXPECT_EQ(ini.getString(u"S", u"d"), u"0.50000000");
    EXPECT_DOUBLE_EQ(ini.getDouble(u"S", u"d"), 0.5);
    EXPECT_EQ(ini.getString(u"S", u"i"), u"-42");
    EXPECT_EQ(ini.getString(u"S", u"t"), u"Yes");
    EXPECT_EQ(ini.getString(u"S", u"f"), u"No");
    ini.removeKey(u"S", u"i");
    EXPECT_FALSE(ini.hasKey(u"S", u"i"));
}

TEST(MemoryIniFile, MissingKeyIsFatal) {
    std::string output;
    EXPECT_EQ(runFatal([] { MemoryIniFile(bytesOf("[Qel]\na=1\n")).getInt(u"Qel", u"debugCode"); }, output), 255);
    EXPECT_NE(output.find("Key 'debugCode' could not be found in section 'Qel'."), std::string::npos) << output;
}

// Sections and keys stand in the map's sorted order, not the order in which they are set. The
// unnamed section is written as "[]", which reads back as the empty name.
const char kGolden[] =
    "\xEF\xBB\xBF"
    "[]\r\nloose=1\r\n\r\n"
    "[Qel]\r\nbTickWhilePaused=No\r\ndebugLevel=0\r\nscale=0.50000000\r\n\r\n";

TEST(MemoryIniFile, WritesReadsAndWritesAgainByteForByte) {
    FileEngine fx;
    // Sends the lookup to the disk, where settings.ini does not exist yet; that gives an empty
    // object, not an error.
    fx.files->bForceDisk = true;
    MemoryIniFile first(u"settings.ini");
    EXPECT_TRUE(first.sections.empty());
    first.setString(u"", u"loose", u"1");
    first.setInt(u"Qel", u"debugLevel", 0);
    first.setBool(u"Qel", u"bTickWhilePaused", false);
    first.setDouble(u"Qel", u"scale", 0.5);
    first.save();
    EXPECT_EQ(testsupport::readFileText("settings.ini"), std::string(kGolden));

    MemoryIniFile second(u"settings.ini");
    EXPECT_EQ(second.getString(u"", u"loose"), u"1");
    EXPECT_DOUBLE_EQ(second.getDouble(u"Qel", u"scale"), 0.5);
    // Saving goes to whatever fileName holds at that moment, so this writes a second file and
    // leaves the first for comparison.
    second.fileName = u"again.ini";
    second.save();
    EXPECT_EQ(testsupport::readFileText("again.ini"), std::string(kGolden));
}

TEST(MemoryIniFile, LookupCreatesAnEmptySectionWrittenAsABareHeader) {
    MemoryIniFile ini(bytesOf(""));
    // Asking for a key inserts its section, so even a query changes what is written. Parsing this
    // output again would drop the section, since a bare header creates nothing.
    EXPECT_FALSE(ini.hasKey(u"Empty", u"anything"));
    EXPECT_EQ(ini.toFileBytes(), "\xEF\xBB\xBF[Empty]\r\n\r\n");
}

TEST(MemoryIniFile, LongEntriesAreWrittenAsTheyAreAndLineBreaksAreLeftOut) {
    MemoryIniFile ini(bytesOf(""));
    const std::u16string longValue(5000, u'v');
    ini.setString(u"Qel", u"long", longValue);
    ini.setString(u"Qel", u"next", u"1");
    // Written as it is, this value would end its line early and "[Other]" would be read back as a
    // header. The whole entry is left out, so neither "broken" nor "Other" appears below.
    ini.setString(u"Qel", u"broken", u"a\r\n[Other]");
    MemoryIniFile again(bytesOf(ini.toFileBytes()));
    EXPECT_EQ(again.sections, (Sections{{u"Qel", {{u"long", longValue}, {u"next", u"1"}}}}));
}

TEST(MemoryIniFile, FailedSaveKeepsTheOldFile) {
    FileEngine fx;
    MemoryIniFile ini(bytesOf("[S]\nk=old\n"));
    // An object built from bytes has no file yet; the name must be set before saving.
    ini.fileName = u"user.ini";
    ini.save();
    std::string before = testsupport::readFileText("user.ini");
    ini.setString(u"S", u"k", u"new");
    platform::setAtomicWriteFault(platform::AtomicWriteFault::AfterPartialWrite);
    ini.save();
    platform::setAtomicWriteFault(platform::AtomicWriteFault::None);
    EXPECT_EQ(testsupport::readFileText("user.ini"), before);
    ini.fileName = u"no/such/folder/user.ini";
    ini.save();  // reports nothing to the caller
}

}  // namespace
