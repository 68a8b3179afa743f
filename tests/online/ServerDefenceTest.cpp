// The game's web server against hostile and careless clients on 127.0.0.0/8: bodies capped while they are
// read, slow and idle connections beside a normal client, ranges, pipelined requests, forms as clients
// write them, crash reports kept whole across restarts within a quota, and uploads limited per address.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RawHttpClient.h"
#include "RimoServer.h"
#include "ScoreRecord.h"
#include "ServerCommandLine.h"
#include "TestServer.h"
#include "support/ScoreRecordFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace onlinetest;
namespace fs = std::filesystem;

// Drives a running server with raw HTTP text and judges it by status codes, reply text and the
// files left under its data folder. A server test adjusts the options from optionsWith, starts a
// TestServer and then either makes one roundTrip or holds sockets open with connectFrom, sendAll
// and readUntilClosed. The source address passed to these calls stands for the client, so limits
// per address are tested with several loopback addresses. Score records are made with the same key
// the server is given. The command line test needs no server, and the last two tests watch
// heldBodyBytes to know when a half-sent body has arrived.
constexpr uint32_t kKey = 0x1234ABCD;
const std::string kReport = "/rimo/crashreport.php";

// The key must match the one passed to makeScoreRecord. The default cap of 65536 bytes covers the
// whole body, form delimiters included.
ServerOptions optionsWith(size_t maxBody = 64 * 1024) {
    ServerOptions options;
    options.uploadKey = kKey;
    options.maxBodyBytes = maxBody;
    return options;
}

// The stored reports: folder name to the contents of its files, in name order.
std::map<std::string, std::vector<std::string>> storedReports(const std::string& data) {
    std::map<std::string, std::vector<std::string>> reports;
    // This iterator throws when the folder does not exist, so call it only once the server has
    // made crashreports. Every entry counts as a report, also one whose name starts with a dot,
    // which lets the restart test notice leftovers.
    for (const auto& folder : fs::directory_iterator(data + "/crashreports")) {
        // Directory order is unspecified; the set sorts the paths so that the contents come out in
        // name order.
        std::set<fs::path> files;
        for (const auto& file : fs::directory_iterator(folder.path())) files.insert(file.path());
        // Indexing the map creates the entry, so a report folder without files still counts as a
        // report, with an empty list.
        auto& contents = reports[folder.path().filename().string()];
        for (const fs::path& file : files) contents.push_back(testsupport::readFileText(file.string()));
    }
    return reports;
}

// The text in closing follows the form's last delimiter; an empty one makes the delimiter the very
// end of the body.
std::string reportPost(const std::string& content, const std::string& closing = "\r\n") {
    return formPost(kReport, "b0und", formBody("b0und", {{"crashlog", "crash.log", content}}, closing));
}

// Frames body as HTTP chunks. The head must end after a header line, without the blank line and
// without a length, because the coding header and the blank line are added here. With chunk 100, a
// body of 250 bytes becomes pieces announced as 64, 64 and 32 in hexadecimal, then the closing 0.
// A chunk of 0 would never advance the loop.
std::string chunked(const std::string& head, const std::string& body, size_t chunk) {
    std::string out = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        // A 64-bit size takes at most 16 hexadecimal digits, so with the line end and the
        // terminator 19 bytes are enough.
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    // The chunk of size zero ends the body; without it the server would go on waiting for more.
    return out + "0\r\n\r\n";
}

}  // namespace

TEST(ServerBodies, EveryBodyIsCappedWhileItIsRead) {
    TestServer running(optionsWith(64 * 1024));
    ASSERT_GT(running.port, 0);
    // Stops before the blank line so that each case can add its own framing, a length or chunks.
    const std::string head =
        "POST /rimo/crashreport.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        "Content-Type: multipart/form-data; boundary=b0und\r\n";
    const std::string small = formBody("b0und", {{"crashlog", "crash.log", std::string(1000, 's')}});
    // 102400 bytes of content against a cap of 65536. In the chunked cases no total is announced,
    // so the server can find the excess only by counting what arrives.
    const std::string over = formBody("b0und", {{"crashlog", "crash.log", std::string(100 * 1024, 'o')}});
    const std::string huge = formBody("b0und", {{"crashlog", "crash.log", std::string(4 << 20, 'h')}});
    struct Case {
        const char* what;
        std::string request;
        // A server that closes while the client is still sending can cause a TCP reset, and that
        // may discard a reply already on its way. Only the 4 MiB case allows for this.
        std::set<int> statuses;  // 0: closed without a reply
    };
    const Case cases[] = {
        {"declared length over the cap", head + "Content-Length: " + std::to_string(over.size()) + "\r\n\r\n" + over,
         {413}},
        {"chunked, over the cap", chunked(head, over, 4096), {413}},
        {"chunked, far over the cap", chunked(head, huge, 65536), {413, 0}},
        {"chunked, under the cap", chunked(head, small, 100), {200}},
    };
    for (const Case& c : cases) {
        const std::string reply = roundTrip(running.port, c.request);
        EXPECT_TRUE(c.statuses.count(statusOf(reply))) << c.what << ": " << reply.substr(0, 200);
    }
    const auto reports = storedReports(running.dir.path());
    // Only the small body may leave a report. Its 1000 bytes were sent in chunks of 100 that cut
    // across the form's parts, so equal contents show that the chunk framing was removed
    // completely.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.begin()->second, std::vector<std::string>{std::string(1000, 's')});
}

TEST(ServerBodies, OneFilePartIsCappedToo) {
    ServerOptions options = optionsWith(64 * 1024);
    // Far below the body cap, so the 413 for 1001 bytes can only come from the limit on one file.
    // Exactly 1000 bytes still pass.
    options.maxFileBytes = 1000;
    TestServer running(options);
    EXPECT_EQ(statusOf(roundTrip(running.port, reportPost(std::string(1000, 'f')))), 200);
    EXPECT_EQ(statusOf(roundTrip(running.port, reportPost(std::string(1001, 'f')))), 413);
    // The refused upload must not leave a folder behind, not even one with part of a file.
    EXPECT_EQ(storedReports(running.dir.path()).size(), 1u);
}

TEST(ServerForms, FormsAsClientsWriteThem) {
    TestServer running(optionsWith());
    // The real delimiter is a line break, two dashes and b0und. The first near miss agrees with it
    // up to the last letter, the second has one dash too few. A reader that has matched such a
    // beginning must give those bytes back to the content.
    const std::string log = "log line\r\n--b0un\r\n-b0und\r\n";  // near misses of the delimiter
    const std::string full = formBody("b0und", {{"crashlog", "crash.log", log}});
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"closing delimiter and a line break", "multipart/form-data; boundary=b0und", full, 200},
        {"closing delimiter ends the body", "multipart/form-data; boundary=b0und",
         formBody("b0und", {{"crashlog", "crash.log", log}}, ""), 200},
        {"preamble and epilogue", "multipart/form-data; boundary=b0und", "preamble\r\n" + full + "epilogue", 200},
        {"quoted boundary", "multipart/form-data; boundary=\"b0und\"", full, 200},
        {"cut short", "multipart/form-data; boundary=b0und", full.substr(0, full.size() - 30), 400},
        {"no files at all", "multipart/form-data; boundary=b0und", formBody("b0und", {}), 400},
        {"not a form", "application/x-www-form-urlencoded", "a=1", 400},
    };
    for (const Case& c : cases) {
        // The length is taken from the body as sent, also for the one cut short. The server
        // therefore receives a complete request with an incomplete form and can answer 400 at once
        // instead of waiting for the rest.
        const std::string request = "POST /rimo/crashreport.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                    "Content-Type: " +
                                    c.contentType + "\r\nContent-Length: " + std::to_string(c.body.size()) +
                                    "\r\n\r\n" + c.body;
        const std::string reply = roundTrip(running.port, request);
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << bodyOf(reply);
    }
    // However the form was written, an accepted report must hold the log byte for byte, near
    // misses included, without any preamble or epilogue.
    for (const auto& [id, files] : storedReports(running.dir.path())) EXPECT_EQ(files, std::vector<std::string>{log});
}

TEST(ServerRequests, PipelinedRequestsAreAnsweredInOrderAndRangesNeverServed) {
    TestServer running(optionsWith());
    // The plain page serves as the yardstick for the replies to range requests below.
    const std::string page = bodyOf(roundTrip(running.port, "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\n"
                                                           "Connection: close\r\n\r\n"));
    ASSERT_NE(page.find("</html>"), std::string::npos);

    // Two requests in one write; the second closes the connection.
    const std::string both = roundTrip(running.port,
                                      "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\n\r\n"
                                      "GET /rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The search starts at 1 to pass over the status line of the first reply at 0. The help
    // heading must then come after this position, which proves the order of the answers.
    const size_t second = both.find("HTTP/1.1 200", 1);
    ASSERT_NE(second, std::string::npos) << both.substr(0, 300);
    EXPECT_EQ(statusOf(both), 200);
    EXPECT_NE(both.find("<h1>Worldwide high scores</h1>"), std::string::npos);
    EXPECT_NE(both.find("<h1>Online help</h1>", second), std::string::npos);

    // Builds 2001 overlapping ranges, each covering the whole page. A server that honoured them
    // would send about 2001 copies for one short request.
    std::string ranges = "0-";
    for (int i = 0; i < 2000; ++i) ranges += ",0-";
    for (const std::string& range : {std::string("bytes=0-10"), "bytes=" + ranges}) {
        const std::string reply = roundTrip(running.port, "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\nRange: " +
                                                             range + "\r\nConnection: close\r\n\r\n");
        // The header may be ignored (200) or refused (416), but a partial reply (206) fails, and
        // the body may not be larger than the plain page.
        EXPECT_TRUE(statusOf(reply) == 200 || statusOf(reply) == 416) << range.substr(0, 20);
        EXPECT_LE(bodyOf(reply).size(), page.size()) << range.substr(0, 20);
    }
}

TEST(ServerConnections, SlowAndIdleClientsDoNotStarveANormalOne) {
    ServerOptions options = optionsWith();
    options.http.maxPerAddress = 4;
    // Longer than the 60 second waits below, so a connection closed within them was not closed for
    // being idle.
    options.http.idleSeconds = 120;
    options.http.requestSeconds = 2;
    TestServer running(options);
    ASSERT_GT(running.port, 0);

    // 200 idle connections, four from each of 50 addresses, and 8 that send a byte at a time.
    std::vector<int> idle;
    for (int a = 0; a < 50; ++a)
        for (int k = 0; k < 4; ++k) idle.push_back(connectFrom("127.0.0." + std::to_string(2 + a), running.port));
    std::vector<int> slow;
    for (int a = 0; a < 8; ++a) slow.push_back(connectFrom("127.0.1." + std::to_string(1 + a), running.port));
    // One byte begins a request without completing it, unlike the idle connections, which send
    // nothing.
    for (int fd : slow) ASSERT_TRUE(sendAll(fd, "P"));

    // The normal client is answered while every idle connection is still open: none of them holds a worker
    // that the normal request waits for. (They would close only at the idle timeout, long after.)
    const std::string reply = roundTrip(
        running.port, "GET /rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "127.0.0.1", 60s);
    EXPECT_EQ(statusOf(reply), 200);
    size_t stillOpen = 0;
    for (int fd : idle) {
        pollfd check{fd, POLLIN, 0};
        // With a timeout of zero, poll returns 0 when there is nothing to read. A connection
        // closed by the server would be readable at its end and return 1, so it would not be
        // counted.
        stillOpen += ::poll(&check, 1, 0) == 0;
    }
    EXPECT_EQ(stillOpen, idle.size());

    // One more from an address that holds its share is closed at once, without a reply.
    const int extra = connectFrom("127.0.0.2", running.port);
    bool closed = false;
    EXPECT_EQ(readUntilClosed(extra, 60s, &closed), "");
    EXPECT_TRUE(closed);
    ::close(extra);

    // A client that keeps sending a byte now and then is never idle: only the request's deadline cuts it.
    const auto slowStart = std::chrono::steady_clock::now();
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - slowStart < 60s) {
        // The result is ignored because the server may already have closed the connection. The
        // read that follows waits up to 200 ms and reports the close in cut.
        sendAll(slow[0], "O");
        readUntilClosed(slow[0], 200ms, &cut);
    }
    EXPECT_TRUE(cut);
    for (int fd : idle) ::close(fd);
    for (int fd : slow) ::close(fd);
}

TEST(ServerConnections, AKeptAliveConnectionIsClosedAfterItsShareOfRequests) {
    ServerOptions options = optionsWith();
    options.http.requestsPerConnection = 3;
    TestServer running(options);
    std::string requests;
    // Five requests in one write, none asking to close, so the close after the third reply is the
    // server's own decision.
    for (int i = 0; i < 5; ++i) requests += "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\n\r\n";
    const int fd = connectFrom("127.0.0.1", running.port);
    ASSERT_TRUE(sendAll(fd, requests));
    bool closed = false;
    const std::string replies = readUntilClosed(fd, 10s, &closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    size_t answered = 0;
    for (size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
        ++answered;
    EXPECT_EQ(answered, 3u);
}

TEST(ServerReports, AcceptedReportsSurviveRestartsWithinTheQuota) {
    testsupport::TempDir data;
    ServerOptions options = optionsWith();
    options.dataFolder = data.path();
    // Three runs of two reports make six, which leaves room for one. The count must be taken from
    // the folder at each start: a server that began at zero would accept the eighth report too.
    options.maxReports = 7;
    std::set<std::string> contents;
    for (int run = 0; run < 3; ++run) {
        TestServer running(options);
        ASSERT_GT(running.port, 0);
        for (int k = 0; k < 2; ++k) {
            const std::string content = "report " + std::to_string(run) + "." + std::to_string(k);
            const std::string reply = roundTrip(running.port, reportPost(content));
            ASSERT_EQ(statusOf(reply), 200) << reply;
            contents.insert(content);
        }
    }
    // What a run killed while writing left behind never counts and is cleared.
    fs::create_directories(data.path() + "/crashreports/.incoming-1-2");
    // If this unfinished folder counted as a report, the quota of seven would be full and the next
    // upload refused. If it were still there at the end, its two bytes would appear among the
    // stored contents and break the comparison.
    testsupport::writeFileBytes(data.path() + "/crashreports/.incoming-1-2/00-crash.log", {0x68, 0x61});
    {
        TestServer running(options);
        EXPECT_EQ(statusOf(roundTrip(running.port, reportPost("the last one"))), 200);
        contents.insert("the last one");
        const std::string full = roundTrip(running.port, reportPost("one too many"));
        EXPECT_EQ(statusOf(full), 507) << full;
    }
    std::set<std::string> stored;
    for (const auto& [id, files] : storedReports(data.path())) {
        ASSERT_EQ(files.size(), 1u) << id;
        stored.insert(files[0]);
    }
    EXPECT_EQ(stored, contents);
}

TEST(ServerReports, ReportBytesHaveAQuotaToo) {
    ServerOptions options = optionsWith();
    // 2000 bytes fit, 1000 more would make 3000 and are refused, then 500 bring the total to
    // exactly 2500 and are taken. So the limit itself is allowed and a refused report uses up none
    // of it.
    options.maxReportBytes = 2500;
    TestServer running(options);
    EXPECT_EQ(statusOf(roundTrip(running.port, reportPost(std::string(2000, 'a')))), 200);
    EXPECT_EQ(statusOf(roundTrip(running.port, reportPost(std::string(1000, 'b')))), 507);
    EXPECT_EQ(statusOf(roundTrip(running.port, reportPost(std::string(500, 'c')))), 200);
}

TEST(ServerUploads, EachAddressHasItsOwnRate) {
    ServerOptions options = optionsWith();
    options.uploadsPerMinute = 2;
    TestServer running(options);
    const std::string record = testsupport::makeScoreRecord(kKey, {{"Ann", 1, 500}});
    const std::string score =
        formPost("/rimo/highscoreupload.php", "b0und", formBody("b0und", {{"HSTfile", "Vivadevi.hst", record}}));
    struct Step {
        const char* from;
        const std::string* request;
        int status;
    };
    const std::string report = reportPost("log");
    const Step steps[] = {
        {"127.0.0.2", &score, 200},  {"127.0.0.2", &report, 200}, {"127.0.0.2", &score, 429},
        {"127.0.0.2", &report, 429}, {"127.0.0.1", &score, 200},  {"127.0.0.1", &report, 200},
    };
    for (const Step& step : steps) {
        const std::string reply = roundTrip(running.port, *step.request, step.from);
        EXPECT_EQ(statusOf(reply), step.status) << step.from << ": " << bodyOf(reply);
    }
}

TEST(ServerText, NamesAreCheckedAndSurrogatePairsJoined) {
    struct Case {
        const char* what;
        std::string bytes;
        bool clean;
        std::string stored;
    };
    // Overlong forms are refused because they spell a character in more bytes than needed, so a
    // search for the plain byte would miss it. The joined pair is D83C and DFB2: 10000 plus 3C
    // shifted left by ten bits plus 3B2 gives 1F3B2, written as the four bytes F0 9F 8E B2.
    const Case cases[] = {
        {"plain", "Ann", true, "Ann"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", true, "\xC3\xA9\xE2\x82\xAC"},
        {"four bytes", "\xF0\x9F\x8E\xB2", true, "\xF0\x9F\x8E\xB2"},
        {"pair in three-byte halves", "a\xED\xA0\xBC\xED\xBE\xB2", true, "a\xF0\x9F\x8E\xB2"},
        {"overlong slash", "\xC0\xAF", false, ""},
        {"overlong three bytes", "\xE0\x80\xAF", false, ""},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, ""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, ""},
        {"lone high surrogate", "\xED\xA0\xBC", false, ""},
        {"lone low surrogate", "\xED\xBE\xB2x", false, ""},
        {"two high surrogates", "\xED\xA0\xBC\xED\xA0\xBC", false, ""},
        {"cut sequence", "\xE2\x82", false, ""},
        {"stray continuation", "\x80", false, ""},
        {"control character", "a\tb", true, "a\tb"},  // clean, though the table never shows it
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(cleanText(c.bytes, out), c.clean) << c.what;
        // The output is compared only for accepted text; after a refusal the test expects nothing
        // of it.
        if (c.clean) {
            EXPECT_EQ(out, c.stored) << c.what;
        }
    }
    // Form fields, file names, versions and countries take no control character at all.
    EXPECT_TRUE(isCleanText("Linux \xC3\xA9"));
    for (const char* field : {"a\tb", "\x1B", "a\nb", "\x01"}) EXPECT_FALSE(isCleanText(field)) << field;

    TestServer running(optionsWith());
    // Sends a name through the whole path from record to stored score. Only the name differs
    // between the calls, so it decides between 200 and 400.
    const auto upload = [&](const std::string& name) {
        const std::string record = testsupport::makeScoreRecord(kKey, {{name, 2, 700}});
        return statusOf(roundTrip(running.port, formPost("/rimo/highscoreupload.php", "b0und",
                                                        formBody("b0und", {{"HSTfile", "h.hst", record}}))));
    };
    EXPECT_EQ(upload("Dice \xF0\x9F\x8E\xB2"), 200);
    EXPECT_EQ(upload("Die \xED\xA0\xBC\xED\xBE\xB2"), 200);
    EXPECT_EQ(upload("Slash \xC0\xAF"), 400);
    const std::string page = roundTrip(running.port, "GET /rimo/highscoretable.php HTTP/1.1\r\nHost: x\r\n"
                                                    "Connection: close\r\n\r\n");
    EXPECT_NE(page.find("<td>Dice \xF0\x9F\x8E\xB2</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>Die \xF0\x9F\x8E\xB2</td>"), std::string::npos);
    EXPECT_EQ(page.find("Slash"), std::string::npos);
}

TEST(ServerStartOptions, ValuesAreCheckedWhole) {
    struct Case {
        std::vector<std::string> arguments;
        ServerCommandLine::Outcome outcome;
    };
    using Outcome = ServerCommandLine::Outcome;
    // Values such as 80x and 32M begin with a valid number and would pass a parser that stops at
    // the first odd character. 65536 is one more than the highest port, and a negative number
    // could wrap to a huge one if read as unsigned. An empty item in a front end list is refused
    // as well.
    const Case cases[] = {
        {{}, Outcome::Run},
        {{"--help"}, Outcome::Help},
        {{"--port", "8080", "--help"}, Outcome::Help},
        {{"--port", "abc"}, Outcome::Refused},
        {{"--port", "80x"}, Outcome::Refused},
        {{"--port", "65536"}, Outcome::Refused},
        {{"--port", "-1"}, Outcome::Refused},
        {{"--max-body", "abc"}, Outcome::Refused},
        {{"--max-body", "0"}, Outcome::Refused},
        {{"--max-per-address", ""}, Outcome::Refused},
        {{"--reports-per-day", "-1"}, Outcome::Refused},
        {{"--report-bytes-per-day", "32M"}, Outcome::Refused},
        {{"--score-uploads-per-day", "x"}, Outcome::Refused},
        {{"--max-scores", "0"}, Outcome::Refused},
        {{"--total-reports-per-day", "-5"}, Outcome::Refused},
        {{"--total-report-bytes-per-day", "1G"}, Outcome::Refused},
        {{"--total-score-rows-per-day", ""}, Outcome::Refused},
        {{"--port"}, Outcome::Refused},
        {{"--colour", "red"}, Outcome::Refused},
        {{"--front-end", "127.0.0.1,::1", "--front-end", "10.0.0.2"}, Outcome::Run},
        {{"--front-end", "proxy.example"}, Outcome::Refused},
        {{"--front-end", "127.0.0.1,"}, Outcome::Refused},
        {{"--front-end", ""}, Outcome::Refused},
    };
    for (const Case& c : cases) {
        // Fresh options for each case keep values set by one parse out of the next.
        ServerOptions options;
        fs::path edition;
        std::string message;
        EXPECT_EQ(ServerCommandLine().parse(c.arguments, options, edition, message), c.outcome)
            << (c.arguments.empty() ? "" : c.arguments[0]) << " " << message;
    }
    ServerOptions options;
    fs::path edition;
    std::string message;
    // Zero is accepted here for the port, the upload rate and the daily report counts, though the
    // cases above refuse it for the body size and the number of scores.
    const std::vector<std::string> arguments = {
        "--port", "0", "--max-body", "1000", "--max-per-address", "3", "--uploads-per-minute", "0", "--edition",
        "e.cfg", "--reports-per-day", "0", "--report-bytes-per-day", "1000000", "--score-uploads-per-day", "5",
        "--max-scores", "2000", "--front-end", " ::FFFF:127.0.0.1, ::1", "--front-end", "10.0.0.2",
        "--total-reports-per-day", "0", "--total-report-bytes-per-day", "4096", "--total-score-rows-per-day", "70"};
    ASSERT_EQ(ServerCommandLine().parse(arguments, options, edition, message), ServerCommandLine::Outcome::Run);
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.maxBodyBytes, 1000u);
    EXPECT_EQ(options.http.maxPerAddress, 3u);
    EXPECT_EQ(options.uploadsPerMinute, 0u);
    EXPECT_EQ(options.reportsPerDay, 0u);
    EXPECT_EQ(options.reportBytesPerDay, 1000000u);
    EXPECT_EQ(options.scoreUploadsPerDay, 5u);
    EXPECT_EQ(options.maxScoreRows, 2000u);
    EXPECT_EQ(options.totalReportsPerDay, 0u);
    EXPECT_EQ(options.totalReportBytesPerDay, 4096u);
    EXPECT_EQ(options.totalScoreRowsPerDay, 70u);
    EXPECT_EQ(edition, "e.cfg");
    // Blanks around list items are dropped, an IPv4 address in mapped form becomes plain IPv4, and
    // a repeated option adds to the list instead of replacing it.
    EXPECT_EQ(options.http.frontEnds, (std::vector<std::string>{"127.0.0.1", "::1", "10.0.0.2"}));
    EXPECT_NE(ServerCommandLine::usage().find("--max-report-bytes"), std::string::npos);
}

namespace {

// Waits until the memory bodies hold meets the condition; false when it does not within a minute.
template <typename Condition>
bool heldComesTo(const TestServer& running, Condition meets) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!meets(running.server->heldBodyBytes()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    // Reads the value once more, so the answer holds for this moment only. Callers need a state
    // that lasts, such as a body whose end has not been sent.
    return meets(running.server->heldBodyBytes());
}

// Waits until the bodies held reach at least bytes.
bool heldReaches(const TestServer& running, size_t bytes) {
    return heldComesTo(running, [bytes](size_t held) { return held >= bytes; });
}

// Waits until no body is held (the last request's charge is given back when the library is done with it).
bool nothingHeld(const TestServer& running) {
    return heldComesTo(running, [](size_t held) { return held == 0; });
}

}  // namespace

TEST(ServerBodies, TheBodiesHeldAtOnceHaveACap) {
    ServerOptions options = optionsWith(64 * 1024);
    options.http.bufferedBytes = 200 * 1000;  // one body of 60 kB, which is charged twice, and not two
    TestServer running(options);
    const std::string first = reportPost(std::string(60 * 1000, 'a'));
    const std::string second = reportPost(std::string(60 * 1000, 'b'));
    // The first request stops short of its end and holds what it sent.
    const int held = connectFrom("127.0.0.2", running.port);
    ASSERT_TRUE(sendAll(held, first.substr(0, first.size() - 10)));
    // More than the 60 kB of one copy, so both charges must have been made. Without this wait the
    // second request could arrive before the first is counted, and be accepted.
    ASSERT_TRUE(heldReaches(running, 100 * 1000));

    const std::string busy = roundTrip(running.port, second, "127.0.0.3");
    // About 120 kB are held and another 120 kB would pass the 200 kB for all clients. That
    // shortage is answered with 503, while a client over its own share gets 429 in the next test.
    EXPECT_EQ(statusOf(busy), 503) << busy;
    ASSERT_TRUE(sendAll(held, first.substr(first.size() - 10)));
    EXPECT_EQ(statusOf(readUntilClosed(held, 60s)), 200);
    ::close(held);
    // The same request is accepted once the first is finished, so a refusal does not outlast the
    // shortage.
    EXPECT_EQ(statusOf(roundTrip(running.port, second, "127.0.0.3")), 200);
    EXPECT_EQ(running.server->heldBodyBytes(), 0u);
}

TEST(ServerBodies, OneClientHoldsOnlyItsShareAndEveryCopyIsCounted) {
    ServerOptions options = optionsWith(64 * 1024);
    options.http.bufferedBytes = 1000 * 1000;
    // One body charged twice comes to about 120 kB and fits, two come to about 240 kB and do not.
    // The total of 1000 kB is never reached by the bodies of one case, so a refusal here comes
    // from the client's share.
    options.http.bufferedPerClient = 150 * 1000;
    options.http.frontEnds = {"127.0.0.1"};
    TestServer running(options);
    const std::string body = formBody("b0und", {{"crashlog", "crash.log", std::string(60 * 1000, 'a')}});
    const auto from = [&](const std::string& client) {
        return "POST /rimo/crashreport.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: " + client +
               "\r\nContent-Type: multipart/form-data; boundary=b0und\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // A client behind the front end holds one body, stopped short of its end: its buffer and the copy the
    // form's reader will make are both charged. A second body of the same client (another address of an IPv6
    // client's /64, or its IPv4 address written mapped) passes its share; another client's is taken.
    struct Case {
        const char* holder;
        const char* same;
        const char* other;
    };
    // The IPv6 rows differ from their holder after or within the first four groups. In the third
    // row the double colon stands for zeros, so 2001:db8::1 and 2001:db8:0:0:1::2 share a /64
    // although their texts differ early; 2001:db8:0:1::1 does not.
    const Case cases[] = {
        {"192.0.2.1", "192.0.2.1", "192.0.2.2"},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:fffe", "2001:db8:1:3::1"},
        {"2001:db8::1", "2001:db8:0:0:1::2", "2001:db8:0:1::1"},
        {"192.0.2.3", "::ffff:192.0.2.3", "::ffff:192.0.2.4"},
    };
    for (const Case& c : cases) {
        // Charges left from the previous case could satisfy the wait for the held body too early,
        // so each case starts from zero.
        ASSERT_TRUE(nothingHeld(running));
        const std::string holding = from(c.holder);
        const int held = connectFrom("127.0.0.1", running.port);
        ASSERT_TRUE(sendAll(held, holding.substr(0, holding.size() - 10)));
        ASSERT_TRUE(heldReaches(running, 2 * (body.size() - 10)));

        EXPECT_EQ(statusOf(roundTrip(running.port, from(c.same))), 429) << c.holder << " " << c.same;
        // Taken while the holder's body is still incomplete, which shows that one client at its
        // limit does not block another.
        EXPECT_EQ(statusOf(roundTrip(running.port, from(c.other))), 200) << c.holder << " " << c.other;
        ASSERT_TRUE(sendAll(held, holding.substr(holding.size() - 10)));
        EXPECT_EQ(statusOf(readUntilClosed(held, 60s)), 200);
        ::close(held);
    }
    EXPECT_TRUE(nothingHeld(running));
}
