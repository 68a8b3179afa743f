// The game's web server behind its HTTPS front end: the client of a request is the one a trusted front end
// names in X-Forwarded-For, so that each player behind it keeps limits of their own; the front end itself is
// not held to the connection cap of one address.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ClientAddress.h"
#include "RawHttpClient.h"
#include "RimoServer.h"
#include "TestFrontEnd.h"
#include "TestServer.h"
#include "support/ScoreRecordFixture.h"
#include "support/StandIn.h"

namespace {

using namespace std::chrono_literals;
using namespace onlinetest;

constexpr uint32_t kKey = 0x1234ABCD;

ServerOptions behindFrontEnd(unsigned uploadsPerMinute) {
    ServerOptions options;
    options.uploadKey = kKey;
    options.uploadsPerMinute = uploadsPerMinute;
    options.http.frontEnds = {"127.0.0.1"};
    return options;
}

std::string scoreForm(uint32_t installation) {
    return formBody("b0und",
                    {{"HSTfile", "Vivadevi.hst", testsupport::makeScoreRecord(kKey, {{"Ann", 3, 500}}, installation)}});
}

std::string reportForm() {
    return formBody("b0und", {{"crashlog", "crash.log", "log"}});
}

size_t keepReply(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A form posted through the front end over HTTPS from a loopback address, as the game posts it (the whole
// body with its length), with extra header lines; the status, or 0 when there was no reply.
long postThrough(const TestFrontEnd& front, const std::string& path, const std::string& from, const std::string& body,
                 const std::vector<std::string>& extra = {}) {
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: multipart/form-data; boundary=b0und");
    for (const std::string& line : extra) headers = curl_slist_append(headers, line.c_str());
    std::string reply;
    const std::string url = front.url(path);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, front.certificate.c_str());
    curl_easy_setopt(curl, CURLOPT_INTERFACE, from.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

// A POST straight to the server from source, with extra header lines.
std::string postFrom(const TestServer& running, const std::string& source, const std::string& path,
                     const std::string& body, const std::string& extra) {
    return roundTrip(running.port,
                     "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra +
                         "Content-Type: multipart/form-data; boundary=b0und\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body,
                     source);
}

}  // namespace

TEST(ServerClients, TheClientIsTheRightmostEntryNoFrontEndAdded) {
    ClientAddress clients;
    std::string rejected;
    ASSERT_TRUE(clients.trust({"127.0.0.1", "10.0.0.2", "::ffff:10.0.0.3", "::1"}, rejected));
    EXPECT_FALSE(ClientAddress().trust({"127.0.0.1", "front"}, rejected));
    EXPECT_EQ(rejected, "front");
    struct Case {
        const char* what;
        std::string peer;
        std::vector<std::string> lines;
        std::string client;
    };
    const Case cases[] = {
        {"another peer's header is ignored", "192.0.2.7", {"198.51.100.1"}, "192.0.2.7"},
        {"no header: the front end", "127.0.0.1", {}, "127.0.0.1"},
        {"one entry", "127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
        {"the rightmost entry", "127.0.0.1", {"203.0.113.9, 198.51.100.1"}, "198.51.100.1"},
        {"front ends' own entries passed over", "127.0.0.1", {"198.51.100.1,10.0.0.2 , 10.0.0.3"}, "198.51.100.1"},
        {"a later line is further right", "127.0.0.1", {"203.0.113.9", "198.51.100.1"}, "198.51.100.1"},
        {"across lines", "127.0.0.1", {"198.51.100.1", "10.0.0.2"}, "198.51.100.1"},
        {"mapped IPv4 in normal form", "::1", {"::FFFF:198.51.100.1"}, "198.51.100.1"},
        {"IPv6 in normal form", "127.0.0.1", {" 2001:DB8:0:0::1 "}, "2001:db8::1"},
        {"empty elements count for nothing", "127.0.0.1", {"198.51.100.1, ,", ""}, "198.51.100.1"},
        {"unreadable: the front end", "127.0.0.1", {"198.51.100.1, unknown"}, "127.0.0.1"},
        {"an address with a port is unreadable", "127.0.0.1", {"198.51.100.1:4711"}, "127.0.0.1"},
        {"entries left of the client are never read", "127.0.0.1", {"garbage, 198.51.100.1"}, "198.51.100.1"},
        {"only front ends: the peer", "10.0.0.2", {"127.0.0.1"}, "10.0.0.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(clients.clientOf(c.peer, c.lines), c.client) << c.what;
    EXPECT_EQ(ClientAddress::normal("::ffff:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ClientAddress::normal("127.1"), "");
    EXPECT_EQ(ClientAddress::normal("[::1]"), "");
}

TEST(ServerClients, AFrontEndsHeaderNamesTheClientAndAnyOtherPeersIsIgnored) {
    TestServer running(behindFrontEnd(1));
    ASSERT_GT(running.port, 0);
    struct Step {
        const char* from;
        std::string header;  // X-Forwarded-For lines
        int status;
    };
    const Step steps[] = {
        {"127.0.0.2", "X-Forwarded-For: 192.0.2.1\r\n", 200},
        {"127.0.0.2", "X-Forwarded-For: 192.0.2.2\r\n", 429},  // not a front end: the peer is the client
        {"127.0.0.1", "X-Forwarded-For: 192.0.2.1\r\n", 200},
        {"127.0.0.1", "X-Forwarded-For: 192.0.2.1\r\n", 429},
        {"127.0.0.1", "X-Forwarded-For: 192.0.2.3\r\n", 200},
        {"127.0.0.1", "X-Forwarded-For: 192.0.2.3\r\nX-Forwarded-For: 192.0.2.4\r\n", 200},  // the last line counts
        {"127.0.0.1", "X-Forwarded-For: ::ffff:192.0.2.4\r\n", 429},
        {"127.0.0.1", "", 200},  // the front end itself
        {"127.0.0.1", "X-Forwarded-For: not an address\r\n", 429},
    };
    uint32_t installation = 1;
    for (const Step& step : steps) {
        const std::string reply =
            postFrom(running, step.from, "/rimo/highscoreupload.php", scoreForm(installation++), step.header);
        EXPECT_EQ(statusOf(reply), step.status) << step.from << " " << step.header << bodyOf(reply);
    }
}

TEST(ServerClients, AFrontEndIsNotHeldToTheConnectionCapOfOneAddress) {
    ServerOptions options = behindFrontEnd(0);
    options.http.maxPerAddress = 2;
    options.http.idleSeconds = 60;
    TestServer running(options);
    ASSERT_GT(running.port, 0);
    std::vector<int> held;
    for (int k = 0; k < 6; ++k) held.push_back(connectFrom("127.0.0.1", running.port));
    for (int k = 0; k < 2; ++k) held.push_back(connectFrom("127.0.0.2", running.port));
    const std::string page = "GET /rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(statusOf(roundTrip(running.port, page, "127.0.0.1")), 200);
    // Another address past its cap is closed at once, without a reply (the idle timeout is far off).
    const int extra = connectFrom("127.0.0.2", running.port);
    bool closed = false;
    EXPECT_EQ(readUntilClosed(extra, 30s, &closed), "");
    EXPECT_TRUE(closed);
    ::close(extra);
    for (int fd : held) ::close(fd);
}

TEST(ServerFrontEnd, EachPlayerBehindTheFrontEndHasLimitsOfTheirOwn) {
    TestServer running(behindFrontEnd(3));
    ASSERT_GT(running.port, 0);
    TestFrontEnd front(running.port);
    if (!front.missing.empty()) RIMO_STAND_IN_MISSING() << front.missing;
    ASSERT_GT(front.port, 0) << front.failure;
    struct Step {
        const char* from;
        const char* route;
        const char* forged;  // an X-Forwarded-For line the player writes, or empty
        long status;
    };
    const char* score = "/rimo/highscoreupload.php";
    const char* report = "/rimo/crashreport.php";
    const Step steps[] = {
        {"127.0.0.5", score, "", 200},
        {"127.0.0.5", score, "", 200},
        {"127.0.0.5", report, "", 200},
        {"127.0.0.5", score, "", 429},
        {"127.0.0.6", score, "", 200},
        {"127.0.0.7", report, "", 200},
        // A player naming another in the header is still counted as who they are.
        {"127.0.0.8", score, "X-Forwarded-For: 127.0.0.6", 200},
        {"127.0.0.8", score, "X-Forwarded-For: 127.0.0.6", 200},
        {"127.0.0.8", score, "X-Forwarded-For: 127.0.0.6", 200},
        {"127.0.0.8", score, "X-Forwarded-For: 127.0.0.6", 429},
        {"127.0.0.6", score, "", 200},
        {"127.0.0.6", report, "", 200},
        {"127.0.0.6", score, "", 429},
    };
    uint32_t installation = 1;
    for (const Step& step : steps) {
        const std::string body = std::string(step.route) == score ? scoreForm(installation++) : reportForm();
        std::vector<std::string> extra;
        if (*step.forged) extra.push_back(step.forged);
        EXPECT_EQ(postThrough(front, step.route, step.from, body, extra), step.status)
            << step.from << " " << step.route << " " << step.forged;
    }
}
