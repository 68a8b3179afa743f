#pragma once
// A network of the test's own, for clients the machine's loopback has no addresses for (many IPv6 addresses
// of one /64): a thread enters a new network namespace, brings its loopback up (127.0.0.0/8 and ::1), gives
// it the addresses, and runs the test's body there. Every socket, thread and process the body makes lives in
// that namespace, and the machine's own network is never touched; the namespace goes with the last of them.
// Making a namespace needs the right to (root, as in CI); without it, run() says why.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

class PrivateNetwork {
public:
    // Runs body on a thread of its own inside a fresh network namespace whose loopback is up and has the
    // IPv6 addresses; empty when it ran, else why no namespace could be made (body then never runs; a
    // namespace that cannot be set up fails the test).
    static std::string run(const std::vector<std::string>& addresses, const std::function<void()>& body) {
        std::string missing;
        std::thread inside([&] {
            if (::unshare(CLONE_NEWNET) != 0) {
                missing = std::string("a network namespace of the test's own cannot be made (") + std::strerror(errno) +
                          "; it needs root)";
                return;
            }
            const std::string failure = prepare(addresses);
            if (!failure.empty()) {
                ADD_FAILURE() << failure;
                return;
            }
            body();
        });
        inside.join();
        return missing;
    }

private:
    // The layout of the kernel's in6_ifreq, which the C library does not declare.
    struct AddressRequest {
        in6_addr address;
        uint32_t prefixLength;
        int index;
    };

    static std::string prepare(const std::vector<std::string>& addresses) {
        const int four = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int six = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        std::string failure = four < 0 || six < 0 ? "no socket to set the namespace's loopback up" : "";
        ifreq up{};
        std::strncpy(up.ifr_name, "lo", IFNAMSIZ - 1);
        if (failure.empty() && (::ioctl(four, SIOCGIFFLAGS, &up) != 0 ||
                                (up.ifr_flags = short(up.ifr_flags | IFF_UP), ::ioctl(four, SIOCSIFFLAGS, &up) != 0)))
            failure = std::string("the namespace's loopback cannot be brought up: ") + std::strerror(errno);
        for (const std::string& text : addresses) {
            AddressRequest request{};
            request.prefixLength = 128;
            request.index = int(::if_nametoindex("lo"));
            if (!failure.empty()) break;
            if (::inet_pton(AF_INET6, text.c_str(), &request.address) != 1)
                failure = "not an IPv6 address: " + text;
            else if (::ioctl(six, SIOCSIFADDR, &request) != 0)
                failure = "cannot add " + text + " to the namespace's loopback: " + std::strerror(errno);
        }
        if (four >= 0) ::close(four);
        if (six >= 0) ::close(six);
        return failure;
    }
};

}  // namespace onlinetest
