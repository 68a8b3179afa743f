#pragma once
// The game's web server on a free port of 127.0.0.1, answering on a thread of its own, with its data in a
// temporary folder; stopped when the object goes. A test can hold its replies until it has looked.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RimoServer.h"
#include "support/TestSupport.h"

namespace onlinetest {

// Options for a server where one client uploads scores as often as a test likes: no rate per minute, no
// daily budget of score uploads, bodies up to 64 KiB.
inline ServerOptions scoreUploadsUnlimited(uint32_t uploadKey) {
    ServerOptions options;
    options.uploadKey = uploadKey;
    options.maxBodyBytes = 64 * 1024;
    options.uploadsPerMinute = 0;
    options.scoreUploadsPerDay = 0;
    return options;
}

class TestServer {
public:
    // Starts at once; port stays 0 (and the test fails) when the server cannot listen.
    explicit TestServer(uint32_t uploadKey, const std::string& masterServer = "10.0.0.5:23006",
                        size_t maxBodyBytes = 8u << 20) {
        ServerOptions options;
        options.uploadKey = uploadKey;
        options.maxBodyBytes = maxBodyBytes;
        options.masterServer = masterServer;
        startWith(options);
    }
    // Starts with these options on a free port, with the data in the temporary folder unless they name one.
    explicit TestServer(ServerOptions options) { startWith(options); }
    ~TestServer() {
        openGate();
        if (thread.joinable()) {
            server->stop();
            thread.join();
        }
        server.reset();  // the server, whose answering threads wait at the gate, goes before the gate does
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // "http://127.0.0.1:port", the base of every request.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Holds every reply until openGate(), so that a test sees what a client shows while it waits.
    void holdReplies() {
        std::lock_guard lock(gateMutex);
        held = true;
    }
    // Lets the held replies and every later one go.
    void openGate() {
        {
            std::lock_guard lock(gateMutex);
            held = false;
        }
        gateOpened.notify_all();
    }

    testsupport::TempDir dir;
    std::unique_ptr<RimoServer> server;
    int port = 0;
    std::thread thread;

private:
    void startWith(ServerOptions options) {
        options.port = 0;
        options.beforeAnswer = [this] {
            std::unique_lock lock(gateMutex);
            gateOpened.wait(lock, [this] { return !held; });
        };
        if (options.dataFolder == ".") options.dataFolder = dir.path();
        server = std::make_unique<RimoServer>(options);
        std::string reason;
        const int bound = server->start(reason);
        EXPECT_GT(bound, 0) << reason;
        if (bound <= 0) return;
        port = bound;
        thread = std::thread([this] { server->run(); });
    }

    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool held = false;
};

}  // namespace onlinetest
