#pragma once
// One HTTP request to the game's web server, run on a worker thread of its own while the owning screen
// keeps ticking and polls `state` once per frame. The body is a multipart form with a fixed boundary.
//
// Ownership is shared: the owner holds a std::shared_ptr and so does the worker while it runs, so a request
// dropped by a closed screen frees itself when its worker ends. The worker alone touches the request while
// `state` is running and publishes the result by writing `state` last (release); the owner reads `message`
// and `reply` only after it has seen failed or done (acquire).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/serialise/ByteBuffer.h"

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum State : int32_t { IDLE = 0, RUNNING = 1, FAILED = 2, DONE = 3 };

    // host is the server's base address with its scheme ("http://127.0.0.1:23080"); path is the request's
    // path ("/rimo/nettest.php"). Both copied.
    static std::shared_ptr<HttpRequest> create(std::u16string host, std::u16string path);
    virtual ~HttpRequest() = default;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Appends one part: a text part when filename is empty, else a file part. Only before start().
    void addPart(const void* data, uint32_t size, std::u16string_view name, std::u16string_view filename);
    // Appends the four standard text parts (platform, game name, version, patch).
    void addStandardFields();
    // Appends bytes to the body.
    void appendBody(const void* data, uint32_t size);
    // Closes the body and starts the worker; called once. A thread that cannot be made leaves the
    // request failed with its message.
    void start();

    // The header lines sent with every request, as one text of 117 characters.
    static std::u16string headerText();
    // Asks every running request to stop and waits up to `wait` for their workers to end; true when none
    // runs any more. Called at shutdown before the transfer library's clean-up.
    static bool cancelAll(std::chrono::milliseconds wait);
    // Number of workers still running.
    static int32_t runningCount();

    const std::vector<uint8_t>& getBody() const { return body; }
    uint32_t bodySize() const { return uint32_t(body.size()); }

    std::u16string message;
    ByteBuffer reply;
    std::atomic<int32_t> state{IDLE};
    std::u16string host;
    std::u16string path;
    // Time-outs of the transfer, seconds: connecting, and a reply stalled under one byte a second.
    long connectTimeoutSeconds = 15;
    long stallTimeoutSeconds = 30;

    // The 40 characters between the parts.
    static constexpr std::string_view kBoundary = "---------------------------7d33992b80330";
    // Largest reply accepted.
    static constexpr uint32_t kMaxReplyBytes = 1u << 20;

protected:
    HttpRequest(std::u16string host, std::u16string path);

private:
    // The worker body: performs the transfer and publishes the outcome.
    void run();
    void fail(std::u16string text);

    std::vector<uint8_t> body;  // empty until the first part: then the request is a GET
    std::atomic<bool> cancelled{false};
};
