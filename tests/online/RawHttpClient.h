#pragma once
// A bare HTTP client for the server tests: requests written byte by byte as a hostile or careless client
// writes them, from any loopback address (Linux routes all of 127.0.0.0/8 to the loopback), and replies read
// until the server closes or a deadline passes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace onlinetest {

// The socket address of an IPv4 or IPv6 address written as text, with a port; its size, or 0 when the text
// is not an address.
inline socklen_t socketAddress(const std::string& text, int port, sockaddr_storage& out) {
    out = {};
    auto* four = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, text.c_str(), &four->sin_addr) == 1) {
        four->sin_family = AF_INET;
        four->sin_port = htons(uint16_t(port));
        return sizeof(sockaddr_in);
    }
    auto* six = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, text.c_str(), &six->sin6_addr) == 1) {
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(uint16_t(port));
        return sizeof(sockaddr_in6);
    }
    return 0;
}

// A connection to destination:port from the local address source, both IPv4 or both IPv6; -1 when it
// cannot be made.
inline int connectBetween(const std::string& source, const std::string& destination, int port) {
    sockaddr_storage local, remote;
    const socklen_t size = socketAddress(source, 0, local);
    if (size == 0 || socketAddress(destination, port, remote) != size) return -1;
    const int fd = ::socket(local.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), size) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A connection to 127.0.0.1:port from the local address source; -1 when it cannot be made.
inline int connectFrom(const std::string& source, int port) {
    return connectBetween(source, "127.0.0.1", port);
}

inline bool sendAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += size_t(sent);
    }
    return true;
}

// Reads until the server closes the connection (closed is then true) or the deadline passes.
inline std::string readUntilClosed(int fd, std::chrono::milliseconds deadline, bool* closed = nullptr) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string got;
    if (closed) *closed = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0) return got;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (closed) *closed = true;
            return got;
        }
        got.append(buffer, size_t(n));
    }
}

// One whole exchange on a connection of its own: sends request, reads to the close.
inline std::string roundTrip(int port, const std::string& request, const std::string& source = "127.0.0.1",
                            std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const int fd = connectFrom(source, port);
    if (fd < 0) return "";
    std::string reply;
    if (sendAll(fd, request)) reply = readUntilClosed(fd, deadline);
    ::close(fd);
    return reply;
}

// The status of the first reply in bytes, or 0 when there is none.
inline int statusOf(const std::string& reply) {
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return 0;
    return std::stoi(reply.substr(9, 3));
}

inline std::string bodyOf(const std::string& reply) {
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

struct FormFile {
    std::string name, filename, content;
};

// A multipart form body with the game's four standard fields, the files, and the closing delimiter
// followed by closing (the line break that usually ends it).
inline std::string formBody(const std::string& boundary, const std::vector<FormFile>& files,
                            const std::string& closing = "\r\n") {
    std::string body;
    const std::pair<const char*, const char*> fields[] = {
        {"platform", "Linux"}, {"gameName", "Vivadevi"}, {"gameVersion", "1.0"}, {"gamePatch", "0"}};
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    for (const FormFile& file : files)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + file.name + "\"; filename=\"" +
                file.filename + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + file.content + "\r\n";
    return body + "--" + boundary + "--" + closing;
}

// A POST of a form body with a declared length, on a connection the server closes after the reply.
inline std::string formPost(const std::string& path, const std::string& boundary, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: multipart/form-data; "
           "boundary=" +
           boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace onlinetest
