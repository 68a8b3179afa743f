#pragma once
// The server's HTTP layer: an event-driven daemon that reads whole requests (headers and body capped while
// they are read) and hands each to one handler, with limits that keep hostile clients from holding it: open
// connections in total (beyond it new ones wait in the listen queue) and per client, an IPv6 client by its
// /64 (closed at once beyond it; a trusted front end is not held to it), an idle timeout, a deadline for the
// whole of each request, a cap on the requests of one kept-alive connection, and the memory bodies hold, in
// total and per client. A request whose framing could be read two ways (folded header lines among them) is
// refused and its connection closed. A target in absolute form is read as its path. Ranges are never served.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ClientAddress.h"
#include "HeldBodies.h"

struct MHD_Daemon;
struct MHD_Connection;

struct ServerRequest {
    std::string method;       // "GET", "HEAD", "POST", ...
    std::string path;         // without the query
    std::string contentType;  // the Content-Type header, or empty
    std::string address;      // the client's address in normal form: the peer, or the client a trusted front
                              // end names (see ClientAddress)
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
    unsigned maxPerAddress = 16;         // open connections from one client (an IPv6 client's /64)
    unsigned idleSeconds = 10;           // a connection silent this long is closed
    unsigned requestSeconds = 30;        // the whole of a request, headers, body and reply, within this
    unsigned requestsPerConnection = 100;  // a kept-alive connection is closed after this many
    size_t headerBytes = 16 * 1024;        // the request line and headers together, at most
    size_t bufferedBytes = 256u << 20;     // memory request bodies hold at once, all clients together
    size_t bufferedPerClient = 32u << 20;  // the same, for one client
    std::vector<std::string> frontEnds;    // addresses of the trusted front ends
};

class HttpDaemon {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    HttpDaemon(HttpLimits limits, Handler handler);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // Binds address:port (0: any free port) and starts answering; the bound port, or -1 (also when a
    // front end is not an address).
    int start(const std::string& address, int port);
    // Stops answering and closes every connection.
    void stop();

    // Memory held now by the bodies of the requests being read or answered, as it is charged: each
    // body's buffer (its capacity) and the copy of it the handler's form reader makes.
    size_t heldBodyBytes() const { return held.held(); }

    // The reply to a body beyond the cap.
    static ServerReply tooLarge();
    // The reply when the bodies held at once reach their cap.
    static ServerReply busy();
    // The reply when one client's bodies reach its share of that cap.
    static ServerReply overShare();

private:
    struct Connection;
    struct Exchange;

    friend struct HttpDaemonCallbacks;

    // Queues the reply; close ends the connection after it.
    bool send(MHD_Connection* connection, const ServerReply& reply, bool close = false);
    // Adds bytes to the body, charging its client for them; false (with the refusal set) when the charge
    // is refused.
    bool keep(Exchange& exchange, const char* bytes, size_t size);
    // Drops the body and gives back its charge.
    void release(Exchange& exchange);
    void sweep();

    HttpLimits limits;
    Handler handler;
    MHD_Daemon* daemon = nullptr;
    ClientAddress clients;
    HeldBodies held;

    // Open connections, for the whole-request deadline, and how many each client holds (not counted for a
    // trusted front end).
    std::mutex mutex;
    std::map<MHD_Connection*, Connection*> open;
    std::unordered_map<std::string, unsigned> perPeer;
    std::condition_variable wake;
    bool stopping = false;
    std::thread sweeper;
};
