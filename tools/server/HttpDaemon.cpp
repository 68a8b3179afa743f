#include "HttpDaemon.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address && address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

}  // namespace

// One open connection: its socket, when its current request began, and how many it has answered.
struct HttpDaemon::Connection {
    int fd = -1;
    Clock::time_point since;
    unsigned answered = 0;
    bool cut = false;  // shut down by the deadline
};

// One request being read.
struct HttpDaemon::Exchange {
    ServerRequest request;
    size_t received = 0;    // body bytes read
    int refusal = 0;        // 413 or 503 once the body is dropped
    bool answered = false;  // refused before its body
};

struct HttpDaemonCallbacks {
    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* upload, size_t* uploadSize, void** context) {
        auto* self = static_cast<HttpDaemon*>(cls);
        auto* exchange = static_cast<HttpDaemon::Exchange*>(*context);
        if (!exchange) {
            exchange = new HttpDaemon::Exchange;
            *context = exchange;
            ServerRequest& request = exchange->request;
            request.method = method;
            request.path = url;
            if (const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Type"))
                request.contentType = type;
            if (const MHD_ConnectionInfo* info =
                    MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
                request.address = addressText(info->client_addr);
            // A declared length beyond the cap is refused before a byte of the body is read.
            if (const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length")) {
                const unsigned long long declared = std::strtoull(length, nullptr, 10);
                if (declared > self->limits.maxBodyBytes) {
                    exchange->answered = true;
                    return self->send(connection, HttpDaemon::tooLarge()) ? MHD_YES : MHD_NO;
                }
            }
            return MHD_YES;
        }
        if (exchange->answered) {
            *uploadSize = 0;
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // Beyond the cap while it is read (a chunked body declares no length), or beyond what all the
            // requests may hold at once: the rest is read and dropped so that the refusal reaches the client,
            // up to as much again as the cap; then the connection closes.
            exchange->received += *uploadSize;
            if (exchange->received > 2 * self->limits.maxBodyBytes) return MHD_NO;
            if (exchange->received > self->limits.maxBodyBytes) exchange->refusal = 413;
            if (!exchange->refusal && self->buffered.fetch_add(*uploadSize) + *uploadSize > self->limits.bufferedBytes) {
                self->buffered -= *uploadSize;
                exchange->refusal = 503;
            }
            if (exchange->refusal) {
                self->buffered -= exchange->request.body.size();
                exchange->request.body = std::string();
            } else {
                exchange->request.body.append(upload, *uploadSize);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (exchange->refusal)
            return self->send(connection, exchange->refusal == 413 ? HttpDaemon::tooLarge() : HttpDaemon::busy())
                       ? MHD_YES
                       : MHD_NO;
        return self->send(connection, self->handler(exchange->request)) ? MHD_YES : MHD_NO;
    }

    static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
        auto* self = static_cast<HttpDaemon*>(cls);
        auto* exchange = static_cast<HttpDaemon::Exchange*>(*context);
        if (exchange) self->buffered -= exchange->request.body.size();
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
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            state->fd = info ? info->connect_fd : -1;
            state->since = Clock::now();
            self->open[connection] = state;
            *context = state;
        } else {
            // Closed: the socket is still open here, so the sweeper never touches a number reused since.
            self->open.erase(connection);
            delete static_cast<HttpDaemon::Connection*>(*context);
            *context = nullptr;
        }
    }
};

HttpDaemon::HttpDaemon(HttpLimits limits, Handler handler) : limits(limits), handler(std::move(handler)) {}

HttpDaemon::~HttpDaemon() {
    stop();
}

ServerReply HttpDaemon::tooLarge() {
    return {413, "text/plain; charset=utf-8", "The request is too large or cut short.\r\n"};
}

ServerReply HttpDaemon::busy() {
    return {503, "text/plain; charset=utf-8", "The server is busy; please try again later.\r\n"};
}

bool HttpDaemon::send(MHD_Connection* connection, const ServerReply& reply) {
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    if (!reply.contentType.empty()) MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    bool last = reply.status == 413 || reply.status == 503;  // the rest of the body is never read
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        info && info->socket_context) {
        std::lock_guard lock(mutex);
        auto* state = static_cast<Connection*>(info->socket_context);
        last = last || ++state->answered >= limits.requestsPerConnection;
    }
    if (last) MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

int HttpDaemon::start(const std::string& address, int port) {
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
    daemon = MHD_start_daemon(
        flags, uint16_t(port), nullptr, nullptr,
        reinterpret_cast<MHD_AccessHandlerCallback>(&HttpDaemonCallbacks::onRequest), this, MHD_OPTION_SOCK_ADDR,
        &bind, MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_CONNECTION_LIMIT, limits.maxConnections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.maxPerAddress, MHD_OPTION_CONNECTION_TIMEOUT, limits.idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.headerBytes, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpDaemonCallbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION, &HttpDaemonCallbacks::onConnection,
        this, MHD_OPTION_END);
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
