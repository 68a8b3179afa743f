/*
 * Reduces addresses to one text form and finds the client behind trusted front ends. Both normal()
 * overloads write what inet_ntop gives, so equal addresses compare as equal strings, and trust(),
 * clientOf() and clientKey() build on that. trust() fills the set that clientOf() reads, without a
 * lock, so it has to finish before requests are served.
 */
#include "ClientAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// An IPv4-mapped address carries the IPv4 address in its last 4 bytes, from byte 12 on; writing
// those in dotted form makes one client look the same over either protocol.
std::string normalSix(const in6_addr& six) {
    char text[INET6_ADDRSTRLEN] = "";
    if (IN6_IS_ADDR_V4MAPPED(&six)) {
        in_addr four;
        std::memcpy(&four, six.s6_addr + 12, 4);
        inet_ntop(AF_INET, &four, text, sizeof text);
    } else {
        inet_ntop(AF_INET6, &six, text, sizeof text);
    }
    return text;
}

}  // namespace

std::string ClientAddress::normal(std::string_view text) {
    const std::string address(trimmed(text));
    // INET6_ADDRSTRLEN counts the ending zero, so 45 characters are the most that can be an
    // address.
    if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return "";
    in_addr four;
    char out[INET6_ADDRSTRLEN] = "";
    if (inet_pton(AF_INET, address.c_str(), &four) == 1) return inet_ntop(AF_INET, &four, out, sizeof out);
    in6_addr six;
    if (inet_pton(AF_INET6, address.c_str(), &six) == 1) return normalSix(six);
    return "";
}

std::string ClientAddress::normal(const sockaddr* address) {
    char out[INET6_ADDRSTRLEN] = "";
    if (address && address->sa_family == AF_INET)
        return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, out, sizeof out);
    if (address && address->sa_family == AF_INET6)
        return normalSix(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return "";
}

std::string ClientAddress::clientKey(const std::string& address) {
    const std::string form = normal(address);
    // Text that is no address serves as its own key, so such callers are still counted.
    if (form.empty()) return address;
    in6_addr six{};
    if (inet_pton(AF_INET6, form.c_str(), &six) != 1) return form;  // IPv4, also one that came mapped
    // The first 8 bytes are the /64 network; clearing the rest gives all hosts in it the same key.
    std::memset(&six.s6_addr[8], 0, 8);
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &six, text, sizeof text);
    return std::string(text) + "/64";
}

bool ClientAddress::trust(const std::vector<std::string>& addresses, std::string& rejected) {
    for (const std::string& address : addresses) {
        const std::string form = normal(address);
        if (form.empty()) return rejected = address, false;
        // Kept in normal form because trusted() compares text exactly.
        frontEnds.insert(form);
    }
    return true;
}

std::string ClientAddress::clientOf(const std::string& peer, const std::vector<std::string>& forwardedFor) const {
    // Any other peer could write whatever it likes in the header, so its own address counts.
    if (!trusted(peer)) return peer;
    // The lines form one list in order; walk it from the right, past the front ends' own entries.
    for (auto line = forwardedFor.rbegin(); line != forwardedFor.rend(); ++line) {
        std::string_view rest = *line;
        while (!rest.empty()) {
            const size_t comma = rest.rfind(',');
            const std::string_view entry = trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
            // Cut before the checks below, so that skipping an entry still moves left. For "a, b"
            // the entry is "b" and the rest "a".
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
            if (entry.empty()) continue;  // an empty list element counts for nothing
            const std::string address = normal(entry);
            if (address.empty()) return peer;  // unreadable: the front end answers for the request
            if (!trusted(address)) return address;
        }
    }
    // Reached when there are no entries, or when each one names a front end.
    return peer;
}
