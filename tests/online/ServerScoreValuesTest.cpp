// The values a score record may carry to the game's web server: only what the game can send (its levels,
// its country codes, its form of version), and names the table shows; a name it would not show costs only
// its own entry, and rows with such values already in the table stay off the page.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RawHttpClient.h"
#include "RimoServer.h"
#include "ScoreRecord.h"
#include "ScoreStore.h"
#include "TestServer.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ProfileData.h"
#include "support/ScoreRecordFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace onlinetest;

// The server options and makeScoreRecord are both given this key, so a 400 in these tests comes
// from the value under test and not from a key that differs.
constexpr uint32_t kKey = 0x1234ABCD;

// The first test posts dozens of records in quick succession; a per-minute limit would answer some
// with 429 in place of the status the case expects.
ServerOptions unlimited() {
    return scoreUploadsUnlimited(kKey);
}

// Drops the status and returns the body alone, so a failed request shows up in the callers as rows
// missing from the page.
std::string tablePage(int port) {
    return bodyOf(roundTrip(port, "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
}

// Refused is a 400 for the whole record, with nothing stored. LeftOut is a 200 that stores the
// record's other entry but not the one with the bad name. Stored is a 200 with both entries in the
// table.
enum class Outcome { Refused, LeftOut, Stored };

}  // namespace

// Each case is checked twice: by the reply to its own upload, and by one table page fetched after
// all uploads. The second check shows that the rows agree with what the replies said.
TEST(ServerScoreValues, OnlyWhatTheGameCanSendIsStored) {
    struct Case {
        const char* what;
        // These two belong to the record and not to an entry, so a bad one refuses the plain entry
        // too. A bad level does the same, although it belongs to one entry.
        std::string version, country;
        testsupport::ScoreLine entry;  // its name follows "Case n "
        Outcome outcome;
    };
    // Limits are tried from both sides: level 83 is stored and 84 refused, U+FDD0 and U+FDEF are
    // left out while their neighbours U+FDCF and U+FDF0 are stored, and U+202E is left out while
    // U+202F is stored. A new rule needs such a pair, or a check that is too wide goes unnoticed.
    const Case cases[] = {
        {"level -5", "1.47", "DE", {"", -5, 500}, Outcome::Refused},
        {"level 84", "1.47", "DE", {"", 84, 500}, Outcome::Refused},
        {"the largest level and score", "1.47", "DE", {"", INT_MAX, INT_MAX}, Outcome::Refused},
        {"the last level and the largest score", "1.47", "DE", {"", 83, INT_MAX}, Outcome::Stored},
        {"level 0", "1.47", "DE", {"", 0, 500}, Outcome::Stored},
        {"country XX", "1.47", "XX", {"", 1, 500}, Outcome::Refused},
        {"country de", "1.47", "de", {"", 1, 500}, Outcome::Refused},
        {"country D", "1.47", "D", {"", 1, 500}, Outcome::Refused},
        {"no country text", "1.47", "", {"", 1, 500}, Outcome::Refused},
        {"country DEU", "1.47", "DEU", {"", 1, 500}, Outcome::Refused},
        {"no country", "1.47", "--", {"", 1, 500}, Outcome::Stored},
        {"the table's last country", "1.47", "ZW", {"", 1, 500}, Outcome::Stored},
        {"version 1.47a", "1.47a", "DE", {"", 1, 500}, Outcome::Refused},
        {"version 147", "147", "DE", {"", 1, 500}, Outcome::Refused},
        {"version .47", ".47", "DE", {"", 1, 500}, Outcome::Refused},
        {"version 1.", "1.", "DE", {"", 1, 500}, Outcome::Refused},
        {"version 1.4.7", "1.4.7", "DE", {"", 1, 500}, Outcome::Refused},
        {"version 1 47", "1 47", "DE", {"", 1, 500}, Outcome::Refused},
        {"version 12.0", "12.0", "DE", {"", 1, 500}, Outcome::Stored},
        {"C0 control U+0001", "1.47", "DE", {"\x01", 1, 500}, Outcome::LeftOut},
        {"tab", "1.47", "DE", {"a\tb", 1, 500}, Outcome::LeftOut},
        {"line feed", "1.47", "DE", {"a\nb", 1, 500}, Outcome::LeftOut},
        {"escape", "1.47", "DE", {"\x1B[31m", 1, 500}, Outcome::LeftOut},
        {"C0 control U+001F", "1.47", "DE", {"\x1F", 1, 500}, Outcome::LeftOut},
        {"C1 control U+0080", "1.47", "DE", {"\xC2\x80", 1, 500}, Outcome::LeftOut},
        {"C1 control U+0085", "1.47", "DE", {"\xC2\x85", 1, 500}, Outcome::LeftOut},
        {"C1 control U+009F", "1.47", "DE", {"\xC2\x9F", 1, 500}, Outcome::LeftOut},
        {"delete", "1.47", "DE", {"\x7F", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+FFFE", "1.47", "DE", {"\xEF\xBF\xBE", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+FFFF", "1.47", "DE", {"\xEF\xBF\xBF", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+1FFFE", "1.47", "DE", {"\xF0\x9F\xBF\xBE", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+10FFFF as a pair", "1.47", "DE", {"\xED\xAF\xBF\xED\xBF\xBF", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+FDD0", "1.47", "DE", {"\xEF\xB7\x90", 1, 500}, Outcome::LeftOut},
        {"noncharacter U+FDEF", "1.47", "DE", {"\xEF\xB7\xAF", 1, 500}, Outcome::LeftOut},
        {"embedding U+202A", "1.47", "DE", {"\xE2\x80\xAA", 1, 500}, Outcome::LeftOut},
        {"override U+202E", "1.47", "DE", {"\xE2\x80\xAE", 1, 500}, Outcome::LeftOut},
        {"isolate U+2066", "1.47", "DE", {"\xE2\x81\xA6", 1, 500}, Outcome::LeftOut},
        {"isolate end U+2069", "1.47", "DE", {"\xE2\x81\xA9", 1, 500}, Outcome::LeftOut},
        {"left-to-right mark U+200E", "1.47", "DE", {"\xE2\x80\x8E", 1, 500}, Outcome::Stored},
        {"right-to-left mark U+200F", "1.47", "DE", {"\xE2\x80\x8F", 1, 500}, Outcome::Stored},
        {"Arabic letter mark U+061C", "1.47", "DE", {"\xD8\x9C", 1, 500}, Outcome::Stored},
        {"no-break space U+00A0", "1.47", "DE", {"\xC2\xA0", 1, 500}, Outcome::Stored},
        {"U+FDCF", "1.47", "DE", {"\xEF\xB7\x8F", 1, 500}, Outcome::Stored},
        {"U+FDF0", "1.47", "DE", {"\xEF\xB7\xB0", 1, 500}, Outcome::Stored},
        {"U+202F", "1.47", "DE", {"\xE2\x80\xAF", 1, 500}, Outcome::Stored},
        {"U+FFFD", "1.47", "DE", {"\xEF\xBF\xBD", 1, 500}, Outcome::Stored},
        {"a bar", "1.47", "DE", {"|", 1, 500}, Outcome::Stored},
    };
    TestServer running(unlimited());
    ASSERT_GT(running.port, 0);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        testsupport::ScoreLine entry = c.entry;
        // The number makes each row findable on the page the cases share. It also puts the tried
        // character after ordinary text: the tab case is sent as "Case 20 a", a tab, then "b".
        entry.name = "Case " + std::to_string(n) + " " + entry.name;
        // A plain entry beside the case's: refused with it, or stored.
        const std::vector<testsupport::ScoreLine> lines = {{"Plain " + std::to_string(n), 1, 100}, entry};
        // The case number doubles as the installation, so no two cases upload as the same one.
        const std::string record =
            testsupport::makeScoreRecord(kKey, lines, uint32_t(n), "Vivadevi", c.version, c.country);
        const std::string reply = roundTrip(
            running.port,
            formPost("/rimo/highscoreupload.php", "b0und", formBody("b0und", {{"HSTfile", "Vivadevi.hst", record}})));
        const std::string body = bodyOf(reply);
        // No reply text is compared for a refusal; that the plain entry was dropped as well is
        // checked on the page below.
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(statusOf(reply), 400) << c.what << ": " << body;
            continue;
        }
        EXPECT_EQ(statusOf(reply), 200) << c.what << ": " << body;
        // The expectation above does not end the test, so this skips the text comparison for a
        // reply already reported as wrong and goes on to the next case.
        if (statusOf(reply) != 200) continue;
        // The reply as the game reads it: text, shown line by line.
        std::vector<std::string> shown;
        for (const std::u16string& line : splitLines(utf8ToWString(body))) shown.push_back(wstringToUtf8(line));
        std::vector<std::string> expected = {"Thank you! Your scores have reached the server."};
        // The plain entry counts as one and a stored case entry makes it two. A left-out entry
        // keeps the count at one and adds the third line; comparing the whole list also catches a
        // line too many.
        expected.push_back(std::string("New entries on the worldwide table: ") +
                           (c.outcome == Outcome::Stored ? "2" : "1"));
        if (c.outcome == Outcome::LeftOut) expected.push_back("Entries left out for characters in their names: 1");
        EXPECT_EQ(shown, expected) << c.what;
    }

    // Fetched after the last upload, so a row that a later upload pushed out or replaced would be
    // missed here.
    const std::string page = tablePage(running.port);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Outcome outcome = cases[n].outcome;
        const std::string plain = "<td>Plain " + std::to_string(n) + "</td>";
        // The closing space keeps "Case 1 " from matching "Case 19 ". The cell's end is left out
        // because the tried characters follow, and the page may write them in another form.
        const std::string entry = "<td>Case " + std::to_string(n) + " ";
        EXPECT_EQ(page.find(plain) != std::string::npos, outcome != Outcome::Refused) << cases[n].what;
        EXPECT_EQ(page.find(entry) != std::string::npos, outcome == Outcome::Stored) << cases[n].what;
    }
}

TEST(ServerScoreValues, RowsAlreadyStoredWithValuesTheGameCannotSendAreNotShown) {
    // Declared before the server, so the folder is removed after the server has stopped using it.
    testsupport::TempDir data;
    {
        // Rows as a server that took any value would have stored them.
        ScoreStore store;
        std::string reason;
        // The same file name under the same folder that the server is given below. The inner scope
        // destroys the store before that server starts.
        ASSERT_TRUE(store.open(data.path() + "/scores.sqlite", 100, reason)) << reason;
        struct Row {
            const char* name;
            const char* country;
            int32_t level;
            int32_t score;
        };
        // The four bad rows outscore both good ones, so counting a hidden row would push "Shown"
        // below place 1. "Nobody's" has the last level and no country, which must still be shown.
        // The string with the override is split because "e" is a hex digit and would otherwise be
        // read as part of the escape before it.
        const Row rows[] = {
            {"Negative level", "DE", -5, 900000},
            {"Huge level", "DE", INT_MAX, INT_MAX},
            {"Odd country", "XX", 3, 800000},
            {"Reversed \xE2\x80\xAE"
             "elbat",
             "DE", 3, 700000},
            {"Shown", "DE", 3, 600},
            {"Nobody's", "--", 83, 500},
        };
        for (const Row& row : rows) {
            // A fresh record for each row, with its first entry alone filled in, so nothing
            // carries over from the row before.
            ScoreRecord record;
            record.country = row.country;
            record.entries[0] = {row.name, row.level, row.score, 1800000000, true};
            int32_t added = 0;
            // The store itself must take the bad values: were one turned away here, its absence
            // from the page would prove nothing.
            ASSERT_EQ(store.store(record, 1800000100, added), ScoreStore::Result::Stored) << row.name;
        }
    }
    ServerOptions options = unlimited();
    options.dataFolder = data.path();
    TestServer running(options);
    const std::string page = tablePage(running.port);
    // Place and name are matched as adjacent cells, so this checks the numbering as well as the
    // row. The next line also expects the apostrophe escaped.
    EXPECT_NE(page.find("<td class=\"n\">1</td><td>Shown</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td class=\"n\">2</td><td>Nobody&#39;s</td>"), std::string::npos) << page;
    // The first word of each name is enough, and for "Reversed" it stands before the override, so
    // the search does not depend on how that character would be written.
    for (const char* hidden : {"Negative", "Huge", "Odd", "Reversed"})
        EXPECT_EQ(page.find(hidden), std::string::npos) << hidden;
}

TEST(ServerScoreValues, TheLastLevelIsTheProfilesLast) {
    // The server's level limit is a constant separate from the game's, and this fails when one
    // changes without the other. The cases above spell out 83 and 84 as numbers and have to change
    // along with them.
    EXPECT_EQ(ScoreRecord::kMaxLevel, ProfileData::kLevelCount);
}
