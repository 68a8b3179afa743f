// Requests against servers on 127.0.0.1: scripted replies (status codes, redirects, empty and oversized
// replies, a reply held back), raw sockets that answer garbage or nothing, and a closed port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/foundation/text/TextUtils.h"
#include "online/HttpRequest.h"

namespace {

using namespace std::chrono_literals;

// Polls as a screen does, once per "frame"; gives up after a long safety bound so a fault cannot hang.
int32_t waitForResult(const HttpRequest& request) {
    // 3000 polls of 10 ms are about 30 seconds. After that RUNNING is returned, and the caller's
    // comparison fails instead of the test hanging. The acquire load matters because callers read
    // message and reply right afterwards, which the worker thread has written.
    for (int frame = 0; frame < 3000 && request.state.load(std::memory_order_acquire) == HttpRequest::RUNNING; ++frame)
        std::this_thread::sleep_for(10ms);
    return request.state.load(std::memory_order_acquire);
}

std::string replyOf(const HttpRequest& request) {
    return std::string(reinterpret_cast<const char*>(request.reply.data()), request.reply.size());
}

// An HTTP server with one route per behaviour; /held answers only once released.
class ScriptedServer {
public:
    // All routes are registered before the thread starts, so no request can arrive while the table
    // of routes is still changing.
    ScriptedServer() {
        server.Get("/ok",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        // The number in the path becomes the status, so "/status/299" answers 299 with the body
        // "status".
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status", "text/plain");
        });
        // The target "/ok" would succeed. A client that followed the redirect would therefore end
        // as DONE, and the test could tell.
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 301); });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit; "/exact" sends precisely the limit, so the two routes mark
            // both sides of the boundary.
            res.set_content(std::string(HttpRequest::kMaxReplyBytes + 1, 'x'), "application/octet-stream");
        });
        server.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpRequest::kMaxReplyBytes, 'y'), "application/octet-stream");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("Pragma") + "|" + req.get_header_value("Accept") + "|" +
                                std::to_string(req.has_header("Expect")) + "|" + req.get_header_value("User-Agent") +
                                "|" + req.get_header_value("Content-Length"),
                            "text/plain");
        };
        server.Get("/echo", echo);
        server.Post("/echo", echo);
        server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            // Counts itself in under the lock and wakes waitUntilHeld, then gives the lock up
            // while it waits. The 20 second bound lets the handler end even if release is never
            // called.
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            changed.wait_for(lock, 20s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        // The port is bound before the thread starts, so base() is valid as soon as the
        // constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~ScriptedServer() {
        // Must come first: a handler still held would keep the server thread busy, and the join
        // would wait for its 20 seconds to pass.
        release();
        server.stop();
        thread.join();
    }
    std::u16string base() const { return utf8ToWString("http://127.0.0.1:" + std::to_string(port)); }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    bool waitUntilHeld() {
        // Returns true once a request is inside the "/held" handler, even if that happened before
        // the call, because the count is tested and not just the signal.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [this] { return waiting > 0; });
    }

    httplib::Server server;
    int port = 0;
    // Joined in the destructor's body, before the mutex and the condition variable that the
    // handlers use are destroyed.
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
};

// A TCP listener on 127.0.0.1 that answers every connection with fixed bytes, or holds it silently.
class RawServer {
public:
    // Serves a single connection: accept is called once, the request is read once, and the
    // connection then stays open until the object is destroyed.
    explicit RawServer(std::string answer, bool silent = false) : answer(std::move(answer)), silent(silent) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The port stays zero from the initialisation, so the system picks a free one and
        // getsockname reads it back. Fixed ports could collide with other programs.
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
        port = ntohs(local.sin_port);
        ::listen(listener, 4);
        thread = std::thread([this] {
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0) return;
            char buffer[4096];
            (void)::recv(peer, buffer, sizeof buffer, 0);
            // The constructor's parameters hide the members of the same name, and answer has been
            // moved from, so the members are named through this. MSG_NOSIGNAL keeps a client that
            // has already gone from ending the process with SIGPIPE.
            if (!this->silent) (void)::send(peer, this->answer.data(), this->answer.size(), MSG_NOSIGNAL);
            std::unique_lock lock(mutex);
            // Holding the connection matters for the silent case: the client must run into its own
            // timeout and not see the connection close.
            done.wait_for(lock, 20s, [this] { return stopping; });
            ::close(peer);
        });
    }
    ~RawServer() {
        {
            std::lock_guard lock(mutex);
            // Set under the lock, so the thread cannot test the flag and then miss the signal. The
            // shutdown that follows wakes a thread still blocked in accept, for the case that
            // nobody ever connected; without it the join would hang.
            stopping = true;
            done.notify_all();
        }
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }
    std::u16string base() const { return utf8ToWString("http://127.0.0.1:" + std::to_string(port)); }

    std::string answer;
    bool silent;
    int listener = -1;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable done;
    bool stopping = false;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    // Binds without listening to get a port number that was free a moment ago, then closes the
    // socket, so a connection to it is refused.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    ::close(s);
    return ntohs(local.sin_port);
}

}  // namespace

TEST(HttpRequest, ScriptedRepliesGiveStateAndMessage) {
    ScriptedServer server;
    struct Case {
        const char16_t* path;
        int32_t state;
        const char16_t* message;
        std::string reply;
    };
    // 299 and 300 mark the edge between success and failure. The limit in the "/big" message is
    // kMaxReplyBytes, 1048576, and the route sends one byte more.
    const Case cases[] = {
        {u"/ok", HttpRequest::DONE, u"", "hello"},
        {u"/empty", HttpRequest::DONE, u"", ""},
        {u"/status/200", HttpRequest::DONE, u"", "status"},
        {u"/status/299", HttpRequest::DONE, u"", "status"},
        {u"/status/300", HttpRequest::FAILED, u"Failed with HTTP status code 300", "status"},
        {u"/status/500", HttpRequest::FAILED, u"Failed with HTTP status code 500", "status"},
        {u"/status/404", HttpRequest::FAILED, u"Failed with HTTP status code 404", "status"},
        {u"/redirect", HttpRequest::FAILED, u"Failed with HTTP status code 301", ""},
        {u"/big", HttpRequest::FAILED, u"Reply too large (more than 1048576 bytes)", ""},
    };
    for (const Case& c : cases) {
        auto request = HttpRequest::create(server.base(), c.path);
        request->start();
        EXPECT_EQ(waitForResult(*request), c.state) << wstringToUtf8(c.path);
        EXPECT_EQ(request->message, c.message) << wstringToUtf8(c.path);
        // A reply is compared only after success; the reply column of the failing cases is not
        // checked.
        if (c.state == HttpRequest::DONE) {
            EXPECT_EQ(replyOf(*request), c.reply);
        }
    }
    // A reply of exactly the limit must still arrive complete.
    auto exact = HttpRequest::create(server.base(), u"/exact");
    exact->start();
    EXPECT_EQ(waitForResult(*exact), HttpRequest::DONE);
    EXPECT_EQ(exact->reply.size(), HttpRequest::kMaxReplyBytes);
}

TEST(HttpRequest, PostsExactlyWhenThereIsABodyWithTheFixedHeaders) {
    ScriptedServer server;
    auto get = HttpRequest::create(server.base(), u"/echo");
    get->start();
    ASSERT_EQ(waitForResult(*get), HttpRequest::DONE) << wstringToUtf8(get->message);
    const std::string type = "multipart/form-data; boundary=---------------------------7d33992b80330";
    // No body, so the method is GET and the last field, the length, is empty. The content type is
    // sent all the same, and the 0 shows that no Expect header was there.
    EXPECT_EQ(replyOf(*get), "GET|" + type + "|no-cache|*/*|0|Vivadevi|");

    auto post = HttpRequest::create(server.base(), u"/echo");
    post->addStandardFields();
    const std::string large(70000, 'z');  // large enough that a client would ask to continue
    post->addPart(large.data(), uint32_t(large.size()), u"file", u"f.bin");
    post->start();
    ASSERT_EQ(waitForResult(*post), HttpRequest::DONE) << wstringToUtf8(post->message);
    // The size is read after the request has ended and must equal the Content-Length the server
    // received.
    EXPECT_EQ(replyOf(*post), "POST|" + type + "|no-cache|*/*|0|Vivadevi|" + std::to_string(post->bodySize()));
}

TEST(HttpRequest, TransportFailuresNameTheirStep) {
    RawServer garbage("this is not HTTP\r\n\r\n");
    // Accepts and reads but never answers, so only the request's own stall timeout can end it.
    RawServer silent("", true);
    struct Case {
        std::u16string base;
        const char16_t* prefix;
    };
    // Each case fails at a different step, and the message must name that step. For the garbage
    // reply the error number is left open.
    const Case cases[] = {
        {utf8ToWString("http://127.0.0.1:" + std::to_string(closedPort())), u"Could not connect (error 00000007)"},
        {garbage.base(), u"Could not query HTTP status code (error "},
        {silent.base(), u"Could not send request (error 0000001c)"},
        {u"ftp://127.0.0.1:1", u"Could not open request (error 00000001)"},
    };
    for (const Case& c : cases) {
        auto request = HttpRequest::create(c.base, u"/rimo/nettest.php");
        // Set before start, so the silent server costs about one second.
        request->stallTimeoutSeconds = 1;
        request->start();
        EXPECT_EQ(waitForResult(*request), HttpRequest::FAILED) << wstringToUtf8(c.base);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(request->message.rfind(c.prefix, 0), 0u) << wstringToUtf8(request->message);
    }
}

TEST(HttpRequest, DroppedWhileRunningFreesItselfWhenItsWorkerEnds) {
    ScriptedServer server;
    // Observes the request without keeping it alive, so expiry shows that the last real reference
    // is gone.
    std::weak_ptr<HttpRequest> watch;
    {
        auto request = HttpRequest::create(server.base(), u"/held");
        watch = request;
        request->start();
        // Makes sure the request has reached the server before the reference is dropped; otherwise
        // the test might not catch it running.
        ASSERT_TRUE(server.waitUntilHeld());
    }  // the screen closes: its reference is gone, the worker's remains
    EXPECT_FALSE(watch.expired());
    server.release();
    // Again up to about 30 seconds, since the worker needs a moment to receive the late reply and
    // end.
    for (int frame = 0; frame < 3000 && !watch.expired(); ++frame) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(watch.expired());
}

TEST(HttpRequest, ShutdownCancelsRequestsInFlightWithinTheBoundedWait) {
    ScriptedServer server;
    // This reference is kept, so state and message can be read after the cancellation.
    auto request = HttpRequest::create(server.base(), u"/held");
    request->start();
    ASSERT_TRUE(server.waitUntilHeld());
    // The count covers the whole process, so a request still running from an earlier test would
    // show up here.
    EXPECT_EQ(HttpRequest::runningCount(), 1);
    // The server is not released and would hold its reply for up to 20 seconds, so success within
    // 10 shows that the request was broken off and did not simply finish.
    EXPECT_TRUE(HttpRequest::cancelAll(10s));
    EXPECT_EQ(request->state.load(), HttpRequest::FAILED);
    EXPECT_EQ(request->message.rfind(u"Request cancelled", 0), 0u);
    EXPECT_EQ(HttpRequest::runningCount(), 0);
}
