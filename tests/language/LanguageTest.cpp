/*
 * Covers the text tables and the choice of language: lookup by number and by key, the mask that
 * disables languages, reading direction, key names and the fatal errors for missing texts. Most
 * tests share a fixture that wires a Language and an input service into an engine object, call
 * setLanguage and read the result from both. The mask lives in the engine and is consulted by
 * setLanguage, so it is set first. Fatal errors end the process, so those tests run in a child and
 * examine what it wrote to its error output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelInput.h"
#include "language/Language.h"
#include "language/TextTable.h"
#include "support/TestSupport.h"

namespace {

using testsupport::readFileText;
using testsupport::runInChild;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// Test messages go to a narrow stream, so UTF-16 texts are converted before they are printed.
std::string utf8(const std::u16string& text) {
    return wstringToUtf8(text);
}

// An engine object holding just the input service and the language, as the engine wires them.
class LanguageTest : public testing::Test {
protected:
    LanguageTest() {
        engine.pQelInput = &input;
        engine.pLanguage = &language;
    }
    // Both pointers are cleared while the objects they point to still exist; the members are
    // destroyed after this body.
    ~LanguageTest() override {
        engine.pQelInput = nullptr;
        engine.pLanguage = nullptr;
    }

    std::u16string text(TextId id) const { return language.getText(id); }

    Qel engine;
    QelInput input;
    Language language;
};

TEST_F(LanguageTest, StartsWithoutALanguage) {
    EXPECT_EQ(language.currentLanguage, -1);
    EXPECT_EQ(language.bRTL, 0);
    EXPECT_EQ(language.getText(TextId::LANGUAGENAME), kEmptyText);
    // Key names stay empty until the first setLanguage, which builds them along with the texts.
    EXPECT_EQ(input.keyNames[1], u"");
}

struct SettingsRow {
    int language;
    const char16_t* name;
    const char16_t* isoCode;
    const char16_t* thousands;
    const char16_t* decimal;
    const char16_t* placeholder;
};

constexpr SettingsRow kSettings[] = {
    {0, u"English", u"en", u",", u".", u" "}, {1, u"Français", u"fr", u" ", u",", u""},
    {2, u"Deutsch", u"de", u" ", u".", u""},  {3, u"Italiano", u"it", u".", u",", u""},
    {4, u"Español", u"es", u".", u",", u""},
};

// The separators differ by language, so number formatting depends on them: a thousands group is
// split by a comma in English, a space in French and German, and a point in Italian and Spanish.
TEST_F(LanguageTest, EachLanguageHasItsSettings) {
    for (const SettingsRow& row : kSettings) {
        SCOPED_TRACE(row.language);
        language.setLanguage(row.language);
        EXPECT_EQ(language.currentLanguage, row.language);
        EXPECT_EQ(text(TextId::NULL_), u"");
        EXPECT_EQ(text(TextId::LANGUAGENAME), row.name);
        EXPECT_EQ(text(TextId::LANGUAGEISOCODE), row.isoCode);
        EXPECT_EQ(text(TextId::LANGUAGECODEPAGE), u"1252");
        EXPECT_EQ(text(TextId::LANGUAGEREADINGORDER), u"LTR");
        EXPECT_EQ(text(TextId::LANGUAGECOMPOSITECHARS), u"Yes");
        EXPECT_EQ(text(TextId::THOUSANDSEPARATOR), row.thousands);
        EXPECT_EQ(text(TextId::DECIMALSEPARATOR), row.decimal);
        EXPECT_EQ(text(TextId::PLACEHOLDER0), row.placeholder);
        EXPECT_EQ(language.bRTL, 0);
        // The row read directly is the same table.
        EXPECT_EQ(language.texts[row.language][static_cast<int>(TextId::LANGUAGEISOCODE)],
                  language.getText(TextId::LANGUAGEISOCODE));
    }
}

TEST_F(LanguageTest, LooksTextsUpByIdAndByKey) {
    language.setLanguage(1);
    EXPECT_EQ(language.getTextByString(u"LANGUAGEISOCODE", true), language.getText(TextId::LANGUAGEISOCODE));
    // The key names the physical position, the text what is printed on it: on a French keyboard
    // the Q position carries an A.
    EXPECT_EQ(language.getTextByString(u"DIK_Q", false), std::u16string(u"A"));
    EXPECT_EQ(language.getTextByString(u"TIP12", true), language.getText(TextId::TIP12));
    EXPECT_EQ(language.getTextByString(u"NULL", true), language.getText(TextId::NULL_));

    // Unknown keys: exact, case-sensitive match only; the empty text is the one constant of NULL.
    for (const char16_t* key : {u"tip1", u"", u"TIP0", u"TIP18", u"NULL_", u"TIP1 "})
        EXPECT_EQ(language.getTextByString(key, false), language.getText(TextId::NULL_));

    // hasString tells a known key from an unknown one, which the empty text cannot, because NULL
    // is a known key with an empty text.
    struct HasCase {
        const char16_t* key;
        bool known;
    };
    const HasCase cases[] = {{u"NULL", true},       {u"IOS_TIP17", true}, {u"TIPTREBBLECARRIAGE", true},
                             {u"IOS_TIP16", false}, {u"TIP0", false},     {u"TIP18", false},
                             {u"tip1", false},      {u"", false},         {u"NULL_", false}};
    for (const HasCase& c : cases) EXPECT_EQ(language.hasString(c.key), c.known) << utf8(c.key);
}

TEST_F(LanguageTest, NumbersOutsideTheTableReadAsEmpty) {
    language.setLanguage(0);
    // One past the last identifier and -1 are the two edges of the table; both give the shared
    // empty text instead of reading outside it.
    EXPECT_EQ(language.getText(textIdAt(TextId::USERDATANOTKEPT, 1)), kEmptyText);
    EXPECT_EQ(language.getText(static_cast<TextId>(-1)), kEmptyText);
    EXPECT_EQ(text(static_cast<TextId>(460)), u"");
}

struct MaskCase {
    const char16_t* mask;
    int requested;
    int current;
};

// Position n of the mask stands for language n, and an empty mask disables nothing. With 11011 a
// request for 2 meets the 0 and ends at English, while 3 is granted. English is the last resort
// even when 01111 disables it, and language 5 does not exist, however long the mask is.
constexpr MaskCase kMaskCases[] = {
    {u"", 7, 0},  {u"", -1, 0},     {u"", 4, 4},      {u"11011", 2, 0}, {u"11011", 3, 3}, {u"1", 1, 0},
    {u"1", 0, 0}, {u"01111", 0, 0}, {u"01111", 4, 4}, {u"1x111", 1, 0}, {u"11111", 5, 0}, {u"111111", 5, 0},
};

TEST_F(LanguageTest, FallsBackToEnglishForUnknownOrDisabledLanguages) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(utf8(c.mask) + " " + std::to_string(c.requested));
        // The mask is read when a language is chosen, so it has to be in place before the call.
        engine.languageMask = c.mask;
        language.setLanguage(c.requested);
        EXPECT_EQ(language.currentLanguage, c.current);
        EXPECT_EQ(language.getText(TextId::LANGUAGEISOCODE), language.texts[c.current][2]);
    }
}

struct EnabledCase {
    const char16_t* mask;
    int language;
    bool enabled;
};

// An empty mask answers true even for 99 and -1, so this check says nothing about whether a
// language exists; setLanguage handles that itself. With a mask, a position outside it or a
// character other than 1 counts as disabled.
constexpr EnabledCase kEnabledCases[] = {
    {u"", 0, true},       {u"", 4, true},        {u"", 99, true},      {u"", -1, true},
    {u"1", 0, true},      {u"1", 1, false},      {u"01111", 0, false}, {u"01111", 1, true},
    {u"11011", 2, false}, {u"11011", -1, false}, {u"1121", 2, false},  {u"11111", 5, false},
};

TEST_F(LanguageTest, MaskEnablesLanguagesByPosition) {
    for (const EnabledCase& c : kEnabledCases) {
        engine.languageMask = c.mask;
        EXPECT_EQ(language.isLanguageEnabled(c.language), c.enabled) << utf8(c.mask) << " " << c.language;
    }
}

TEST_F(LanguageTest, OnlyTheExactTextRTLReadsRightToLeft) {
    struct Case {
        const char16_t* order;
        int rtl;
    };
    const Case cases[] = {{u"RTL", 1}, {u"rtl", 0}, {u"RTL ", 0}, {u" RTL", 0}, {u"LTR", 0}, {u"", 0}};
    const int order = static_cast<int>(TextId::LANGUAGEREADINGORDER);
    for (const Case& c : cases) {
        // The entry is overwritten in this test's own Language object, and before setLanguage,
        // which derives bRTL from it.
        language.texts[2][order] = c.order;
        language.setLanguage(2);
        EXPECT_EQ(language.bRTL, c.rtl) << utf8(c.order);
    }
    // Leaving a right-to-left language has to clear the flag again, or English would be laid out
    // backwards.
    language.texts[2][order] = u"RTL";
    language.setLanguage(2);
    language.setLanguage(0);
    EXPECT_EQ(language.bRTL, 0);
}

TEST_F(LanguageTest, ASecondLanguageReplacesTextsAndKeyNames) {
    language.setLanguage(0);
    EXPECT_EQ(text(TextId::LANGUAGEISOCODE), u"en");
    EXPECT_EQ(input.keyNames[84], u"UNKNOWN-84");
    language.setLanguage(4);
    EXPECT_EQ(text(TextId::LANGUAGEISOCODE), u"es");
    EXPECT_EQ(input.keyNames[84], u"DESCONOCIDO-84");
}

// One row per language: what switching to it must show. A null text is not pinned for that language.
struct SwitchRow {
    int language;
    const char16_t* isoCode;
    const char16_t* upKey;
    const char16_t* spaceKey;
    const char16_t* confirm;
    // Gives the language's own table; the test only asks whether it is empty, to skip texts that
    // have not been written.
    TextTable (*texts)();
};

const SwitchRow kSwitchRows[] = {
    {0, u"en", u"\x05", u"Space", u"Are you sure?", englishTexts},
    {1, u"fr", u"HAUT", u"Espace", u"\u00CAtes-vous s\u00FBr\u00A0?", frenchTexts},
    {2, u"de", u"HOCH", u"Leertaste", u"Bist du sicher?", germanTexts},
    {3, u"it", u"SU", u"Spazio", u"Sei sicuro?", italianTexts},
    {4, u"es", u"FLECHA ARRIBA", u"Espacio", u"\u00BFEst\u00E1s seguro?", spanishTexts},
};

// Texts of several families that every written table gives in its own words.
constexpr TextId kSampleTexts[] = {TextId::COUNTRYNONE, TextId::COUNTRYDE, TextId::NEXT,
                                   TextId::QUIT,        TextId::PLAYERS,   TextId::TIP17};

// The up key is read both as a text and from the input service, so a switch that updated only one
// of the two would fail.
TEST_F(LanguageTest, SwitchingLanguagesChangesTextsAndKeyNamesTogether) {
    for (const SwitchRow& row : kSwitchRows) {
        SCOPED_TRACE(utf8(row.isoCode));
        language.setLanguage(row.language);
        EXPECT_EQ(text(TextId::LANGUAGEISOCODE), row.isoCode);
        EXPECT_EQ(text(TextId::DIK_UP), row.upKey);
        EXPECT_EQ(input.keyNames[0xC8], row.upKey);
        EXPECT_EQ(input.keyNames[0x39], row.spaceKey);
        if (row.confirm) {
            EXPECT_EQ(text(TextId::CONFIRM), row.confirm);
        }
        if (row.texts().empty()) continue;  // interface texts not written yet for this language
        for (TextId id : kSampleTexts) {
            const std::u16string key = textIdKey(static_cast<int>(id));
            const std::u16string shown = text(id);
            EXPECT_FALSE(shown.empty()) << utf8(key);
            EXPECT_NE(shown, key) << "a key stands in for the text";
            // A text equal to the English one would mean the language has not been given its own
            // wording. English is left out, as it would be compared with itself.
            if (row.language != kLanguageEnglish) {
                EXPECT_NE(shown, language.texts[kLanguageEnglish][static_cast<int>(id)]) << utf8(shown);
            }
        }
        // Only English draws icons in its captions; every language fills the level name in the same order.
        const std::u16string next = text(TextId::NEXT);
        EXPECT_EQ(next.find(u'\x0A') != std::u16string::npos, row.language == kLanguageEnglish) << utf8(next);
        // Filled with world 2 and level 1. The search for the 1 starts where the 2 was found, so a
        // text that puts the level before the world fails.
        const std::u16string level = format(text(TextId::LEVELX), 2, 1);
        const size_t world = level.find(u'2');
        EXPECT_TRUE(world != std::u16string::npos && level.find(u'1', world) != std::u16string::npos) << utf8(level);
    }
    language.setLanguage(kLanguageEnglish);
    EXPECT_EQ(text(TextId::NEXT), u"Next  \x0A");
    EXPECT_EQ(input.keyNames[0x39], u"Space");
}

// The fatal path in a child process, its message captured from the error output.
class LanguageFatalTest : public testing::Test {
protected:
    // Takes a plain function pointer, so the bodies capture nothing and build their own Language
    // inside the child. The error output goes through a file because the child's memory is not
    // visible to the parent.
    std::string runFatal(void (*body)()) {
        std::string errors = dir.file("stderr.txt");
        int status = runInChild([&] {
            // Keeps the fatal error from opening a message box that nobody would close during a
            // test run.
            ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
            ScopedEnv data("XDG_DATA_HOME", dir.path());
            if (!std::freopen(errors.c_str(), "w", stderr)) return;
            body();
        });
        // The fatal path ends the process with 255, so a body that simply returns does not pass.
        EXPECT_EQ(status, 255);
        return readFileText(errors);
    }

    TempDir dir;
};

// Two texts are missing but only the first is reported, as the check stops there. Language 3 comes
// before language 4 although 467 is the higher number, so the tables are checked language by
// language.
TEST_F(LanguageFatalTest, AMissingTextNamesTheIdentifierByItsEnglishText) {
    std::string output = runFatal([] {
        Language language;
        language.texts[3][467] = nullptr;
        language.texts[4][461] = nullptr;
        language.checkTexts();
    });
    // The parent needs a Language of its own to look up the English text, since the child's object
    // lived in another process.
    Language language;
    std::string expected = "String 467 ('" + utf8(language.texts[0][467]) + "') is missing from language 3.";
    EXPECT_NE(output.find(expected), std::string::npos) << output;
    EXPECT_NE(output.find("Language::Language"), std::string::npos) << output;
    EXPECT_EQ(output.find("String 461"), std::string::npos) << output;
}

// With the English text itself missing there is nothing to quote, so the message falls back to the
// key, here PLAYERS.
TEST_F(LanguageFatalTest, AMissingEnglishTextNamesTheIdentifierByItsKey) {
    std::string output = runFatal([] {
        Language language;
        language.texts[0][461] = nullptr;
        language.checkTexts();
    });
    EXPECT_NE(output.find("String 461 ('PLAYERS') is missing from language 0."), std::string::npos) << output;
}

// The second argument decides: with true an unknown key is fatal, with false the same key gives
// the empty text.
TEST_F(LanguageFatalTest, AnUnknownKeyThatMustExistIsFatal) {
    std::string output = runFatal([] {
        Language language;
        language.setLanguage(0);
        language.getTextByString(u"tip1", true);
    });
    EXPECT_NE(output.find("Unknown string identifier 'tip1'"), std::string::npos) << output;
    EXPECT_NE(output.find("Language::getTextByString"), std::string::npos) << output;
}

}  // namespace
