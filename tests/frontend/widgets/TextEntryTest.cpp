// Text and code entry: the allowed characters, the length limit, backspace, typing only under the pointer,
// the blinking cursor, the creator's string and the configuration's code field, and the code's grouping.
#include <gtest/gtest.h>

#include <string>

#include "frontend/MenuFixture.h"
#include "frontend/widgets/CodeEntry.h"
#include "frontend/widgets/TextEntry.h"

namespace {


// Starts with the pointer at the origin, where the tests place their entry, so typing reaches it
// until a test moves the pointer away.
class EntryTest : public frontendtest::MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        pointAt(0, 0);
        frame();
    }
    // Types the characters one a frame.
    void type(const std::u16string& characters) {
        for (char16_t c : characters) {
            fe.input.typedChar = c;
            frame();
        }
        // Cleared at the end, or each later frame would type the last character again.
        fe.input.typedChar = 0;
    }
};

// From ! to ~ there are 94 characters. Leaving out the tilde makes 93, the backtick's place is
// taken by an apostrophe, and the space at the end brings it back to 94.
TEST(TextEntry, TheAllowedSetIsPrintableAsciiWithoutBacktickAndTildeThenTheSpace) {
    const std::u16string allowed = TextEntry::defaultAllowed();
    EXPECT_EQ(allowed.size(), 94u);
    EXPECT_EQ(allowed.front(), u'!');
    EXPECT_EQ(allowed.back(), u' ');
    EXPECT_EQ(allowed[size_t(u'`' - u'!')], u'\'') << "a second apostrophe where the backtick would be";
    EXPECT_EQ(allowed.find(u'`'), std::u16string::npos);
    EXPECT_EQ(allowed.find(u'~'), std::u16string::npos);
    EXPECT_NE(allowed.find(u'}'), std::u16string::npos);
}

// A dash follows each complete group of four at once, unless the text is already at its limit.
TEST(CodeEntry, TypedCodesAreRegroupedInFours) {
    struct Case {
        const char16_t* text;
        const char16_t* grouped;
    };
    const Case cases[] = {
        {u"", u""},
        {u"acd", u"acd"},
        {u"acde", u"acde-"},
        {u"acde-f", u"acde-f"},
        {u"acdef", u"acde-f"},
        {u"acd-ef", u"acde-f"},                             // dashes go wherever they were
        {u"acdeB", u"acde-"},                               // characters outside the alphabet go too
        {u"acdefghjklmnpqr", u"acde-fghj-klmn-pqr"},
        {u"acdefghjklmnpqrs", u"acde-fghj-klmn-pqrs"},      // 19 characters: full, no trailing dash
        {u"acde-fghj-klmn-pqrs", u"acde-fghj-klmn-pqrs"},
        {u"12345678", u"1234-5678-"},
    };
    // The limit of 19 is four groups of four characters plus the three dashes between them.
    for (const Case& c : cases) EXPECT_EQ(CodeEntry::regroup(c.text, CodeEntry::kAlphabet, 19), c.grouped);
    EXPECT_EQ(std::u16string(CodeEntry::kAlphabet).size(), 32u);
}

TEST_F(EntryTest, TypingUnderThePointerEditsTheTextAndTheCreatorsString) {
    std::u16string name = u"Al";
    auto* entry = new TextEntry(0, 0, 0, &name, 6, u"Name", u"");
    menu->addItem(entry);
    EXPECT_EQ(entry->text, u"Al");
    // Of the five characters typed, i, c and e are taken, turning Al into Alice.
    type(u"i`~ce");  // the backtick and the tilde are not taken
    EXPECT_EQ(entry->text, u"Alice");
    EXPECT_EQ(name, u"Alice");
    // Only the space still fits: it is the sixth character, and Bob is dropped.
    type(u" Bob");
    EXPECT_EQ(name, u"Alice ") << "six characters at most";
    type(u"\b\b");
    EXPECT_EQ(name, u"Alic");
    // Five backspaces for four characters, so the last one meets an empty text.
    type(u"\b\b\b\b\b");
    EXPECT_EQ(name, u"") << "backspace on an empty text does nothing";
    pointAt(0, 100);
    type(u"xyz");
    EXPECT_EQ(name, u"") << "the pointer has left the row";
    EXPECT_FALSE(entry->cursorVisible);
}

TEST_F(EntryTest, TheCursorBlinksFourTimesASecondOnTheScreensClock) {
    auto* entry = new TextEntry(0, 0, 0, nullptr, 10, u"Name", u"");
    menu->addItem(entry);
    struct Case {
        double time;
        bool visible;
    };
    // One blink lasts 0.25 seconds, shown in the first half and hidden in the second. 1.13 is 0.13
    // into its blink, just past the half at 0.125, so the cursor is hidden.
    for (const Case c : {Case{0.0, true}, Case{0.1, true}, Case{0.125, false}, Case{0.24, false}, Case{0.25, true},
                         Case{1.0, true}, Case{1.13, false}}) {
        entry->tick(c.time, 0);
        EXPECT_EQ(entry->cursorVisible, c.visible) << c.time;
    }
    entry->bDisabled = true;
    // At time 0 an enabled entry shows its cursor, so only the disabling can hide it here.
    entry->tick(0, 0);
    EXPECT_FALSE(entry->cursorVisible);
    type(u"abc");
    EXPECT_EQ(entry->text, u"") << "disabled";
}

TEST_F(EntryTest, TheCodeEntryGroupsWhatIsTypedAndWritesTheConfigurationField) {
    GameConfiguration& c = fe.global->gameConfiguration;
    // Set before the entry is made, because the entry takes its first text from this field.
    c.authorizationCode.assign(u"acde-");
    auto* entry = new CodeEntry(0, 0, 0, u"Code", u"");
    menu->addItem(entry);
    EXPECT_EQ(entry->pSkin->width, 384);
    EXPECT_EQ(entry->text, u"acde-");
    // Backspace must not regroup: that would put the dash straight back behind the four
    // characters, and nothing could be deleted past it.
    type(u"\b");
    EXPECT_EQ(c.authorizationCode.getText(), u"acde") << "backspace takes only the trailing dash";
    type(u"f");
    EXPECT_EQ(c.authorizationCode.getText(), u"acde-f") << "regrouped behind a new dash";
    type(u"GbiozX");
    EXPECT_EQ(entry->text, u"acde-f") << "upper case and the left-out letters are ignored";
    // Twelve more characters after the five already there make 17, one more than fit, so the t is
    // dropped.
    type(u"ghjklmnpqrst");
    EXPECT_EQ(entry->text, u"acde-fghj-klmn-pqrs");
    type(u"w");
    EXPECT_EQ(entry->text, u"acde-fghj-klmn-pqrs") << "19 characters: full";
    // The backspace makes room for one character, and the w replaces the s.
    type(u"\bw");
    EXPECT_EQ(entry->text, u"acde-fghj-klmn-pqrw");
    EXPECT_EQ(c.authorizationCode.getText(), entry->text);
    // The full code takes 19 one-byte characters, so its terminator sits at byte 19.
    EXPECT_EQ(c.authorizationCode.bytes[19], 0);
    frame();
    fe.stack().draw();
}

}  // namespace
