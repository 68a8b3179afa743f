#pragma once
// The server's HTTP layer: an event-driven daemon that reads whole requests (body capped while it is read)
// and hands each to one handler, with limits that keep hostile clients from holding it: open connections
// in total and per address (refused at once beyond them), an idle timeout, a deadline for the whole of each
// request, and a cap on the requests of one kept-alive connection. Ranges are never served.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

struct ServerRequest {
    std::string method;       // "GET", "HEAD", "POST", ...
    std::string path;         // without the query
    std::string contentType;  // the Content-Type header, or empty
    std::string address;      // the client's address, as text
    std::string body;
};

struct ServerReply {
    int status = 200;
    std::string contentType;  // empty: no Content-Type header
    std::string body;
};

struct HttpLimits {
    size_t maxBodyBytes = 8u << 20;      // largest request body, chunked or not
    unsigned maxConnections = 512;       // open connections in total
    unsigned maxPerAddress = 16;         // open connections from one address
    unsigned idleSeconds = 10;           // a connection silent this long is closed
    unsigned requestSeconds = 30;        // the whole of a request, headers, body and reply, within this
    unsigned requestsPerConnection = 100;  // a kept-alive connection is closed after this many
    size_t headerBytes = 16 * 1024;      // a connection's buffer for the request line and headers
    size_t bufferedBytes = 256u << 20;   // request bodies held at once, all connections together
};

class HttpDaemon {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    HttpDaemon(HttpLimits limits, Handler handler);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // Binds address:port (0: any free port) and starts answering; the bound port, or -1.
    int start(const std::string& address, int port);
    // Stops answering and closes every connection.
    void stop();

    // Body bytes held now by the requests being read.
    size_t heldBodyBytes() const { return buffered.load(); }

    // The reply to a body beyond the cap.
    static ServerReply tooLarge();
    // The reply when the bodies held at once reach their cap.
    static ServerReply busy();

private:
    struct Connection;
    struct Exchange;

    friend struct HttpDaemonCallbacks;

    bool send(MHD_Connection* connection, const ServerReply& reply);
    void sweep();

    HttpLimits limits;
    Handler handler;
    MHD_Daemon* daemon = nullptr;

    // Open connections, for the whole-request deadline.
    std::mutex mutex;
    std::map<MHD_Connection*, Connection*> open;
    std::condition_variable wake;
    bool stopping = false;
    std::thread sweeper;
    std::atomic<size_t> buffered{0};  // body bytes held by the requests being read
};
