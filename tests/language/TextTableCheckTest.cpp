/*
 * Merges the two tables of a language into one array indexed by identifier number, noting
 * misplaced, repeated or null entries on the way, and then runs each rule over that array once per
 * language. Hand-written tables list the texts with special rights or duties, such as conversions,
 * icons or pictures; a text found in none of them falls under the strict general rule. English is
 * gathered beside the tested language because bullet counts and line widths are measured against
 * it. A language with two empty tables is skipped, and one with a single table is checked for that
 * part. The last tests look at English alone and pin its wording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/text/TextUtils.h"
#include "language/TextTable.h"

// Checks every built-in language table against the rules the game's readers depend on: each identifier
// has its text, only the code page 1252 repertoire and the icons where the font expects them, the same
// placeholders in every language, and the line structure of the bear's messages.

namespace {

struct LanguageSource {
    const char* name;
    TextTable (*keyNameTexts)();
    TextTable (*texts)();
};

// Indexed by language number, so the order must match the kLanguage constants. The array has
// kLanguageCount elements whatever is listed: a language added without a row here would get null
// pointers. The name also ends up in the test names, where GoogleTest accepts letters, digits and
// underscores.
const LanguageSource kLanguages[kLanguageCount] = {
    {"English", englishKeyNameTexts, englishTexts}, {"French", frenchKeyNameTexts, frenchTexts},
    {"German", germanKeyNameTexts, germanTexts},    {"Italian", italianKeyNameTexts, italianTexts},
    {"Spanish", spanishKeyNameTexts, spanishTexts},
};

// The key-name tables hold the identifiers below this one, the other tables this one and all above.
const int kFirstCountryText = static_cast<int>(TextId::COUNTRYNONE);

int number(TextId id) {
    return static_cast<int>(id);
}

// A number without a key is shown as such, for example "#460", so messages can name faulty entries
// too.
std::string keyOf(int id) {
    const char16_t* key = textIdKey(id);
    return key ? wstringToUtf8(key) : "#" + std::to_string(id);
}

std::string show(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x20 || c > 0xFF) {
            // A char16_t needs at most four hex digits, so six characters and the terminator fit.
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += wstringToUtf8(std::u16string(1, c));
        }
    }
    return out;
}

// One language's texts by identifier number, as the language object would fill its row.
struct LanguageTexts {
    // Null means that no entry has supplied a text for the number.
    std::array<const char16_t*, kTextSlotCount> slots{};
    bool hasKeyNames = false;
    bool hasTexts = false;
    // Collected instead of reported at once, because gather also runs for tests about other rules.
    // EveryIdentifierHasExactlyOneText reports them once per language.
    std::vector<std::string> problems;

    // Whether the table that holds this identifier has been written for the language.
    bool covers(int id) const { return id < kFirstCountryText ? hasKeyNames : hasTexts; }
    // A missing text reads as empty, so the other tests can go on without a null check. Code that
    // must tell the two apart looks at slots.
    std::u16string_view text(int id) const { return slots[id] ? slots[id] : u""; }
    std::u16string_view text(TextId id) const { return text(number(id)); }
};

// Copies one table into the slots. An entry whose number is no identifier is noted and dropped;
// with the other faults the text is still stored, so the remaining rules can be checked on it.
void gatherPart(LanguageTexts& out, TextTable table, bool keyNamePart) {
    for (const TextTableEntry& entry : table) {
        const int id = number(entry.id);
        // The range is tested first, as the number indexes the slots further down.
        if (id < 0 || id >= kTextSlotCount || !textIdKey(id)) {
            out.problems.push_back("entry for #" + std::to_string(id) + ", which is no identifier");
            continue;
        }
        // The two conditions must agree: number 198 belongs to the key-name table, number 199 to
        // the other.
        if ((id < kFirstCountryText) != keyNamePart)
            out.problems.push_back(keyOf(id) + " stands in the wrong one of the language's two tables");
        if (!entry.text) out.problems.push_back(keyOf(id) + " has a null text");
        // Looks at the slot before it is written, or every entry would count as its own duplicate.
        // Of two entries the later one stays.
        if (out.slots[id]) out.problems.push_back(keyOf(id) + " is listed twice");
        out.slots[id] = entry.text;
    }
}

// Both tables go into the same slots, which is how an identifier listed in both is noticed as a
// duplicate.
LanguageTexts gather(int language) {
    LanguageTexts out;
    const TextTable keyNames = kLanguages[language].keyNameTexts();
    const TextTable texts = kLanguages[language].texts();
    // An empty table counts as not written yet. The flag makes covers() false for its identifiers,
    // so they are left out instead of being reported as missing one by one.
    out.hasKeyNames = !keyNames.empty();
    out.hasTexts = !texts.empty();
    gatherPart(out, keyNames, true);
    gatherPart(out, texts, false);
    return out;
}

std::vector<std::u16string> splitBars(std::u16string_view text) {
    // Starts with one line, so an empty text gives one empty line and callers may use front()
    // freely. N bars give N + 1 lines: "a|%s||b" becomes "a", "%s", "" and "b".
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'|')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The printf conversions of a text, each written as it stands ("%s", "%.2lf"); "%%" is no conversion.
// A '%' that begins no valid conversion is returned as "<bad %>".
bool isDigitOrStar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'*';
}

// Walks each '%' through the printf grammar: flags, width, precision, length, conversion letter.
// "%.2lf" passes '.', '2' and 'l' and ends at 'f', so it is kept whole. A blank is a flag, so "50
// % des" holds the conversion "% d".
std::vector<std::u16string> placeholders(std::u16string_view text) {
    // Longer prefixes stand before the shorter ones they begin with. Were "h" tried first, "%hhd"
    // would stop at its second 'h', which is no conversion letter.
    static const std::u16string_view kLengths[] = {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"L", u"I", u"q"};
    std::vector<std::u16string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == u'%') {
            // Steps onto the second sign so that it cannot begin a conversion of its own.
            i = j;
            continue;
        }
        while (j < text.size() && std::u16string_view(u"-+ #0").find(text[j]) != std::u16string_view::npos) ++j;
        while (j < text.size() && isDigitOrStar(text[j])) ++j;
        if (j < text.size() && text[j] == u'.') {
            ++j;
            while (j < text.size() && isDigitOrStar(text[j])) ++j;
        }
        // At most one length is taken. At the end of the text j equals its size, where substr
        // still gives an empty view, so nothing matches.
        for (std::u16string_view length : kLengths) {
            if (text.substr(j, length.size()) == length) {
                j += length.size();
                break;
            }
        }
        if (j < text.size() && std::u16string_view(u"diouxXeEfgGcs").find(text[j]) != std::u16string_view::npos) {
            found.emplace_back(text.substr(i, j - i + 1));
            // Continues after the conversion letter. In the other branch i stays on the '%', so a
            // further '%' among the characters just looked at is still examined.
            i = j;
        } else {
            found.emplace_back(u"<bad %>");
        }
    }
    return found;
}

// The texts that readers format, their conversions in order and arguments that fill them.
struct FormattedText {
    TextId id;
    std::vector<std::u16string> conversions;
    // The lambdas capture nothing and so convert to this one pointer type, although each passes
    // arguments of other types and number to format.
    std::u16string (*fill)(std::u16string_view text);
};

// The conversions are compared as a list, so their order counts: a translation of
// ERRORMINVERSIONCLIENT must name the "%s" before the "%.2lf", as the arguments are passed in that
// order.
const FormattedText kFormattedTexts[] = {
    {TextId::HELLO, {u"%s"}, [](std::u16string_view t) { return format(t, u"Ann"); }},
    {TextId::ERRORREPORTUPLOADING, {u"%s"}, [](std::u16string_view t) { return format(t, u"12,345"); }},
    {TextId::NEWWORLDTEXT, {u"%s"}, [](std::u16string_view t) { return format(t, u"World"); }},
    {TextId::IOS_NEWWORLDTEXT, {u"%s"}, [](std::u16string_view t) { return format(t, u"World"); }},
    {TextId::STREAKX, {u"%d"}, [](std::u16string_view t) { return format(t, 15); }},
    {TextId::LEVELX, {u"%d", u"%d"}, [](std::u16string_view t) { return format(t, 2, 1); }},
    {TextId::FAILEDWITHCODE, {u"%d"}, [](std::u16string_view t) { return format(t, 404); }},
    {TextId::ERRORMINVERSIONCLIENT, {u"%s", u"%.2lf"}, [](std::u16string_view t) { return format(t, u"1.5", 1.25); }},
    {TextId::ERRORMINVERSIONSERVER, {u"%s", u"%.2lf"}, [](std::u16string_view t) { return format(t, u"1.5", 1.25); }},
    {TextId::CONNECTEDTO, {u"%s"}, [](std::u16string_view t) { return format(t, u"host"); }},
    {TextId::DISCONNECTEDFROM, {u"%s"}, [](std::u16string_view t) { return format(t, u"host"); }},
    {TextId::PLAYERJOINED, {u"%s"}, [](std::u16string_view t) { return format(t, u"Ann"); }},
    {TextId::PLAYERLEFT, {u"%s"}, [](std::u16string_view t) { return format(t, u"Ann"); }},
    {TextId::IOS_VTLEGAL2, {u"%s", u"%s"}, [](std::u16string_view t) { return format(t, u"One", u"Two"); }},
    {TextId::USERDATANOTKEPT, {u"%s", u"%s"},
     [](std::u16string_view t) { return format(t, u"/home/ann/.local/share", u"Permission denied"); }},
};

// Null means the text is shown as written and must hold no conversion.
const FormattedText* findFormatted(int id) {
    for (const FormattedText& f : kFormattedTexts)
        if (number(f.id) == id) return &f;
    return nullptr;
}

// Icon code points and the texts that may hold them; any other code point below U+0020 is a fault.
struct AllowedIcon {
    int language;
    TextId id;
    char16_t icon;
};

// An entry permits an icon in one text of one language and does not demand it. All but the last
// are for English, so code 9 in a French BACK fails. The icons that English captions must hold are
// pinned in kQuotedEnglish.
const AllowedIcon kAllowedIcons[] = {
    {kLanguageEnglish, TextId::BACK, 9},      {kLanguageEnglish, TextId::NEXT, 10},
    {kLanguageEnglish, TextId::CANCEL, 2},    {kLanguageEnglish, TextId::HELP, 13},
    {kLanguageEnglish, TextId::QUIT, 2},      {kLanguageEnglish, TextId::DIK_LEFT, 3},
    {kLanguageEnglish, TextId::DIK_RIGHT, 4}, {kLanguageEnglish, TextId::DIK_UP, 5},
    {kLanguageEnglish, TextId::DIK_DOWN, 6},  {kLanguageGerman, TextId::DIK_NUMLOCK, 9},
};

// Help pages: body, how many picture lines ("~") it has and whether its instruction lines carry bullets.
struct HelpPage {
    TextId body;
    int pictures;
    bool bulleted;
};

// The picture count is exact, so TIPTWINTRACKS must have none. A body missing here would lose its
// right to bullets, and its '|' would be reported as a line break in a one-line text.
const HelpPage kHelpPages[] = {
    {TextId::TIPHOWTOPLAY, 1, true},          {TextId::TIPHOWTOPLAYTOUCH, 1, true},
    {TextId::IOS_TIPHOWTOPLAYTOUCH, 1, true}, {TextId::TIPCHAINREACTION, 1, false},
    {TextId::TIPBONUSSLOW, 1, false},         {TextId::TIPBONUSSTOP, 1, false},
    {TextId::TIPBONUSREVERSE, 1, false},      {TextId::TIPBONUSWILDCARD, 1, false},
    {TextId::TIPBONUSSPEEDSHOT, 1, false},    {TextId::TIPBONUSFIREBALL, 1, false},
    {TextId::TIPBONUSCOLORBOMB, 1, false},    {TextId::TIPDOUBLECARRIAGE, 1, false},
    {TextId::TIPTREBBLECARRIAGE, 1, false},   {TextId::TIPLAUNCHERSPOTS, 1, false},
    {TextId::IOS_TIPLAUNCHERSPOTS, 1, false}, {TextId::TIPTWINTRACKS, 0, false},
};

// Also decides who may hold the bullet character: a null result makes code 1 a fault.
const HelpPage* findHelpPage(int id) {
    for (const HelpPage& page : kHelpPages)
        if (number(page.body) == id) return &page;
    return nullptr;
}

// Tips: TIP1 to TIP17 and the touch variant of the last.
std::vector<int> tipIds() {
    std::vector<int> ids;
    // Offsets 0 to 16 from TIP1 give the numbers 729 to 745. IOS_TIP17 lies outside that run and
    // is added by itself.
    for (int n = 0; n < 17; ++n) ids.push_back(number(textIdAt(TextId::TIP1, n)));
    ids.push_back(number(TextId::IOS_TIP17));
    return ids;
}

// Every text the bear shows in its bubble, split at "|": the help pages, the tips, the new-world message.
std::vector<int> bubbleTextIds() {
    // A text added to the bubble must be reachable from here, or its line breaks fail
    // OnlyTheBearsMessagesBreakLines and its widths go unchecked.
    std::vector<int> ids = tipIds();
    for (const HelpPage& page : kHelpPages) ids.push_back(number(page.body));
    ids.push_back(number(TextId::NEWWORLDTEXT));
    ids.push_back(number(TextId::IOS_NEWWORLDTEXT));
    return ids;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The bubble grows with its widest line and the screen is 800 units wide: longer lines run off it.
constexpr size_t kLongestBubbleLine = 52;
constexpr size_t kMostBubbleTextLines = 9;

// The parameter is the language number. GoogleTest builds a new fixture for each test, so the
// tables are gathered afresh and no test sees changes made by another.
class TextTableCheck : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        language = GetParam();
        texts = gather(language);
        english = gather(kLanguageEnglish);
        // Skips only when both parts are missing. With one part present the tests run, and
        // forEachText keeps to that part.
        if (!texts.hasKeyNames && !texts.hasTexts)
            GTEST_SKIP() << kLanguages[language].name << " has no texts yet; its tables are empty";
    }

    void TearDown() override {
        // TearDown runs after a skip too, but then both flags are false and nothing is printed.
        if (texts.hasKeyNames != texts.hasTexts)
            std::printf("note: %s checked without its %s, which are not written yet\n", kLanguages[language].name,
                        texts.hasKeyNames ? "country, interface and story texts" : "key names");
    }

    // Calls check(id, text) for every identifier of the tables this language has.
    template <typename Check>
    void forEachText(Check check) const {
        // Goes over the keys and not over the slots, so unused numbers are never reported as
        // missing.
        for (const TextIdKey& entry : kTextIdKeys) {
            const int id = number(entry.id);
            if (texts.covers(id)) check(id, texts.text(id));
        }
    }

    std::string where(int id) const { return std::string(kLanguages[language].name) + " " + keyOf(id); }

    int language = 0;
    LanguageTexts texts;
    LanguageTexts english;
};

TEST_P(TextTableCheck, EveryIdentifierHasExactlyOneText) {
    // The faults noted while gathering come first; the loop after them finds the identifiers that
    // no entry mentions.
    for (const std::string& problem : texts.problems) ADD_FAILURE() << kLanguages[language].name << ": " << problem;
    forEachText(
        [&](int id, std::u16string_view) { EXPECT_NE(texts.slots[id], nullptr) << where(id) << " is missing"; });
}

TEST_P(TextTableCheck, OnlyTheRequiredTextsAreEmpty) {
    const std::set<int> emptyEverywhere = {number(TextId::NULL_), number(TextId::DIK_NONE)};
    forEachText([&](int id, std::u16string_view text) {
        // A missing text would read as empty and be reported a second time here.
        if (!texts.slots[id]) return;
        // Three identifiers are special: two are empty in each language, and PLACEHOLDER0 is a
        // single blank in English and empty elsewhere. An empty text for any other identifier is a
        // fault.
        if (emptyEverywhere.count(id))
            EXPECT_TRUE(text.empty()) << where(id) << " must be empty";
        else if (id == number(TextId::PLACEHOLDER0))
            EXPECT_EQ(text, language == kLanguageEnglish ? u" " : u"") << where(id);
        else
            EXPECT_FALSE(text.empty()) << where(id) << " is empty";
    });
}

TEST_P(TextTableCheck, CharactersStayInTheFontRepertoire) {
    forEachText([&](int id, std::u16string_view text) {
        for (char16_t c : text) {
            // Printable ASCII and the upper half of Latin-1 pass. The range 0x7F to 0x9F does not,
            // nor do characters that code page 1252 keeps there, such as U+20AC or U+2019.
            if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) continue;
            if (c == 1 && findHelpPage(id)) continue;  // the bullet: its place is checked with the help pages
            // Text, icon and language must all match one entry; an icon allowed in a different
            // caption does not help.
            const bool allowed = std::any_of(
                std::begin(kAllowedIcons), std::end(kAllowedIcons),
                [&](const AllowedIcon& a) { return number(a.id) == id && a.icon == c && a.language == language; });
            EXPECT_TRUE(allowed) << where(id) << " holds U+" << std::hex << static_cast<int>(c) << std::dec << " in \""
                                 << show(text) << "\"";
        }
    });
}

TEST_P(TextTableCheck, PlaceholdersMatchWhatTheReadersPass) {
    forEachText([&](int id, std::u16string_view text) {
        const FormattedText* formatted = findFormatted(id);
        if (formatted) {
            EXPECT_EQ(placeholders(text), formatted->conversions) << where(id) << ": \"" << show(text) << "\"";
            // Formats with sample arguments of the types listed for this text, so the conversions
            // are also run through format itself. The result "<XXX>" counts as failure.
            const std::u16string filled = formatted->fill(text);
            EXPECT_NE(filled, u"<XXX>") << where(id) << " does not format";
            // The rule below is for texts that are shown unformatted.
            return;
        }
        // Shown as written: a plain percent sign is fine (the award thresholds), a conversion is not.
        std::vector<std::u16string> conversions = placeholders(text);
        // Drops the marks for a '%' that starts nothing, so "100%" passes while "100%d" still
        // leaves a conversion behind.
        std::erase(conversions, u"<bad %>");
        EXPECT_TRUE(conversions.empty()) << where(id) << " is shown unformatted but holds a conversion: \""
                                         << show(text) << "\"";
    });
}

TEST_P(TextTableCheck, OnlyTheBearsMessagesBreakLines) {
    // Built once, before the loop over several hundred identifiers.
    const std::vector<int> bubble = bubbleTextIds();
    forEachText([&](int id, std::u16string_view text) {
        if (contains(bubble, id)) {
            const std::vector<std::u16string> lines = splitBars(text);
            // Allows ten lines, that is nine bars. Empty lines and picture lines count as well.
            EXPECT_LE(lines.size(), kMostBubbleTextLines + 1) << where(id) << " has too many lines for the bubble";
            for (const std::u16string& line : lines)
                EXPECT_LE(line.size(), kLongestBubbleLine) << where(id) << " line too wide: \"" << show(line) << "\"";
        } else {
            EXPECT_EQ(text.find(u'|'), std::u16string_view::npos)
                << where(id) << " is shown on one line and must hold no '|': \"" << show(text) << "\"";
        }
    });
}

// The bubble widens to its longest line and would run into the bear: a translation breaks its lines so that
// none is much wider than the widest English one.
constexpr size_t kBubbleSlackOverEnglish = 3;

// The limit is relative: if the widest English line had 40 characters, 43 would pass and 44 fail.
// It applies on top of the fixed limit of kLongestBubbleLine.
TEST_P(TextTableCheck, BubbleLinesAreNoWiderThanTheEnglishOnes) {
    // Needs the second table of both languages; without the English one there would be no width to
    // compare with.
    if (!texts.hasTexts || !english.hasTexts) return;
    size_t englishWidest = 0;
    for (int id : bubbleTextIds())
        for (const std::u16string& line : splitBars(english.text(id))) englishWidest = std::max(englishWidest, line.size());
    // A width of zero would turn the slack into the whole limit and blame each translated line.
    ASSERT_GT(englishWidest, 0u);
    for (int id : bubbleTextIds()) {
        for (const std::u16string& line : splitBars(texts.text(id)))
            EXPECT_LE(line.size(), englishWidest + kBubbleSlackOverEnglish)
                << where(id) << " line wider than English's widest (" << englishWidest << "): \"" << show(line) << "\"";
    }
}

// Runs of one-line texts drawn in a fixed place, and the most characters that place holds.
struct PlacedRun {
    TextId first;
    TextId last;
    size_t longest;
};

// Both ends belong to the run, and the limit counts characters, not drawn width. The first run
// covers the numbers 583 to 607.
const PlacedRun kPlacedRuns[] = {
    {TextId::INTRO11, TextId::WIN61, 52},         // story lines, centred on the screen
    {TextId::CREDITS1A, TextId::CREDITS45B, 30},  // credits columns, each on one half of the screen
};

TEST_P(TextTableCheck, StoryAndCreditsFitTheirPlace) {
    for (const PlacedRun& run : kPlacedRuns) {
        for (int id = number(run.first); id <= number(run.last); ++id) {
            // Numbers without a key inside a run are passed over, as are texts whose table is
            // still empty.
            if (!textIdKey(id) || !texts.covers(id)) continue;
            EXPECT_LE(texts.text(id).size(), run.longest) << where(id) << ": \"" << show(texts.text(id)) << "\"";
        }
    }
}

TEST_P(TextTableCheck, HelpPagesHaveTheirPictureAndBullets) {
    if (!texts.hasTexts) return;
    for (const HelpPage& page : kHelpPages) {
        const int id = number(page.body);
        const std::vector<std::u16string> lines = splitBars(texts.text(id));
        int pictures = 0;
        int bullets = 0;
        for (const std::u16string& line : lines) {
            // The comparison adds 1 for a line that is nothing but "~"; a "~" within other text is
            // not counted.
            pictures += line == u"~";
            if (!line.empty() && line[0] == 1) {
                ++bullets;
                // The shortest valid line has three characters: the bullet, a blank and one
                // character of text.
                EXPECT_TRUE(line.size() > 2 && line[1] == u' ') << where(id) << ": a bullet needs a blank and text";
            }
            // Counts from the second character, so a bullet at the start is not held against the
            // line. An empty line has no second character and starts at its end.
            EXPECT_EQ(std::count(line.begin() + (line.empty() ? 0 : 1), line.end(), u'\u0001'), 0)
                << where(id) << ": the bullet stands only at the start of a line";
        }
        EXPECT_EQ(pictures, page.pictures) << where(id) << " picture lines";
        if (page.bulleted) {
            // The number of bullets must equal the English one, so a long translated instruction
            // continues on a line without a bullet.
            const std::vector<std::u16string> englishLines = splitBars(english.text(id));
            const auto englishBullets = std::count_if(englishLines.begin(), englishLines.end(),
                                                      [](const std::u16string& l) { return !l.empty() && l[0] == 1; });
            EXPECT_GT(bullets, 0) << where(id) << " has no bulleted instruction line";
            EXPECT_EQ(bullets, englishBullets) << where(id) << " bullets differ from English";
        } else {
            EXPECT_EQ(bullets, 0) << where(id) << " has bullets";
        }
    }
    // TIPBONUSSTOP is the one page whose picture must come first; for the others just the number
    // of pictures is checked.
    EXPECT_EQ(splitBars(texts.text(TextId::TIPBONUSSTOP)).front(), u"~")
        << where(number(TextId::TIPBONUSSTOP)) << " starts with its picture";
}

TEST_P(TextTableCheck, TipsAndTheNewWorldMessageKeepTheirShape) {
    if (!texts.hasTexts) return;
    for (int id : tipIds()) {
        for (const std::u16string& line : splitBars(texts.text(id)))
            EXPECT_NE(line, u"~") << where(id) << ": a tip has no picture";
    }
    for (TextId id : {TextId::NEWWORLDTEXT, TextId::IOS_NEWWORLDTEXT}) {
        const std::vector<std::u16string> lines = splitBars(texts.text(id));
        ASSERT_GE(lines.size(), 3u) << where(number(id));
        EXPECT_EQ(lines[1], u"%s") << where(number(id)) << ": the world's name stands on a line of its own";
        EXPECT_EQ(lines[2], u"") << where(number(id)) << ": an empty line follows the world's name";
    }
}

// Makes one instance of each TEST_P per language number, named after the language so that a
// failure or a filter shows it directly.
INSTANTIATE_TEST_SUITE_P(AllLanguages, TextTableCheck, testing::Range(0, kLanguageCount),
                         [](const testing::TestParamInfo<int>& info) { return kLanguages[info.param].name; });

// English texts whose wording is fixed: the game's readers and the other languages' formats rely on them.
struct QuotedText {
    TextId id;
    std::u16string_view text;
};

// Compared character by character, including the icon codes and the two blanks beside them. A
// changed English wording has to be changed here too.
const QuotedText kQuotedEnglish[] = {
    {TextId::COUNTRYNONE, u"not specified"},
    {TextId::CONFIRM, u"Are you sure?"},
    {TextId::YES, u"Yes"},
    {TextId::NO, u"No"},
    {TextId::OK, u"OK"},
    {TextId::DONE, u"Done"},
    {TextId::APPLY, u"Apply"},
    {TextId::OFF, u"Off"},
    {TextId::ON, u"On"},
    {TextId::BACK, u"\u0009  Back"},
    {TextId::NEXT, u"Next  \u000A"},
    {TextId::CANCEL, u"\u0002  Cancel"},
    {TextId::FINISH, u"Finish"},
    {TextId::HELP, u"\u000D  Help"},
    {TextId::QUIT, u"\u0002  Quit"},
    {TextId::STARTINGDOTS, u"Starting..."},
    {TextId::CONNECTED, u"Connected."},
    {TextId::FAILED, u"Failed."},
    {TextId::SUCCESS, u"Success."},
    {TextId::DONEDOT, u"Done."},
    {TextId::STOP, u"Stop."},
    {TextId::HELLO, u"Hello, %s!"},
    {TextId::ERRORREPORTUPLOADING, u"Uploading error data (%s bytes)."},
    {TextId::NEWWORLDTEXT,
     u"Your train has reached:|%s||If you lose the game,|you can start from this station|by clicking on it."},
    {TextId::IOS_NEWWORLDTEXT,
     u"Your train has reached:|%s||If you lose the game,|you can start from this station|by tapping on it."},
    {TextId::STREAKX, u"streak x%d"},
    {TextId::LEVELX, u"Level %d-%d"},
    {TextId::FAILEDWITHCODE, u"Failed with status code: %d"},
    {TextId::ERRORMINVERSIONCLIENT, u"You need at least version %s of the game (you have %.2lf)."},
    {TextId::ERRORMINVERSIONSERVER, u"Server must be at least version %s of the game (it's %.2lf)."},
    {TextId::CONNECTEDTO, u"Connected to %s"},
    {TextId::DISCONNECTEDFROM, u"Disconnected from %s"},
    {TextId::PLAYERJOINED, u"Player '%s' joined."},
    {TextId::PLAYERLEFT, u"Player '%s' has left the game."},
    {TextId::CLICKTOCONTINUE, u"click to continue"},
    {TextId::IOS_CLICKTOCONTINUE, u"Tap to continue"},
};

// Non-fatal checks, so one run lists all the wordings that differ.
TEST(EnglishTexts, FixedWordingIsKept) {
    const LanguageTexts english = gather(kLanguageEnglish);
    for (const QuotedText& quoted : kQuotedEnglish)
        EXPECT_EQ(english.text(quoted.id), quoted.text)
            << keyOf(number(quoted.id)) << " reads \"" << show(english.text(quoted.id)) << "\"";
}

TEST(EnglishTexts, CaptionsThatOpenAScreenEndWithDots) {
    const LanguageTexts english = gather(kLanguageEnglish);
    for (TextId caption :
         {TextId::OPTIONSDOTS, TextId::CONTROLS2DOTS, TextId::NETWORKWIZARDDOTS, TextId::HIGHSCOREOPTIONSDOTS}) {
        const std::u16string_view text = english.text(caption);
        // More than three characters are required, so the caption is not dots alone and the start
        // position of the substring cannot wrap below zero.
        EXPECT_TRUE(text.size() > 3 && text.substr(text.size() - 3) == u"...") << keyOf(number(caption));
    }
}

TEST(EnglishTexts, TheStoryEndsInTheLastWorld) {
    const LanguageTexts english = gather(kLanguageEnglish);
    const std::u16string city(english.text(TextId::WORLD14));
    bool told = false;
    // One line that holds the name is enough, but the name must stand whole within that line: each
    // line is searched by itself, so a name broken over two would not be found.
    for (int id = number(TextId::INTRO11); id <= number(TextId::INTRO51); ++id)
        told = told || english.text(id).find(city) != std::u16string_view::npos;
    EXPECT_TRUE(told) << "the opening story names the last world, " << wstringToUtf8(city);
}

}  // namespace
