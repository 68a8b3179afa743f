/*
 * Checks the numbering of the text identifiers from both sides: the map a Language object builds
 * from key to number, and the kTextIdKeys table that textIdKey reads from number to key. Two
 * hand-written tables hold the expected values, kSpotChecks for numbers that must carry a given
 * key and kUnused for the gaps between them. Later tests walk the runs that other code indexes by
 * adding an offset to a first identifier, since one inserted or moved identifier would silently
 * shift such a run. The last test ties the keyboard name table to its run of identifiers.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "language/KeyboardKeyNames.h"
#include "language/Language.h"

namespace {

// Widens byte by byte without decoding, so it gives the right text only for ASCII keys.
std::u16string u16(const char* ascii) {
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

std::u16string keyOf(TextId id) {
    const char16_t* key = textIdKey(static_cast<int>(id));
    return key ? key : u"<none>";
}

// First and last identifier of every run, and the identifiers that other code computes from.
struct KeyNumber {
    const char* key;
    int number;
};

// Neighbours on both sides of a gap are listed where a shift would go unnoticed: WIN61 at 607 and
// RIMO at 620 pin the twelve numbers 608 to 619 between them.
constexpr KeyNumber kSpotChecks[] = {
    {"NULL", 0},
    {"LANGUAGENAME", 1},
    {"PLACEHOLDER0", 8},
    {"DIK_NONE", 9},
    {"DIK_UNKNOWN", 10},
    {"DIK_ESCAPE", 11},
    {"DIK_OEM_102", 94},
    {"DIK_MEDIASELECT", 154},
    {"DIK_JOYUP", 155},
    {"DIK_JOYRIGHT", 158},
    {"DIK_JOYBUTTON0", 159},
    {"DIK_JOYBUTTON31", 190},
    {"DIK_MOUSEUP", 191},
    {"DIK_MOUSEBUTTON3", 198},
    {"COUNTRYNONE", 199},
    {"COUNTRYAF", 200},
    {"COUNTRYNO", 361},
    {"COUNTRYZW", 439},
    {"CONFIRM", 440},
    {"STOP", 459},
    {"PLAYERS", 461},
    {"DELETEPLAYER", 466},
    {"STARTGAME", 467},
    {"WEBSITEHINT", 472},
    {"GAMEPLAY", 473},
    {"ENUMDETAIL0", 485},
    {"ENUMDETAIL1", 486},
    {"ENUMSOUNDQUALITY0", 505},
    {"ENUMSOUNDQUALITY2", 507},
    {"CHANGELANGUAGETEXT", 526},
    {"NETWORKWIZARD", 527},
    {"CHECKCONNECTION", 542},
    {"HIGHSCOREOPTIONSDOTS", 543},
    {"RESETSCORESHINT", 554},
    {"HELPTITLE", 555},
    {"ONLINEHELPHINT", 559},
    {"ERRORREPORTTITLE", 560},
    {"ERRORREPORTPLEASEWAIT", 567},
    {"ERRORSERVERISFULL", 568},
    {"INVITINGPLAYERS", 582},
    {"INTRO11", 583},
    {"WIN11", 595},
    {"WIN61", 607},
    {"RIMO", 620},
    {"CREDITS10A", 636},
    {"CREDITS45B", 672},
    {"WORLD0", 673},
    {"WORLD14", 687},
    {"PLAY", 688},
    {"NEWWORLDTEXT", 694},
    {"SHOWHELPMESSAGES", 696},
    {"NOAWARD", 704},
    {"BRONZEAWARD", 705},
    {"GOLDAWARD", 707},
    {"LEVELX", 727},
    {"TIP", 728},
    {"TIP1", 729},
    {"TIP17", 745},
    {"TIPHOWTOPLAYTITLE", 746},
    {"TIPTREBBLECARRIAGE", 768},
    {"TIPTWINTRACKS", 772},
    {"IOS_VTLEGAL1", 783},
    {"IOS_NONETWORK", 791},
    {"IOS_RATENOW", 793},
    {"IOS_PROGRESSLOST", 799},
    {"IOS_RIMO", 816},
    {"IOS_TIPLAUNCHERSPOTS", 824},
    {"USERDATANOTKEPT", 825},
};

// Numbers that are no identifier, as ranges.
struct Range {
    int first;
    int last;
};

// Both ends belong to the range. The sizes are 1, 12, 1, 10, 1 and 16, together 41 numbers.
constexpr Range kUnused[] = {{460, 460}, {608, 619}, {695, 695}, {773, 782}, {792, 792}, {800, 815}};

bool isUnused(int number) {
    for (const Range& range : kUnused) {
        if (number >= range.first && number <= range.last) return true;
    }
    return false;
}

TEST(TextIdTest, EveryKeyIsRegisteredWithItsNumber) {
    Language language;
    // The numbers 0 to 825 make 826 slots; less the 41 in kUnused, 785 keys remain. A new
    // identifier changes this count as well as the tables above.
    EXPECT_EQ(language.stringIdentifiers.size(), 785u);
    for (const KeyNumber& check : kSpotChecks) {
        SCOPED_TRACE(check.key);
        auto found = language.stringIdentifiers.find(u16(check.key));
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(found, language.stringIdentifiers.end());
        EXPECT_EQ(found->second, check.number);
        // The way back from number to key uses a different table than the lookup above, so both
        // must agree.
        EXPECT_EQ(keyOf(static_cast<TextId>(check.number)), u16(check.key));
    }
}

TEST(TextIdTest, OnlyTheUnusedNumbersLackAKey) {
    // Starting below zero lets number 0 pass the first comparison. Strictly rising numbers also
    // rule out two entries with the same identifier.
    int previous = -1;
    for (const TextIdKey& entry : kTextIdKeys) {
        EXPECT_GT(static_cast<int>(entry.id), previous);
        previous = static_cast<int>(entry.id);
    }
    // The last entry must fill the last slot, so the slot count cannot grow past the identifiers.
    EXPECT_EQ(previous, kTextSlotCount - 1);
    // Comparing the two conditions for equality catches both faults: a key at a number listed as
    // unused, and a used number that has lost its key.
    for (int number = 0; number < kTextSlotCount; ++number)
        EXPECT_EQ(textIdKey(number) == nullptr, isUnused(number)) << number;
}

TEST(TextIdTest, UnusedNumbersHoldTheEmptyTextInEveryLanguage) {
    Language language;
    for (int row = 0; row < kLanguageCount; ++row) {
        for (int number = 0; number < kTextSlotCount; ++number) {
            // Fatal for used and unused numbers alike, since the comparison below builds a string
            // from the pointer.
            ASSERT_NE(language.texts[row][number], nullptr) << row << " " << number;
            if (isUnused(number)) {
                EXPECT_EQ(std::u16string(language.texts[row][number]), u"") << row << " " << number;
            }
        }
    }
}

// Runs that readers index from their first identifier.
TEST(TextIdTest, ComputedRunsHoldTheirKeysInOrder) {
    for (int w = 0; w <= 14; ++w)
        EXPECT_EQ(keyOf(textIdAt(TextId::WORLD0, w)), u16(("WORLD" + std::to_string(w)).c_str()));
    const char* awards[] = {"BRONZEAWARD", "SILVERAWARD", "GOLDAWARD"};
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(keyOf(textIdAt(TextId::BRONZEAWARD, kind)), u16(awards[kind]));
    for (int d = 0; d < 2; ++d)
        EXPECT_EQ(keyOf(textIdAt(TextId::ENUMDETAIL0, d)), u16(("ENUMDETAIL" + std::to_string(d)).c_str()));
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(keyOf(textIdAt(TextId::ENUMSOUNDQUALITY0, q)), u16(("ENUMSOUNDQUALITY" + std::to_string(q)).c_str()));
    // COUNTRYNONE is 199, so offsets 1 to 240 reach 200 to 439. Each key there is "COUNTRY" and
    // two more characters, nine in all.
    for (int r = 1; r <= 240; ++r) {
        std::u16string key = keyOf(textIdAt(TextId::COUNTRYNONE, r));
        EXPECT_EQ(key.size(), 9u) << r;
        EXPECT_EQ(key.substr(0, 7), u"COUNTRY") << r;
    }
    // 199 + 162 = 361, the number kSpotChecks gives for COUNTRYNO.
    EXPECT_EQ(keyOf(textIdAt(TextId::COUNTRYNONE, 162)), u"COUNTRYNO");
    // One step past the run lands on 440, which shows that the country run has exactly 240 entries
    // after COUNTRYNONE.
    EXPECT_EQ(textIdAt(TextId::COUNTRYNONE, 241), TextId::CONFIRM);
    // This order is the order of the identifiers; joystick and mouse runs must both follow it, as
    // one offset k serves both.
    const char* directions[] = {"UP", "DOWN", "LEFT", "RIGHT"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(keyOf(textIdAt(TextId::DIK_JOYUP, k)), u16((std::string("DIK_JOY") + directions[k]).c_str()));
        EXPECT_EQ(keyOf(textIdAt(TextId::DIK_MOUSEUP, k)), u16((std::string("DIK_MOUSE") + directions[k]).c_str()));
    }
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ(keyOf(textIdAt(TextId::DIK_JOYBUTTON0, b)), u16(("DIK_JOYBUTTON" + std::to_string(b)).c_str()));
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(keyOf(textIdAt(TextId::DIK_MOUSEBUTTON0, b)), u16(("DIK_MOUSEBUTTON" + std::to_string(b)).c_str()));
}

TEST(TextIdTest, KeyboardIdentifiersCoverTheirRunInRisingCodeOrder) {
    // DIK_ESCAPE is 11 and DIK_MEDIASELECT 154, so the run has 154 - 11 + 1 = 144 entries. Fatal,
    // because index 143 is read below.
    ASSERT_EQ(std::size(kKeyboardKeyNames), 144u);
    int previousCode = 0;
    for (std::size_t i = 0; i < std::size(kKeyboardKeyNames); ++i) {
        EXPECT_EQ(kKeyboardKeyNames[i].id, textIdAt(TextId::DIK_ESCAPE, static_cast<int>(i)));
        // Codes may leave gaps but must rise, and the first must be above zero. The identifiers,
        // in contrast, follow each other without a gap.
        EXPECT_GT(kKeyboardKeyNames[i].code, previousCode);
        previousCode = kKeyboardKeyNames[i].code;
    }
    EXPECT_EQ(kKeyboardKeyNames[0].code, 0x01);
    EXPECT_EQ(kKeyboardKeyNames[143].id, TextId::DIK_MEDIASELECT);
    EXPECT_EQ(kKeyboardKeyNames[143].code, 0xED);
}

}  // namespace
