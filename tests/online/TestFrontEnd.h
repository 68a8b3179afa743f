#pragma once
// The HTTPS front end as the server's folder configures it (tools/server/front-end.nginx.conf, for Debian's
// nginx), started on 127.0.0.9 (or another loopback address, IPv6 too) with a certificate made for the run
// and its files in a temporary folder, forwarding to a server on 127.0.0.1; stopped when the object goes.
// Clients reach it with libcurl from any loopback address.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "RawHttpClient.h"
#include "support/TestSupport.h"

extern char** environ;

namespace onlinetest {

class TestFrontEnd {
public:
    static constexpr const char* kAddress = "127.0.0.9";

    // Starts the front end on address, forwarding to the server on backendPort of 127.0.0.1; missing says why
    // when nginx or openssl is not installed, failure why it did not start (port stays 0 then).
    explicit TestFrontEnd(int backendPort, const std::string& address = kAddress) : address(address) {
        missing = missingProgram();
        if (!missing.empty()) return;
        const std::string nginx = program("nginx"), openssl = program("openssl");
        // Run as root, nginx serves from unprivileged workers that must reach the folder.
        ::chmod(dir.path().c_str(), 0755);
        certificate = dir.file("cert.pem");
        const std::string make = openssl + " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + address +
                                 " -addext subjectAltName=IP:" + address + " -keyout " + dir.file("key.pem") +
                                 " -out " + certificate + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            failure = "openssl could not make a certificate";
            return;
        }
        // A free port is taken from the system, then handed to nginx: another program could take it in
        // between, so a start that fails is tried again on another.
        for (int attempt = 0; attempt < 3 && port == 0; ++attempt) start(nginx, backendPort, freePort(address));
    }
    ~TestFrontEnd() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    TestFrontEnd(const TestFrontEnd&) = delete;
    TestFrontEnd& operator=(const TestFrontEnd&) = delete;

    // Why the front end cannot run here (nginx or openssl is not installed), or empty.
    static std::string missingProgram() {
        if (program("nginx").empty()) return "nginx is not installed";
        return program("openssl").empty() ? "openssl is not installed" : "";
    }

    std::string url(const std::string& path) const { return "https://" + host() + ":" + std::to_string(port) + path; }

    const std::string address;
    testsupport::TempDir dir;
    std::string missing;      // why it cannot run here
    std::string failure;      // why it did not start
    std::string certificate;  // the front end's certificate, which clients trust
    int port = 0;

private:
    // The address as a URL and nginx's listen write it: an IPv6 one in brackets.
    std::string host() const { return address.find(':') == std::string::npos ? address : "[" + address + "]"; }

    static std::string program(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string folders = std::string(path ? path : "") + ":/usr/sbin:/usr/bin";
        for (size_t at = 0; at <= folders.size();) {
            const size_t colon = std::min(folders.find(':', at), folders.size());
            const std::string candidate = folders.substr(at, colon - at) + "/" + name;
            if (colon > at && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            at = colon + 1;
        }
        return "";
    }

    static int freePort(const std::string& on) {
        sockaddr_storage bound;
        socklen_t size = socketAddress(on, 0, bound);
        const int fd = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int port = 0;
        if (size && ::bind(fd, reinterpret_cast<sockaddr*>(&bound), size) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) == 0)
            port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);  // where IPv6 keeps it too
        ::close(fd);
        return port;
    }

    bool answers(int candidate) const {
        const int fd = connectBetween(address, address, candidate);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }

    // The committed front-end configuration, with the test's listen address, certificate and server port,
    // inside an nginx.conf whose files all lie in the temporary folder.
    bool writeConfiguration(int backendPort, int listenPort) const {
        std::ifstream in(testsupport::sourcePath("tools/server/front-end.nginx.conf"));
        if (!in) return false;
        const std::string d = dir.path();
        const std::map<std::string, std::string> replaced = {
            {"listen", host() + ":" + std::to_string(listenPort) + " ssl"},
            {"ssl_certificate", certificate},
            {"ssl_certificate_key", d + "/key.pem"},
            {"proxy_pass", "http://127.0.0.1:" + std::to_string(backendPort)},
        };
        std::ofstream site(dir.file("site.conf"), std::ios::trunc);
        bool listening = false;
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find_first_not_of(' ');
            const std::string directive = at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
            const auto found = replaced.find(directive);
            if (found == replaced.end()) {
                site << line << "\n";
            } else if (directive != "listen" || !listening) {
                site << line.substr(0, at) << directive << " " << found->second << ";\n";
                listening = listening || directive == "listen";
            }
        }
        std::ofstream out(dir.file("nginx.conf"), std::ios::trunc);
        out << "worker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log warn;\n"
            << "events { worker_connections 512; }\nhttp {\n    access_log off;\n";
        for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            out << "    " << temp << "_temp_path " << d << "/" << temp << ";\n";
        out << "    include " << d << "/site.conf;\n}\n";
        return true;
    }

    void start(const std::string& nginx, int backendPort, int listenPort) {
        if (!writeConfiguration(backendPort, listenPort)) {
            failure = "tools/server/front-end.nginx.conf cannot be read";
            return;
        }
        const std::string conf = dir.file("nginx.conf"), log = dir.file("error.log");
        std::vector<std::string> words = {nginx, "-p", dir.path(), "-c", conf, "-e", log, "-g", "daemon off;"};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, nginx.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            pid = 0;
            failure = "nginx could not be started";
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                failure = "nginx ended at its start: " + testsupport::readFileText(log);
                return;
            }
            if (answers(listenPort)) {
                port = listenPort;
                failure.clear();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        failure = "nginx did not answer within 30 s";
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }

    pid_t pid = 0;
};

}  // namespace onlinetest
