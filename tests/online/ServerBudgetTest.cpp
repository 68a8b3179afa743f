// What one client may send to the game's web server: its daily budgets of error reports, their bytes and
// score uploads (spent while the server's clock is moved on by the test), the budget table's bound and
// its clients, and the score table's quota of rows; and what all clients together may add a day.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BudgetTable.h"
#include "ClientAddress.h"
#include "RawHttpClient.h"
#include "RimoServer.h"
#include "TestServer.h"
#include "support/ScoreRecordFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace onlinetest;

constexpr uint32_t kKey = 0x1234ABCD;
constexpr size_t kSpent = BudgetTable::kSpent;

// The server's clock for the budgets: still unless a test moves it on.
struct StillClock {
    std::atomic<BudgetTable::Clock::rep> ticks{(BudgetTable::Clock::time_point{} + 1h).time_since_epoch().count()};
    BudgetTable::Clock::time_point now() const {
        return BudgetTable::Clock::time_point(BudgetTable::Clock::duration(ticks.load()));
    }
    void advance(BudgetTable::Clock::duration by) { ticks += by.count(); }
};

ServerOptions optionsOn(StillClock& clock) {
    ServerOptions options;
    options.uploadKey = kKey;
    options.maxBodyBytes = 64 * 1024;
    options.uploadsPerMinute = 0;
    options.budgetClock = [&clock] { return clock.now(); };
    return options;
}

std::string scorePost(const std::vector<testsupport::ScoreLine>& lines, uint32_t installation = 77) {
    const std::string record = testsupport::makeScoreRecord(kKey, lines, installation);
    return formPost("/rimo/highscoreupload.php", "b0und", formBody("b0und", {{"HSTfile", "Vivadevi.hst", record}}));
}

std::string reportPost(size_t bytes) {
    return formPost("/rimo/crashreport.php", "b0und",
                    formBody("b0und", {{"crashLog", "crash.Vivadevi.log", std::string(bytes, 'l')}}));
}

std::string tablePage(int port) {
    return bodyOf(roundTrip(port, "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
}

size_t storedReports(const std::string& data) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/crashreports")) count += entry.is_directory();
    return count;
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(BudgetTable, AllowancesAreSpentTogetherAndComeBackOverTheirPeriod) {
    BudgetTable table({{2, 1min}, {100, 24h}, {0, 1min}});  // two a minute, 100 bytes a day, no limit
    const auto t0 = BudgetTable::Clock::time_point{} + 1h;
    struct Step {
        BudgetTable::Clock::duration at;
        std::vector<uint64_t> amounts;
        size_t answer;
    };
    const Step steps[] = {
        {0s, {1, 60, 1000000}, kSpent},
        {0s, {1, 50}, 1},  // short of bytes: nothing is taken
        {0s, {1, 40}, kSpent},
        {0s, {1, 0}, 0},
        {30s, {1, 0}, kSpent},  // half a minute gives one back
        {30s, {0, 1}, 1},
        {12h, {0, 50}, kSpent},  // half a day, half the bytes
        {12h, {0, 1}, 1},
        {36h, {2, 100}, kSpent},  // a whole day and more: full, never beyond
        {36h, {0, 1}, 1},
    };
    for (const Step& step : steps)
        EXPECT_EQ(table.spend("192.0.2.1", step.amounts, t0 + step.at), step.answer)
            << "at " << std::chrono::duration_cast<std::chrono::seconds>(step.at).count() << " s";
    EXPECT_EQ(BudgetTable({{0, 1min}}).spend("192.0.2.1", {1000}, t0), kSpent);
}

TEST(BudgetTable, AFullTableForgetsTheClientSeenLeastRecentlyAndRefusesNone) {
    BudgetTable table({{1, 24h}}, 2);
    const auto t0 = BudgetTable::Clock::time_point{} + 1h;
    struct Step {
        const char* client;
        size_t answer;
    };
    const Step steps[] = {
        {"192.0.2.1", kSpent}, {"192.0.2.2", kSpent}, {"192.0.2.1", 0},  // both remembered
        {"192.0.2.3", kSpent},                                           // a new one: .2 is forgotten
        {"192.0.2.1", 0},      {"192.0.2.2", kSpent},                    // .2 starts afresh; .3 goes
        {"192.0.2.1", 0},      {"192.0.2.3", kSpent},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(table.spend(step.client, {1}, t0), step.answer) << step.client;
        EXPECT_LE(table.clients(), 2u);
    }
}

TEST(BudgetTable, ClientsAreIPv4AddressesAndIPv6Networks) {
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::9", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::9", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, client] : cases) EXPECT_EQ(ClientAddress::clientKey(address), client) << address;

    BudgetTable table({{1, 24h}});
    const auto t0 = BudgetTable::Clock::time_point{} + 1h;
    EXPECT_EQ(table.spend("2001:db8:1:2::1", {1}, t0), kSpent);
    EXPECT_EQ(table.spend("2001:db8:1:2:ffff::2", {1}, t0), 0u);  // the same /64
    EXPECT_EQ(table.spend("2001:db8:1:3::1", {1}, t0), kSpent);
    EXPECT_EQ(table.spend("192.0.2.1", {1}, t0), kSpent);
    EXPECT_EQ(table.spend("::ffff:192.0.2.1", {1}, t0), 0u);
}

TEST(ServerBudgets, EachAddressHasADailyBudgetOfReportsTheirBytesAndScoreUploads) {
    StillClock clock;
    ServerOptions options = optionsOn(clock);
    options.reportsPerDay = 3;
    options.reportBytesPerDay = 10000;
    options.scoreUploadsPerDay = 2;
    TestServer running(options);
    ASSERT_GT(running.port, 0);
    const std::string report4k = reportPost(4000), report1k = reportPost(1000), report10 = reportPost(10);
    const std::string score = scorePost({{"Ann", 3, 700}});
    struct Step {
        BudgetTable::Clock::duration wait;  // before the request
        const char* from;
        const std::string* request;
        int status;
    };
    const Step steps[] = {
        {0s, "127.0.0.2", &report4k, 200},   // 4,000 of 10,000 bytes, 1 of 3 reports
        {0s, "127.0.0.2", &report4k, 200},   // 8,000 bytes
        {0s, "127.0.0.2", &report4k, 429},   // 12,000 bytes would be too many
        {0s, "127.0.0.2", &report1k, 200},   // 9,000 bytes, 3 reports
        {0s, "127.0.0.2", &report10, 429},   // a fourth report
        {0s, "127.0.0.2", &score, 200},      // score uploads count apart
        {0s, "127.0.0.2", &score, 200},      // 2 of 2
        {0s, "127.0.0.2", &score, 429},      // a third
        {0s, "127.0.0.3", &report4k, 200},   // another address has budgets of its own
        {0s, "127.0.0.3", &score, 200},      // and score uploads
        {12h, "127.0.0.2", &report4k, 200},  // half a day gives half back: 6,000 bytes, 1.5 reports
        {0s, "127.0.0.2", &report4k, 429},   // 2,000 bytes and half a report left
        {0s, "127.0.0.2", &score, 200},      // one score upload back
        {0s, "127.0.0.2", &score, 429},      // none left
        {24h, "127.0.0.2", &report4k, 200},  // a whole day: everything back
        {0s, "127.0.0.2", &score, 200},      // the uploads too
    };
    int stored = 0;
    for (const Step& step : steps) {
        clock.advance(step.wait);
        const std::string reply = roundTrip(running.port, *step.request, step.from);
        EXPECT_EQ(statusOf(reply), step.status) << step.from << " step " << &step - steps << ": " << bodyOf(reply);
        stored += step.request != &score && statusOf(reply) == 200;
    }
    EXPECT_EQ(storedReports(running.dir.path()), size_t(stored));
}

TEST(ServerBudgets, TheScoreTableHasAQuotaOfRowsAndAFullTableRefusesEveryone) {
    testsupport::TempDir data;
    StillClock clock;
    ServerOptions options = optionsOn(clock);
    options.dataFolder = data.path();
    options.maxScoreRows = 5;
    const std::string first = scorePost({{"Ann", 3, 700}, {"Bo", 2, 600}, {"Cy", 1, 500}}, 1);
    const std::string three = scorePost({{"Di", 3, 400}, {"Ed", 2, 300}, {"Flo", 1, 200}}, 2);
    const std::string two = scorePost({{"Di", 3, 400}, {"Ed", 2, 300}}, 2);
    {
        TestServer running(options);
        struct Step {
            const char* from;
            const std::string* request;
            int status;
        };
        const Step steps[] = {
            {"127.0.0.2", &first, 200},
            {"127.0.0.3", &three, 507},  // would make six rows
            {"127.0.0.3", &two, 200},    // five rows: full
            {"127.0.0.4", &first, 507},  // nothing new, and still refused
        };
        for (const Step& step : steps) {
            const std::string reply = roundTrip(running.port, *step.request, step.from);
            EXPECT_EQ(statusOf(reply), step.status) << step.from << ": " << bodyOf(reply);
        }
    }
    TestServer again(options);
    EXPECT_EQ(statusOf(roundTrip(again.port, scorePost({{"Gus", 1, 100}}, 3), "127.0.0.5")), 507);
    const std::string page = tablePage(again.port);
    EXPECT_EQ(countOf(page, "<tr><td class=\"n\">"), 5u) << page;
    for (const char* name : {"Ann", "Bo", "Cy", "Di", "Ed"}) EXPECT_NE(page.find(name), std::string::npos) << name;
}

namespace {

// Bytes of the files under the data folder's crash reports.
uintmax_t storedReportBytes(const std::string& data) {
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "/crashreports"))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// The new rows a score upload's reply names.
int newRowsOf(const std::string& reply) {
    const std::string label = "New entries on the worldwide table: ";
    const size_t at = reply.find(label);
    return at == std::string::npos ? 0 : std::stoi(reply.substr(at + label.size()));
}

}  // namespace

TEST(ServerBudgets, AFloodFromManyAddressesFillsNeitherStoreWithinAMonthAndPlayersAreServedSoonAfter) {
    StillClock clock;
    ServerOptions options = optionsOn(clock);
    // The stores at a small scale, each day's total a 32nd of its store, as the defaults are.
    options.maxScoreRows = 768;
    options.totalScoreRowsPerDay = 24;
    options.maxReports = 192;
    options.totalReportsPerDay = 6;
    options.maxReportBytes = 192000;
    options.totalReportBytesPerDay = 6000;
    TestServer running(options);
    ASSERT_GT(running.port, 0);
    // 32 addresses, each within its own budgets, every day for 30 days: ten new scores, and an error report of
    // 100 bytes (even addresses) or 4,000 bytes (odd ones).
    const std::string small = reportPost(100), large = reportPost(4000);
    uint32_t installation = 1000;
    int rows = 0;
    std::set<std::string> refusals;
    for (int day = 0; day < 30; ++day) {
        clock.advance(day ? 24h : 0h);
        for (int a = 0; a < 32; ++a) {
            const std::string from = "127.0.1." + std::to_string(a + 1);
            std::vector<testsupport::ScoreLine> ten;
            for (int k = 0; k < 10; ++k) ten.push_back({"Flood " + std::to_string(k), 1, 100 + k});
            for (const std::string& request : {scorePost(ten, ++installation), a % 2 ? large : small}) {
                const std::string reply = roundTrip(running.port, request, from);
                rows += newRowsOf(reply);
                if (statusOf(reply) != 200) refusals.insert(std::to_string(statusOf(reply)) + " " + bodyOf(reply));
            }
        }
    }
    // At most a day's total at once and one more a day since: less than the stores hold.
    EXPECT_LE(rows, 24 * 31);
    EXPECT_LE(storedReports(running.dir.path()), 6u * 31);
    EXPECT_LE(storedReportBytes(running.dir.path()), 6000u * 31);
    // Every refusal told the player to come back, for each of the three totals.
    EXPECT_EQ(refusals.size(), 3u);
    for (const std::string& refusal : refusals) {
        EXPECT_EQ(refusal.substr(0, 4), "503 ") << refusal;
        EXPECT_NE(refusal.find("please try again later"), std::string::npos) << refusal;
    }
    // The flood stops: within a 6th of a day, when the totals have come back by a report, a player's new
    // score and a small report are taken.
    clock.advance(4h);
    const std::string score = roundTrip(running.port, scorePost({{"Player", 3, 700}}, 1), "127.0.0.1");
    EXPECT_EQ(statusOf(score), 200) << bodyOf(score);
    const std::string report = roundTrip(running.port, reportPost(500), "127.0.0.1");
    EXPECT_EQ(statusOf(report), 200) << bodyOf(report);
}
