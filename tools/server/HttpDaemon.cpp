#include "HttpDaemon.h"

#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// A connection's memory in the library holds the request line and headers as read, its own record of each
// header line, and the head of the reply; beyond the cap on the first, this much more, so that a request
// whose headers pass the cap can still be answered (431). Past both, the library answers 431 itself.
constexpr size_t kLibraryRoom = 16 * 1024;

// What the framing of a request rests on, from all of its header lines.
struct Headers {
    bool http10 = false;                    // HTTP/1.0, the one version that may leave out Host
    size_t bytes = 0;                       // the request line and header lines, as written less extra blanks
    size_t cap = 0;                         // what bytes may reach
    unsigned hosts = 0;                     // Host lines
    bool blankInName = false;               // a name with a blank in it, as in "Transfer-Encoding : chunked"
    bool folded = false;                    // a line continued on the next (obs-fold)
    std::vector<std::string> lengths;       // the Content-Length values
    std::vector<std::string> codings;       // the transfer codings of every Transfer-Encoding line, in order
    std::vector<std::string> forwardedFor;  // the X-Forwarded-For values, in order
};

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Appends the elements of a comma-separated list, trimmed and lowered (empty ones left out).
void addElements(std::string_view list, std::vector<std::string>& out) {
    while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        std::string_view element = list.substr(0, comma);
        while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) element.remove_prefix(1);
        while (!element.empty() && (element.back() == ' ' || element.back() == '\t')) element.remove_suffix(1);
        if (!element.empty()) out.push_back(lowered(element));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
}

// Whether a header's value lies where the library read it, right after its name, its colon and blanks. The
// library parses the header lines in place; a line continued on the next one (obs-fold, which RFC 9112 5.2
// asks a server to refuse or join) makes it move the name elsewhere and append the continuation to the name,
// with no other sign. Both lie in the connection's one memory pool, so the bytes between them can be read.
bool inPlace(const char* key, size_t keySize, const char* value) {
    const char* const colon = key + keySize;
    if (!value || value <= colon) return false;
    for (const char* c = colon + 1; c < value; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

MHD_Result collect(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value, size_t valueSize) {
    auto& headers = *static_cast<Headers*>(cls);
    const char* const text = value ? value : "";
    if (std::strpbrk(key, " \t")) headers.blankInName = true;
    if (!inPlace(key, keySize, value)) headers.folded = true;
    headers.bytes += keySize + valueSize + 4;  // ": " and the line end
    if (strcasecmp(key, "Host") == 0) ++headers.hosts;
    if (strcasecmp(key, "Content-Length") == 0) headers.lengths.push_back(text);
    if (strcasecmp(key, "Transfer-Encoding") == 0) {
        const size_t before = headers.codings.size();
        addElements(text, headers.codings);
        if (headers.codings.size() == before) headers.codings.push_back("");  // an empty line names no coding
    }
    if (strcasecmp(key, "X-Forwarded-For") == 0) headers.forwardedFor.push_back(text);
    return MHD_YES;
}

// Adds a query argument's length ("&key=value") to the request line's.
MHD_Result countQuery(void* cls, MHD_ValueKind, const char*, size_t keySize, const char*, size_t valueSize) {
    *static_cast<size_t*>(cls) += keySize + valueSize + 2;
    return MHD_YES;
}

// The path of a request's target: an absolute-form target ("http://host/path", which RFC 9112 3.2.2 asks a
// server to accept) by its path, "/" when it has none; any other target as it stands. (The library has cut
// off the query.)
std::string pathOf(std::string_view target) {
    for (const std::string_view scheme : {"http://", "https://"})
        if (target.size() >= scheme.size() && strncasecmp(target.data(), scheme.data(), scheme.size()) == 0) {
            const size_t slash = target.find('/', scheme.size());
            return slash == std::string_view::npos ? "/" : std::string(target.substr(slash));
        }
    return std::string(target);
}

// The rules a request's head must keep (RFC 9112): a request that breaks one is answered with its status
// and its connection closed, so that nothing after it on the connection is read as a request of its own.
// The library itself refuses a Content-Length that is not a number.
struct FramingRule {
    bool (*broken)(const Headers&);
    int status;
    const char* why;
};

constexpr FramingRule kFramingRules[] = {
    {[](const Headers& h) { return h.bytes > h.cap; }, 431, "The request's headers are too large."},
    {[](const Headers& h) { return h.blankInName; }, 400, "A header's name holds a blank."},
    {[](const Headers& h) { return h.folded; }, 400, "A header is continued on a folded line."},
    {[](const Headers& h) { return !h.http10 && h.hosts == 0; }, 400, "The request has no Host header."},
    {[](const Headers& h) { return h.hosts > 1; }, 400, "The request has two Host headers."},
    {[](const Headers& h) { return !h.lengths.empty() && !h.codings.empty(); }, 400,
     "The request has both a length and a transfer coding."},
    {[](const Headers& h) {
         return std::any_of(h.lengths.begin(), h.lengths.end(),
                            [&](const std::string& l) { return l != h.lengths[0]; });
     },
     400, "The request has two different lengths."},
    {[](const Headers& h) {
         return std::any_of(h.codings.begin(), h.codings.end(), [](const std::string& c) { return c != "chunked"; });
     },
     501, "The request's transfer coding is not supported."},
    {[](const Headers& h) { return h.codings.size() > 1; }, 400, "The request is chunked more than once."},
};

}  // namespace

// One open connection: its socket and peer, when its current request began, and how many it has answered.
struct HttpDaemon::Connection {
    int fd = -1;
    std::string peer;      // normal form
    std::string client;    // the peer's client key, as perPeer counts it
    bool counted = false;  // in perPeer
    Clock::time_point since;
    unsigned answered = 0;
    bool cut = false;  // shut down by the deadline or the per-address cap
};

// One request being read.
struct HttpDaemon::Exchange {
    ServerRequest request;
    std::string client;     // the request's client key, which its body's memory is charged to
    size_t declared = 0;    // the Content-Length, 0 when none
    size_t received = 0;    // body bytes read
    size_t buffer = 0;      // the capacity of the body's buffer, as charged
    size_t charged = 0;     // all that is charged to the client for this body
    int refusal = 0;        // 413, 429 or 503 once the body is dropped
    bool answered = false;  // refused before its body
};

struct HttpDaemonCallbacks {
    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, size_t* uploadSize, void** context) {
        auto* self = static_cast<HttpDaemon*>(cls);
        auto* exchange = static_cast<HttpDaemon::Exchange*>(*context);
        if (!exchange) {
            exchange = new HttpDaemon::Exchange;
            *context = exchange;
            return firstCall(*self, connection, url, method, version, *exchange);
        }
        if (exchange->answered) {
            *uploadSize = 0;
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // Beyond the cap while it is read (a chunked body declares no length), or beyond what may be held:
            // the rest is read and dropped so that the refusal reaches the client, up to as much again as the
            // cap; then the connection is cut without a reply.
            exchange->received += *uploadSize;
            if (exchange->received > 2 * self->limits.maxBodyBytes) return MHD_NO;
            if (!exchange->refusal && exchange->received > self->limits.maxBodyBytes) {
                self->release(*exchange);
                exchange->refusal = 413;
            }
            if (!exchange->refusal) self->keep(*exchange, upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        static const std::map<int, ServerReply (*)()> kRefusals = {
            {413, &HttpDaemon::tooLarge}, {429, &HttpDaemon::overShare}, {503, &HttpDaemon::busy}};
        if (exchange->refusal)
            return self->send(connection, kRefusals.at(exchange->refusal)(), true) ? MHD_YES : MHD_NO;
        return self->send(connection, self->handler(exchange->request)) ? MHD_YES : MHD_NO;
    }

    // All the headers are read: who the request is from, and whether its framing and length are acceptable.
    static MHD_Result firstCall(HttpDaemon& self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, HttpDaemon::Exchange& exchange) {
        ServerRequest& request = exchange.request;
        request.method = method;
        request.path = pathOf(url);
        if (const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Type"))
            request.contentType = type;
        Headers headers;
        headers.http10 = version && std::strcmp(version, MHD_HTTP_VERSION_1_0) == 0;
        headers.cap = self.limits.headerBytes;
        // The request line: its method, target with the query the library cut off, and version.
        headers.bytes = std::strlen(method) + std::strlen(url) + std::strlen(version ? version : "") + 4;
        MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &countQuery, &headers.bytes);
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &collect, &headers);
        std::string peer;
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
            peer = ClientAddress::normal(info->client_addr);
        request.address = self.clients.clientOf(peer, headers.forwardedFor);
        exchange.client = ClientAddress::clientKey(request.address);

        for (const FramingRule& rule : kFramingRules)
            if (rule.broken(headers)) {
                exchange.answered = true;
                return self.send(connection, {rule.status, "text/plain; charset=utf-8", std::string(rule.why) + "\r\n"},
                                 true)
                           ? MHD_YES
                           : MHD_NO;
            }
        // A declared length beyond the cap is refused before a byte of the body is read. (The library has
        // checked that it is a number.)
        if (!headers.lengths.empty()) {
            const unsigned long long declared = std::strtoull(headers.lengths[0].c_str(), nullptr, 10);
            if (declared > self.limits.maxBodyBytes) {
                exchange.answered = true;
                return self.send(connection, HttpDaemon::tooLarge(), true) ? MHD_YES : MHD_NO;
            }
            exchange.declared = size_t(declared);
        }
        return MHD_YES;
    }

    static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
        auto* self = static_cast<HttpDaemon*>(cls);
        auto* exchange = static_cast<HttpDaemon::Exchange*>(*context);
        if (exchange) self->release(*exchange);
        delete exchange;
        *context = nullptr;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (!info || !info->socket_context) return;
        std::lock_guard lock(self->mutex);
        static_cast<HttpDaemon::Connection*>(info->socket_context)->since = Clock::now();
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<HttpDaemon*>(cls);
        std::lock_guard lock(self->mutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* state = new HttpDaemon::Connection;
            if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                state->fd = info->connect_fd;
            if (const MHD_ConnectionInfo* info =
                    MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
                state->peer = ClientAddress::normal(info->client_addr);
            state->since = Clock::now();
            self->open[connection] = state;
            *context = state;
            // The cap per client (an IPv6 client's /64), counted here rather than by the library so that a
            // trusted front end, which carries every player's connections, is not held to it. One past the cap
            // is closed at once: the event loop sees the end of the stream.
            if (self->clients.trusted(state->peer)) return;
            state->counted = true;
            state->client = ClientAddress::clientKey(state->peer);
            if (++self->perPeer[state->client] > self->limits.maxPerAddress && state->fd >= 0) {
                shutdown(state->fd, SHUT_RDWR);
                state->cut = true;
            }
        } else {
            // Closed: the socket is still open here, so the sweeper never touches a number reused since.
            auto* state = static_cast<HttpDaemon::Connection*>(*context);
            self->open.erase(connection);
            if (state && state->counted && --self->perPeer[state->client] == 0) self->perPeer.erase(state->client);
            delete state;
            *context = nullptr;
        }
    }
};

HttpDaemon::HttpDaemon(HttpLimits limits, Handler handler)
    : limits(limits), handler(std::move(handler)), held(limits.bufferedBytes, limits.bufferedPerClient) {}

HttpDaemon::~HttpDaemon() {
    stop();
}

ServerReply HttpDaemon::tooLarge() {
    return {413, "text/plain; charset=utf-8", "The request is too large or cut short.\r\n"};
}

ServerReply HttpDaemon::busy() {
    return {503, "text/plain; charset=utf-8", "The server is busy; please try again later.\r\n"};
}

ServerReply HttpDaemon::overShare() {
    return {429, "text/plain; charset=utf-8",
            "Too many uploads at once from your address; please try again later.\r\n"};
}

bool HttpDaemon::keep(Exchange& exchange, const char* bytes, size_t size) {
    std::string& body = exchange.request.body;
    const std::string& client = exchange.client;
    // The buffer grows by doubling, up to the declared length when there is one. While it grows the old
    // buffer and the new one are both held; each byte is charged once more for the copy the handler's form
    // reader makes of it.
    const size_t needed = body.size() + size;
    size_t grown = 0;
    if (needed > exchange.buffer) {
        const size_t ceiling = exchange.declared ? exchange.declared : limits.maxBodyBytes;
        // At least 32 bytes: an empty string's first buffer is never smaller.
        grown = std::max({needed, std::min(ceiling, 2 * exchange.buffer), size_t(32)});
    }
    const HeldBodies::Charge charge = held.take(client, grown + size);
    if (charge != HeldBodies::Charge::Taken) {
        release(exchange);
        exchange.refusal = charge == HeldBodies::Charge::OverShare ? 429 : 503;
        return false;
    }
    exchange.charged += grown + size;
    if (grown) {
        {
            std::string bigger;
            bigger.reserve(grown);
            bigger.append(body);
            body.swap(bigger);
        }  // the old buffer goes here
        held.give(client, exchange.buffer);
        exchange.charged -= exchange.buffer;
        exchange.buffer = grown;
    }
    body.append(bytes, size);
    return true;
}

void HttpDaemon::release(Exchange& exchange) {
    std::string().swap(exchange.request.body);  // assigning an empty string would keep the buffer
    held.give(exchange.client, exchange.charged);
    exchange.charged = 0;
    exchange.buffer = 0;
}

bool HttpDaemon::send(MHD_Connection* connection, const ServerReply& reply, bool close) {
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    if (!reply.contentType.empty()) MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    close = close || reply.status == 413 || reply.status == 503;  // the rest of the body is never read
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        info && info->socket_context) {
        std::lock_guard lock(mutex);
        auto* state = static_cast<Connection*>(info->socket_context);
        close = ++state->answered >= limits.requestsPerConnection || close;
    }
    if (close) MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

int HttpDaemon::start(const std::string& address, int port) {
    std::string rejected;
    if (!clients.trust(limits.frontEnds, rejected)) return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
    sockaddr_storage bind{};
    std::memcpy(&bind, found->ai_addr, found->ai_addrlen);
    const bool six = found->ai_family == AF_INET6;
    freeaddrinfo(found);

    const unsigned flags = unsigned(MHD_USE_EPOLL_INTERNAL_THREAD) | (six ? unsigned(MHD_USE_IPv6) : 0u);
    daemon = MHD_start_daemon(flags, uint16_t(port), nullptr, nullptr,
                              reinterpret_cast<MHD_AccessHandlerCallback>(&HttpDaemonCallbacks::onRequest), this,
                              MHD_OPTION_SOCK_ADDR, &bind, MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_CONNECTION_LIMIT,
                              limits.maxConnections, MHD_OPTION_CONNECTION_TIMEOUT, limits.idleSeconds,
                              MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.headerBytes + kLibraryRoom,
                              MHD_OPTION_NOTIFY_COMPLETED, &HttpDaemonCallbacks::onCompleted, this,
                              MHD_OPTION_NOTIFY_CONNECTION, &HttpDaemonCallbacks::onConnection, this, MHD_OPTION_END);
    if (!daemon) return -1;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    stopping = false;
    sweeper = std::thread([this] { sweep(); });
    return info ? int(info->port) : -1;
}

void HttpDaemon::stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (sweeper.joinable()) sweeper.join();
    if (daemon) MHD_stop_daemon(daemon);
    daemon = nullptr;
}

void HttpDaemon::sweep() {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping; })) {
        const Clock::time_point now = Clock::now();
        for (auto& [connection, state] : open)
            if (!state->cut && state->fd >= 0 && now - state->since > std::chrono::seconds(limits.requestSeconds)) {
                // The event loop sees the end of the stream and closes the connection.
                shutdown(state->fd, SHUT_RDWR);
                state->cut = true;
            }
    }
}
