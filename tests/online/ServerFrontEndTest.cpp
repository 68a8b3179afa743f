// The game's web server behind its HTTPS front end: the client of a request is the one a trusted front end
// names in X-Forwarded-For, so that each player behind it keeps limits of their own; the front end itself is
// not held to the connection cap of one address. An IPv6 client is its /64 everywhere, in the server and in
// the front end (tried in a network of the test's own, whose loopback has addresses of a few /64s).
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "ClientAddress.h"
#include "PrivateNetwork.h"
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

// A request for path through the front end over HTTPS from a loopback address, not yet sent.
CURL* throughFrontEnd(const TestFrontEnd& front, const std::string& path, const std::string& from) {
    CURL* curl = curl_easy_init();
    const std::string url = front.url(path);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, front.certificate.c_str());
    curl_easy_setopt(curl, CURLOPT_INTERFACE, from.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    return curl;
}

// A form posted through the front end over HTTPS from a loopback address, as the game posts it (the whole
// body with its length), with extra header lines; the status, or 0 when there was no reply.
long postThrough(const TestFrontEnd& front, const std::string& path, const std::string& from, const std::string& body,
                 const std::vector<std::string>& extra = {}) {
    CURL* curl = throughFrontEnd(front, path, from);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: multipart/form-data; boundary=b0und");
    for (const std::string& line : extra) headers = curl_slist_append(headers, line.c_str());
    std::string reply;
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

// count addresses of the /64 whose first four groups prefix names ("2001:db8:0:a::1" and up).
std::vector<std::string> addressesOf(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int k = 1; k <= count; ++k) out.push_back(prefix + std::to_string(k));
    return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

size_t dropReply(char*, size_t size, size_t count, void*) {
    return size * count;
}

// A handle that asks for the help page through the front end from a loopback address; its connection is
// kept alive from one perform to the next.
CURL* pageAsker(const TestFrontEnd& front, const std::string& from) {
    CURL* curl = throughFrontEnd(front, "/rimo/onlinehelp.php", from);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, dropReply);
    return curl;
}

long statusOfPerform(CURL* curl) {
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// A server that never answers: nginx's requests to it wait in its listen queue.
struct SilentBackend {
    SilentBackend() {
        sockaddr_storage address;
        socklen_t size = socketAddress("127.0.0.1", 0, address);
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 128) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    ~SilentBackend() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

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

TEST(ServerClients, AnIPv6ClientsConnectionsAreCountedByItsSlash64) {
    // Three addresses of 2001:db8::/64, written in the forms that compress its zero groups differently.
    const std::vector<std::string> mine = {"2001:db8::1", "2001:db8::2:0:0:3", "2001:db8:0:0:ffff::4"};
    const std::string other = "2001:db8:0:1::1";
    const std::string missing = PrivateNetwork::run(joined(mine, {other}), [&] {
        ServerOptions options;
        options.bindAddress = "::1";
        options.http.maxPerAddress = 2;
        options.http.idleSeconds = 600;
        options.http.requestSeconds = 600;
        TestServer running(options);
        ASSERT_GT(running.port, 0);
        // One connection from each: the client holds two, so one of the three is closed at once, without a
        // reply (the idle timeout and the request deadline are far off), and the other two stay open.
        std::vector<pollfd> held;
        for (const std::string& from : mine) held.push_back({connectBetween(from, "::1", running.port), POLLIN, 0});
        for (const pollfd& p : held) ASSERT_GE(p.fd, 0);
        size_t closed = 0;
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (closed == 0 && std::chrono::steady_clock::now() < until) {
            if (::poll(held.data(), held.size(), 200) <= 0) continue;
            for (pollfd& p : held) {
                char byte;
                const ssize_t got = p.revents ? ::recv(p.fd, &byte, 1, MSG_DONTWAIT) : 1;
                if (got == 0 || (got < 0 && errno != EAGAIN)) {  // the end of the stream, or a reset
                    ++closed;
                    ::close(p.fd);
                    p.fd = -1;  // left out of every poll after
                }
                p.revents = 0;
            }
        }
        EXPECT_EQ(::poll(held.data(), held.size(), 0), 0) << "a second connection was closed";
        EXPECT_EQ(closed, 1u) << "connections of one /64 past the cap of 2 closed at once";
        // Another /64 is another client.
        const std::string page = "GET /rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        const int fd = connectBetween(other, "::1", running.port);
        ASSERT_TRUE(sendAll(fd, page));
        EXPECT_EQ(statusOf(readUntilClosed(fd, 30s)), 200);
        ::close(fd);
        for (const pollfd& p : held)
            if (p.fd >= 0) ::close(p.fd);
    });
    if (!missing.empty()) RIMO_STAND_IN_MISSING() << missing;
}

TEST(ServerFrontEnd, AnIPv6ClientIsItsSlash64ThroughTheFrontEndToo) {
    // Three /64s: one whose addresses are written with their zero groups compressed, two without.
    const std::vector<std::string> rated = addressesOf("2001:db8:0:a::", 48), held = addressesOf("2001:db8::", 40);
    const std::string other = "2001:db8:0:c::1";
    if (const std::string why = TestFrontEnd::missingProgram(); !why.empty()) RIMO_STAND_IN_MISSING() << why;
    const std::string missing = PrivateNetwork::run(joined(joined(rated, held), {other}), [&] {
        TestServer running(behindFrontEnd(0));
        ASSERT_GT(running.port, 0);
        TestFrontEnd front(running.port, "::1");
        ASSERT_GT(front.port, 0) << front.failure;

        // Page requests from 48 addresses of one /64 in turn, each on a connection kept alive, meet the
        // client's rate (20 a second, bursts of 40) as one address's do; another /64 is still answered.
        std::vector<CURL*> askers;
        for (const std::string& from : rated) askers.push_back(pageAsker(front, from));
        size_t sent = 0, refused = 0;
        for (; sent < 1000 && refused == 0; ++sent) {
            const long status = statusOfPerform(askers[sent % askers.size()]);
            refused += status == 429;
            if (status != 429) {
                EXPECT_EQ(status, 200) << rated[sent % askers.size()];
            }
        }
        EXPECT_GT(refused, 0u) << sent << " requests from 48 addresses of one /64";
        for (CURL* curl : askers) curl_easy_cleanup(curl);
        CURL* another = pageAsker(front, other);
        EXPECT_EQ(statusOfPerform(another), 200);
        curl_easy_cleanup(another);

        // 40 requests at once from 40 addresses of another /64, to a server that never answers: the client's
        // 16 wait for it, and the other 24 are refused at once.
        SilentBackend silent;
        ASSERT_GT(silent.port, 0);
        TestFrontEnd stalled(silent.port, "::1");
        ASSERT_GT(stalled.port, 0) << stalled.failure;
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> waiting;
        for (const std::string& from : held) {
            waiting.push_back(pageAsker(stalled, from));
            curl_multi_add_handle(multi, waiting.back());
        }
        size_t done = 0, tooMany = 0;
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (done < 24 && std::chrono::steady_clock::now() < until) {
            int running = 0, left = 0;
            curl_multi_perform(multi, &running);
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                ++done;
                tooMany += status == 429;
            }
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        EXPECT_EQ(tooMany, 24u) << done << " of 40 requests ended";
        for (CURL* curl : waiting) {
            curl_multi_remove_handle(multi, curl);
            curl_easy_cleanup(curl);
        }
        curl_multi_cleanup(multi);
    });
    if (!missing.empty()) RIMO_STAND_IN_MISSING() << missing;
}
