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

// A connection to 127.0.0.1:port from the local address source; -1 when it cannot be made.
inline int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
