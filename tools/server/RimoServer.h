#pragma once
// The game's web server: the network test, the score upload, the crash reports, the world-wide table page
// and the help page, over HTTP on one address (127.0.0.1 unless told otherwise).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BudgetTable.h"
#include "HttpDaemon.h"
#include "ReportStore.h"
#include "ScoreStore.h"

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 23080;                // 0: any free port
    std::string dataFolder = ".";    // the score table file and the crash reports
    uint32_t uploadKey = 0;          // the score records' signing key, shared with the game's edition
    std::string masterServer;        // "a.b.c.d:port" named in the network test's reply, or empty
    size_t maxBodyBytes = 8u << 20;  // largest request body accepted, chunked or not
    size_t maxReportFiles = 8;       // files kept of one crash report
    size_t maxFileBytes = 4u << 20;  // largest file part of a form
    size_t maxReports = 20000;       // crash reports kept at most
    uint64_t maxReportBytes = uint64_t(1) << 30;  // their total size at most
    unsigned uploadsPerMinute = 30;  // score uploads and crash reports from one address (0: no limit)
    // What one address (an IPv6 client's /64) may send a day, 0: no limit. A day's allowance may be spent
    // at once and comes back evenly over the day.
    unsigned reportsPerDay = 10;            // crash reports
    uint64_t reportBytesPerDay = 8u << 20;  // their files' bytes: one report as large as a body may be
    unsigned scoreUploadsPerDay = 20;       // score uploads
    uint64_t maxScoreRows = 1000000;        // rows of the score table at most
    // What all clients together may add a day, 0: no limit, spent and refilled as one client's allowances
    // are. A 32nd of each quota: however many addresses send, the stores last 31 days.
    unsigned totalReportsPerDay = 625;            // crash reports (of maxReports)
    uint64_t totalReportBytesPerDay = 32u << 20;  // their bytes (of maxReportBytes)
    uint64_t totalScoreRowsPerDay = 31250;        // new rows of the score table (of maxScoreRows)
    HttpLimits http;                 // the connection limits (its body limit is maxBodyBytes)
    // The budgets' clock, for tests; empty: the steady clock.
    std::function<BudgetTable::Clock::time_point()> budgetClock;
    // For tests: runs on the answering thread before each request is answered (a test holds replies there).
    std::function<void()> beforeAnswer;
};

class RimoServer {
public:
    explicit RimoServer(ServerOptions options);
    ~RimoServer();
    RimoServer(const RimoServer&) = delete;
    RimoServer& operator=(const RimoServer&) = delete;

    // Opens the data folder and the table, binds the address and starts answering; the bound port, or -1
    // with reason.
    int start(std::string& reason);
    // Waits until stop() while the requests are answered; call after a successful start.
    void run();
    // Makes run() return; safe from another thread.
    void stop();

    // The reply of the network test: tag, payload length, the payload's MD5, then the payload.
    static std::string netTestFrame(const std::string& payload);

    // Body bytes held now by the requests being read.
    size_t heldBodyBytes() const { return http->heldBodyBytes(); }

    // Answers one request; what the HTTP layer calls.
    ServerReply answer(const ServerRequest& request);

private:
    ServerReply netTest(const ServerRequest& request);
    ServerReply netTestForm(const ServerRequest& request);
    ServerReply scoreUpload(const ServerRequest& request);
    ServerReply crashReport(const ServerRequest& request);
    ServerReply scoreTable(const ServerRequest& request);
    ServerReply helpPage(const ServerRequest& request);
    // Reads the request's form; on failure reply holds the refusal.
    bool readForm(const ServerRequest& request, UploadForm& form, ServerReply& reply) const;
    // Takes the amounts (one per allowance) from the client's budgets; on refusal reply holds the 429.
    bool spend(const ServerRequest& request, const std::vector<uint64_t>& amounts, ServerReply& reply);
    // Takes the amounts (one per total) from what all clients may add today; on refusal reply holds the 503.
    bool spendTotal(const std::vector<uint64_t>& amounts, ServerReply& reply);
    BudgetTable::Clock::time_point budgetNow() const;

    ServerOptions options;
    ScoreStore store;
    ReportStore reports;
    BudgetTable budgets;
    BudgetTable totals;  // one entry: all clients together
    std::unique_ptr<HttpDaemon> http;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
};
