/*
 * Builds a multipart body on the caller's thread and sends it from a detached worker. The part
 * methods append to the body, start() closes it and gives the worker a shared pointer, and run()
 * performs the transfer and writes state last. A process-wide list, guarded by a mutex, has an
 * entry for each worker, through which cancelAll sets the cancel flags and waits for the list to
 * empty.
 */
#include "online/HttpRequest.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/FixedString.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/HttpTransfer.h"

namespace {

using Step = platform::HttpTransfer::Step;

// The message of each failed step; "%08x" takes the transfer library's code, "%d" the HTTP status.
struct StepMessage {
    Step step;
    const char16_t* text;
    bool withStatus;
};
// A step without a row here falls through to the status check in run(), so a new failing step
// needs a row. ReplyTooLarge is handled before the search because its message takes the byte
// limit.
constexpr StepMessage kStepMessages[] = {
    {Step::Session, u"Could not open internet session (error %08x)", false},
    {Step::Connect, u"Could not connect (error %08x)", false},
    {Step::OpenRequest, u"Could not open request (error %08x)", false},
    {Step::Send, u"Could not send request (error %08x)", false},
    {Step::QueryStatus, u"Could not query HTTP status code (error %08x)", false},
    {Step::Read, u"Failed with HTTP status code %d", true},
    {Step::Cancelled, u"Request cancelled (error %08x)", false},
};

// The running workers, so shutdown can cancel and await them. Never destroyed: a worker may still end
// after static destruction has begun when the bounded wait ran out.
struct Workers {
    std::mutex mutex;
    std::condition_variable ended;
    // Weak, so that the list does not keep a request alive; the worker's own shared pointer does
    // that.
    std::list<std::weak_ptr<HttpRequest>> running;
};

Workers& workers() {
    static Workers* instance = new Workers;
    return *instance;
}

constexpr char kCrlf[] = "\r\n";

}  // namespace

HttpRequest::HttpRequest(std::u16string host, std::u16string path) : host(std::move(host)), path(std::move(path)) {}

// std::make_shared cannot reach the protected constructor. Shared ownership is required, since
// start() calls shared_from_this.
std::shared_ptr<HttpRequest> HttpRequest::create(std::u16string host, std::u16string path) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(host), std::move(path)));
}

// The boundary is named here without the two extra dashes that addPart and start() put in front of
// it in the body.
std::u16string HttpRequest::headerText() {
    return u"Accept: */*\r\nContent-Type: multipart/form-data; boundary=" + utf8ToWString(kBoundary) +
           u"\r\nPragma: no-cache\r\n";
}

void HttpRequest::appendBody(const void* data, uint32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    body.insert(body.end(), bytes, bytes + size);
}

// Each part begins with the line break that ends the data before it, so the data itself is
// appended unchanged. A text part is thus a line break, "--" and the boundary, the disposition
// line, a blank line and the bytes.
void HttpRequest::addPart(const void* data, uint32_t size, std::u16string_view name, std::u16string_view filename) {
    std::string header = std::string(kCrlf) + "--" + std::string(kBoundary) + kCrlf;
    header += "Content-Disposition: form-data; name=\"" + wstringToUtf8(name) + "\"";
    if (!filename.empty())
        header += "; filename=\"" + wstringToUtf8(filename) + "\"\r\nContent-Type: application/octet-stream";
    header += "\r\n\r\n";
    appendBody(header.data(), uint32_t(header.size()));
    appendBody(data, size);
}

void HttpRequest::addStandardFields() {
    const FixedString<256> platform(getPlatformName());
    const FixedString<32> gameName(kProductTag);
    const FixedString<16> gameVersion(kVersionNumber);
    const FixedString<256> gamePatch(kPatchLetter);
    const std::string_view values[] = {platform.getUtf8(), gameName.getUtf8(), gameVersion.getUtf8(),
                                       gamePatch.getUtf8()};
    const char16_t* names[] = {u"platform", u"gameName", u"gameVersion", u"gamePatch"};
    for (size_t i = 0; i < 4; ++i) addPart(values[i].data(), uint32_t(values[i].size()), names[i], u"");
}

void HttpRequest::start() {
    // An empty body stays empty; a closing boundary alone would make run() send a body.
    if (!body.empty()) {
        const std::string closing = std::string(kCrlf) + "--" + std::string(kBoundary) + "--" + kCrlf;
        appendBody(closing.data(), uint32_t(closing.size()));
    }
    // Stored before the thread exists, or it could overwrite the FAILED or DONE of a quick worker.
    state.store(RUNNING, std::memory_order_release);
    Workers& all = workers();
    // Held until the thread is made, so a worker that ends at once waits before it erases its
    // entry, and the catch branch can erase it under the same lock.
    std::unique_lock lock(all.mutex);
    // A list iterator stays valid while other workers add and remove theirs, so the thread can
    // keep it.
    auto entry = all.running.insert(all.running.end(), weak_from_this());
    try {
        // The worker holds the request until it ends; its thread is not joined.
        std::thread([self = shared_from_this(), entry]() mutable {
            self->run();
            // Released before the entry is erased, so an empty list tells cancelAll that no worker
            // still holds a request.
            self.reset();  // a request its owner dropped is freed here
            Workers& all = workers();
            std::lock_guard lock(all.mutex);
            all.running.erase(entry);
            all.ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        all.running.erase(entry);
        lock.unlock();
        fail(format(u"Thread creation failed (error %08x)", uint32_t(error.code().value())));
    }
}

// The text is written first: the release store on state makes it visible to a reader that loads
// FAILED with acquire.
void HttpRequest::fail(std::u16string text) {
    message = std::move(text);
    state.store(FAILED, std::memory_order_release);
}

void HttpRequest::run() {
    // The library's global state lives while any transfer runs or the network service holds it.
    if (!platform::HttpTransfer::globalInit()) return fail(format(u"Could not open internet session (error %08x)", 2u));
    platform::HttpTransfer transfer;
    transfer.url = wstringToUtf8(host + path);
    transfer.agent = wstringToUtf8(kProductTag);
    for (const std::u16string& line : splitLines(headerText()))
        if (!line.empty()) transfer.headers.push_back(wstringToUtf8(line));
    transfer.headers.push_back("Expect:");  // no "100-continue" round trip before large bodies
    if (!body.empty()) {
        // A pointer into the body, so nothing may be appended while the transfer runs.
        transfer.body = body.data();
        transfer.bodySize = uint32_t(body.size());
    }
    transfer.connectTimeoutSeconds = connectTimeoutSeconds;
    transfer.lowSpeedSeconds = stallTimeoutSeconds;
    transfer.maxReplyBytes = kMaxReplyBytes;
    // Set by cancelAll from another thread; the worker's shared pointer keeps the flag alive
    // during the transfer.
    transfer.cancel = &cancelled;

    std::vector<uint8_t> bytes;
    const platform::HttpTransfer::Result result = transfer.perform(bytes);
    // Balances globalInit, and stands before the returns below so that no outcome skips it.
    platform::HttpTransfer::globalCleanup();
    // Stored before the outcome is judged, so a failed request also keeps the bytes it received.
    reply.append(bytes.data(), uint32_t(bytes.size()));
    if (result.step == Step::ReplyTooLarge)
        return fail(format(u"Reply too large (more than %d bytes)", int32_t(kMaxReplyBytes)));
    for (const StepMessage& entry : kStepMessages)
        if (entry.step == result.step)
            return fail(entry.withStatus ? format(entry.text, result.status) : format(entry.text, result.errorCode));
    // A completed transfer can still fail here: 404 or 302 gives FAILED, 204 gives DONE.
    if (result.status < 200 || result.status > 299)
        return fail(format(u"Failed with HTTP status code %d", result.status));
    state.store(DONE, std::memory_order_release);
}

// An entry whose lock() gives null belongs to a worker that has dropped its request but not yet
// left the list; it needs no flag, only the wait. Waiting releases the mutex, which lets the
// workers erase their entries.
bool HttpRequest::cancelAll(std::chrono::milliseconds wait) {
    Workers& all = workers();
    std::unique_lock lock(all.mutex);
    for (const std::weak_ptr<HttpRequest>& entry : all.running)
        if (auto request = entry.lock()) request->cancelled.store(true, std::memory_order_release);
    return all.ended.wait_for(lock, wait, [&all] { return all.running.empty(); });
}

int32_t HttpRequest::runningCount() {
    Workers& all = workers();
    std::lock_guard lock(all.mutex);
    return int32_t(all.running.size());
}
