#pragma once
// One HTTP request over the system's transfer library, performed on the calling thread: the caller's
// headers and optional body, no redirects, connect and low-speed time-outs, a cap on the reply's size, and
// verified TLS for https. A failure names the step it happened in, for the caller's own messages.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class HttpTransfer {
public:
    // Where a transfer stopped. Ok: a status was received and the whole reply read.
    enum class Step { Ok, Session, Connect, OpenRequest, Send, QueryStatus, Read, ReplyTooLarge, Cancelled };

    struct Result {
        Step step = Step::Ok;
        uint32_t errorCode = 0;  // the transfer library's code of the failing step
        int32_t status = 0;      // the HTTP status, 0 when none was received
    };

    // The request; url is the whole address with its scheme ("http" or "https" only).
    std::string url;
    std::string agent;
    std::vector<std::string> headers;  // one "Name: value" each; "Name:" removes a header the library adds
    const uint8_t* body = nullptr;     // POST exactly when not null
    uint32_t bodySize = 0;
    long connectTimeoutSeconds = 15;
    long lowSpeedSeconds = 30;  // time-out when under one byte a second for this long
    uint32_t maxReplyBytes = 1u << 20;
    // Checked while the transfer runs; setting it makes the transfer end soon with Step::Cancelled.
    const std::atomic<bool>* cancel = nullptr;

    // Runs the transfer, appending the reply bytes to reply (kept when the transfer fails part-way).
    Result perform(std::vector<uint8_t>& reply) const;

    // The library's process-wide set-up; balanced by globalCleanup. Safe to call from any thread.
    static bool globalInit();
    // Undoes one globalInit; only when no transfer runs.
    static void globalCleanup();
};

}  // namespace platform
