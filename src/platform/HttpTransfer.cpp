/*
 * Runs one HTTP request on a fresh libcurl handle and turns the outcome into a step, a library
 * code and an HTTP status. During the transfer the library calls back twice over: writeReply
 * collects the body up to the cap and checkCancel polls the caller's flag. Afterwards the size cap
 * is judged first, then stepOf() places any other failure. The global set-up and clean-up share a
 * user count under a mutex, so the first user starts the library and the last one ends it.
 */
#include "platform/HttpTransfer.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

// The step of the request each failed result of the library belongs to, before and after the connection
// was made (an HTTP/0.9 answer, for one, is refused as an unsupported protocol once connected). Codes not
// listed fail the send, or the connection when none was made; any failure after a status arrived is a
// failed read (see stepOf).
using Step = HttpTransfer::Step;
struct StepOfCode {
    CURLcode code;
    Step beforeConnect;
    Step afterConnect;
};
constexpr StepOfCode kStepOfCode[] = {
    {CURLE_FAILED_INIT, Step::Session, Step::Session},
    {CURLE_OUT_OF_MEMORY, Step::Session, Step::Session},
    {CURLE_UNSUPPORTED_PROTOCOL, Step::OpenRequest, Step::QueryStatus},
    {CURLE_URL_MALFORMAT, Step::OpenRequest, Step::OpenRequest},
    {CURLE_COULDNT_RESOLVE_PROXY, Step::Connect, Step::Connect},
    {CURLE_COULDNT_RESOLVE_HOST, Step::Connect, Step::Connect},
    {CURLE_COULDNT_CONNECT, Step::Connect, Step::Connect},
    {CURLE_SSL_CONNECT_ERROR, Step::Connect, Step::Connect},
    {CURLE_PEER_FAILED_VERIFICATION, Step::Connect, Step::Connect},
    {CURLE_SSL_CACERT_BADFILE, Step::Connect, Step::Connect},
    {CURLE_SEND_ERROR, Step::Send, Step::Send},
    {CURLE_GOT_NOTHING, Step::QueryStatus, Step::QueryStatus},
    {CURLE_WEIRD_SERVER_REPLY, Step::QueryStatus, Step::QueryStatus},
    {CURLE_HTTP2, Step::QueryStatus, Step::QueryStatus},
    {CURLE_ABORTED_BY_CALLBACK, Step::Cancelled, Step::Cancelled},
};

// The order of the tests matters: a cancelled transfer counts as Cancelled even after a status
// came, and a received status outranks the table. CURLE_SEND_ERROR with status 200 gives Read,
// with status 0 it gives Send.
Step stepOf(CURLcode code, long status, bool connected) {
    if (code == CURLE_ABORTED_BY_CALLBACK) return Step::Cancelled;
    if (status > 0) return Step::Read;  // a time-out or failure while the reply arrived
    for (const StepOfCode& entry : kStepOfCode)
        if (entry.code == code) return connected ? entry.afterConnect : entry.beforeConnect;
    return connected ? Step::Send : Step::Connect;
}

// Handed to writeReply by address, so it must live until the transfer ends. tooLarge tells a reply
// refused for its size from other write errors.
struct Sink {
    std::vector<uint8_t>* reply;
    uint32_t cap;
    bool tooLarge = false;
};

size_t writeReply(char* bytes, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Bytes the caller's vector held before the transfer count towards the cap too. With a cap of
    // 100 and 90 bytes stored, a block of 10 still fits, while one of 11 is refused whole.
    if (sink->reply->size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->reply->insert(sink->reply->end(), bytes, bytes + n);
    return n;
}

// A nonzero return makes the library stop with CURLE_ABORTED_BY_CALLBACK, which stepOf reports as
// Cancelled. Without a flag the transfer cannot be cancelled.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load(std::memory_order_acquire) ? 1 : 0;
}

std::mutex globalMutex;
int globalUsers = 0;

}  // namespace

HttpTransfer::Result HttpTransfer::perform(std::vector<uint8_t>& reply) const {
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) return {Step::Session, CURLE_FAILED_INIT, 0};
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    Sink sink{&reply, maxReplyBytes};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect such as 302 therefore comes back as Step::Ok with that status, just as a 404
    // does; the caller has to look at the status itself.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals for name look-ups
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // The library calls the progress function only when this is 0; otherwise the cancel flag would
    // not be looked at.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The library keeps this pointer without copying, so body must stay valid until perform
        // returns. The explicit size below lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodySize));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t readyToSend = 0;  // microseconds until the request could be sent; 0 when it never could
    curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &readyToSend);
    result.status = int32_t(status);
    result.errorCode = uint32_t(code);
    // Exceeding the cap also ends in a library error, and with a status already received stepOf
    // would call it Read, so the flag is tested first.
    if (sink.tooLarge)
        result.step = Step::ReplyTooLarge;
    else if (code != CURLE_OK)
        result.step = stepOf(code, status, readyToSend > 0);
    else if (status == 0)
        result.step = Step::QueryStatus;
    // The handle uses the header list without copying it, so it may be freed only after the
    // transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return result;
}

// A failed set-up leaves the count at 0, so the next call tries again.
bool HttpTransfer::globalInit() {
    std::lock_guard lock(globalMutex);
    if (globalUsers == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    ++globalUsers;
    return true;
}

void HttpTransfer::globalCleanup() {
    std::lock_guard lock(globalMutex);
    // A call without a matching globalInit changes nothing, as the count stops at 0.
    if (globalUsers > 0 && --globalUsers == 0) curl_global_cleanup();
}

}  // namespace platform
