#pragma once
// The game's web server: the network test, the score upload, the crash reports, the world-wide table page
// and the help page, over HTTP on one address (127.0.0.1 unless told otherwise).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ScoreStore.h"

namespace httplib {
class Server;
}

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 23080;                // 0: any free port
    std::string dataFolder = ".";    // the score table file and the crash reports
    uint32_t uploadKey = 0;          // the score records' signing key, shared with the game's edition
    std::string masterServer;        // "a.b.c.d:port" named in the network test's reply, or empty
    size_t maxBodyBytes = 8u << 20;  // largest request body accepted
    size_t maxReportFiles = 8;       // files kept of one crash report
};

class RimoServer {
public:
    explicit RimoServer(ServerOptions options);
    ~RimoServer();
    RimoServer(const RimoServer&) = delete;
    RimoServer& operator=(const RimoServer&) = delete;

    // Opens the data folder and the table, and binds the address; the bound port, or -1 with reason.
    int start(std::string& reason);
    // Answers requests until stop(); call after a successful start.
    void run();
    // Makes run() return; safe from another thread.
    void stop();

    // The reply of the network test: tag, payload length, the payload's MD5, then the payload.
    static std::string netTestFrame(const std::string& payload);

private:
    void route();
    std::string storeCrashReport(const class UploadForm& form, bool& ok);

    ServerOptions options;
    ScoreStore store;
    std::unique_ptr<httplib::Server> http;
    std::atomic<uint32_t> reportCounter{0};
};
