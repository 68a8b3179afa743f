#pragma once
// Who a request is from. A peer that is one of the trusted front ends passes the client on in
// X-Forwarded-For: the client is then the rightmost entry that is not itself a trusted front end. A header
// from any other peer is ignored, and a missing or unreadable one leaves the front end as the client.
// Addresses are compared in one normal form: an IPv4 address in dotted form (also when it came as an
// IPv4-mapped IPv6 address, ::ffff:a.b.c.d), an IPv6 address as inet_ntop writes it. Every limit per client
// (connections, the memory bodies hold, the budgets) counts a client by one key: an IPv4 address, or the /64
// network of an IPv6 address (the block one subscriber is given).
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

class ClientAddress {
public:
    // Takes the trusted front ends as addresses in any form; false (with the bad entry in rejected) when one
    // is not an address.
    bool trust(const std::vector<std::string>& frontEnds, std::string& rejected);

    // Whether a peer (in normal form) is a trusted front end.
    bool trusted(const std::string& peer) const { return frontEnds.count(peer) != 0; }

    // The client of a request from peer (normal form), given the values of its X-Forwarded-For lines in
    // the order they came.
    std::string clientOf(const std::string& peer, const std::vector<std::string>& forwardedFor) const;

    // The normal form of an address written as text (surrounding blanks allowed); empty when it is not one.
    static std::string normal(std::string_view text);
    // The normal form of a socket address; empty when it is neither IPv4 nor IPv6.
    static std::string normal(const sockaddr* address);
    // The key of the client an address (in any form) belongs to: an IPv4 address whole (also when written as
    // an IPv4-mapped IPv6 address), an IPv6 address as its /64 network ("2001:db8:0:1::/64"), anything else
    // as it stands.
    static std::string clientKey(const std::string& address);

private:
    std::set<std::string> frontEnds;
};
