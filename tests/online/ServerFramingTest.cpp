// The game's web server reads the framing of a request one way only: a request that another reader (a
// front end of another kind) could read differently is refused and its connection closed, so that a second
// request hidden in its body is never answered. The game's own requests (Host and a length) are unaffected;
// ServerTest sends them with the game's own request code.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RawHttpClient.h"
#include "RimoServer.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;
using namespace onlinetest;

// Answered only when a request hidden in another's body is read as a request of its own.
const std::string kHidden = "GET /rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\n\r\n";

std::string post(const std::string& headers, const std::string& body) {
    return "POST /rimo/nettest.php HTTP/1.1\r\n" + headers + "\r\n" + body;
}

// count header lines "X-Fill-n: aaa...", each of size bytes with its line end.
std::string header(size_t size, size_t count = 1) {
    std::string lines;
    for (size_t n = 0; n < count; ++n) {
        const std::string name = "X-Fill-" + std::to_string(n) + ": ";
        lines += name + std::string(size - name.size() - 2, 'a') + "\r\n";
    }
    return lines;
}

size_t statusLines(const std::string& reply) {
    size_t count = 0;
    for (size_t at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1)) ++count;
    return count;
}

}  // namespace

TEST(ServerFraming, AmbiguousRequestsAreRefusedAndTheirConnectionsClosed) {
    ServerOptions options;
    options.http.idleSeconds = 120;  // a connection closed within the read's deadline was closed by a refusal
    TestServer running(options);
    ASSERT_GT(running.port, 0);
    const std::string length = std::to_string(kHidden.size());
    const std::string chunkedHidden = "0\r\n\r\n" + kHidden;
    struct Case {
        const char* what;
        std::string request;
        int status;
        bool once;  // one status line: false where the library refuses first and writes its head twice
    };
    const Case cases[] = {
        {"a length and chunked",
         post("Host: x\r\nContent-Length: " + std::to_string(chunkedHidden.size()) +
                  "\r\nTransfer-Encoding: chunked\r\n",
              chunkedHidden),
         400, true},
        {"chunked and a length",
         post("Host: x\r\nTransfer-Encoding: chunked\r\nContent-Length: " + std::to_string(chunkedHidden.size()) +
                  "\r\n",
              chunkedHidden),
         400, true},
        {"two different lengths", post("Host: x\r\nContent-Length: 0\r\nContent-Length: " + length + "\r\n", kHidden),
         400, true},
        {"a blank before the colon", post("Host: x\r\nTransfer-Encoding : chunked\r\n", kHidden), 400, true},
        {"a tab before the colon", post("Host: x\r\nContent-Length\t: " + length + "\r\n", kHidden), 400, true},
        {"an unknown coding", post("Host: x\r\nTransfer-Encoding: gzip\r\n", kHidden), 501, true},
        {"chunked, then another coding", post("Host: x\r\nTransfer-Encoding: chunked, gzip\r\n", chunkedHidden), 501,
         true},
        {"another coding on a line of its own",
         post("Host: x\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", chunkedHidden), 501, true},
        {"an empty coding", post("Host: x\r\nTransfer-Encoding: \r\n", kHidden), 501, true},
        {"chunked twice", post("Host: x\r\nTransfer-Encoding: chunked, chunked\r\n", chunkedHidden), 400, true},
        {"HTTP/1.1 without Host", "GET /rimo/nettest.php HTTP/1.1\r\n\r\n" + kHidden, 400, true},
        {"two Host lines", "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + kHidden, 400, true},
        {"one Host given twice alike", "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nHost: x\r\n\r\n" + kHidden, 400,
         true},
        {"a length on a folded line", post("Host: x\r\nContent-Length:\r\n " + length + "\r\n", kHidden), 400, true},
        {"a length folded after its first digits",
         post("Host: x\r\nContent-Length: 0\r\n\t" + length + "\r\n", kHidden), 400, true},
        {"another header folded", post("Host: x\r\nX-Note: one\r\n two\r\nContent-Length: " + length + "\r\n", kHidden),
         400, true},
        {"a fold of blanks only", post("Host: x\r\nX-Note: one\r\n \r\nContent-Length: " + length + "\r\n", kHidden),
         400, true},
        // Headers past the cap of 16 KiB: refused by the server, or by the library where they pass its buffer.
        {"headers just past the cap",
         "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\n" + header(16400) + "\r\n" + kHidden, 431, true},
        {"headers past the cap in many lines",
         "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\n" + header(100, 170) + "\r\n" + kHidden, 431, true},
        {"headers past the library's buffer",
         "GET /rimo/nettest.php HTTP/1.1\r\nHost: x\r\n" + header(40000) + "\r\n" + kHidden, 431, true},
        {"a negative length", post("Host: x\r\nContent-Length: -1\r\n", kHidden), 400, false},
        {"a length that is no number", post("Host: x\r\nContent-Length: abc\r\n", kHidden), 400, false},
        {"a length given as a list", post("Host: x\r\nContent-Length: 3, 3\r\n", "abc" + kHidden), 400, false},
    };
    for (const Case& c : cases) {
        const int fd = connectFrom("127.0.0.1", running.port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAll(fd, c.request)) << c.what;
        bool closed = false;
        const std::string reply = readUntilClosed(fd, 30s, &closed);
        ::close(fd);
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply.substr(0, 200);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(reply.find("Online help"), std::string::npos) << c.what << ": the hidden request was answered";
        if (c.once) {
            EXPECT_EQ(statusLines(reply), 1u) << c.what;
        }
    }

    // Still answered: HTTP/1.0 without Host, one length given twice alike, a chunked body, blanks around a
    // value or none, an empty value, headers within the cap in one line or many, and a target in absolute
    // form (its path is the page).
    const std::string page = "GET /rimo/onlinehelp.php HTTP/1.";
    const std::string plain[] = {
        page + "0\r\n\r\n",
        page + "1\r\nHost: x\r\nConnection: close\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
        page + "1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: Chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
        page + "1\r\nHost:x\r\nX-Note: \t one \r\nX-Empty:\r\nX-Blank: \r\nConnection: close\r\n\r\n",
        page + "1\r\nHost: x\r\nConnection: close\r\n" + header(16060) + "\r\n",
        page + "1\r\nHost: x\r\nConnection: close\r\n" + header(100, 140) + "\r\n",
        "GET http://x/rimo/onlinehelp.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
        "GET HTTPS://h.example.org:443/rimo/onlinehelp.php?lang=en HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
    };
    for (const std::string& request : plain) {
        const std::string reply = roundTrip(running.port, request);
        EXPECT_EQ(statusOf(reply), 200) << request;
        EXPECT_NE(reply.find("Online help"), std::string::npos) << request;
        EXPECT_EQ(statusLines(reply), 1u) << request;
    }
}
