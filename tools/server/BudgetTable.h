#pragma once
// What each client may spend: a few allowances per client, each so much per period, which the client may
// spend at once and which come back evenly over the period. A client is an IPv4 address, or the /64
// network of an IPv6 address (the block one subscriber is given). The table remembers at most maxClients;
// a new client beyond them makes the one seen least recently be forgotten (its allowances are full again
// when it comes back), so that memory stays bounded and no client is ever refused for want of room.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class BudgetTable {
public:
    using Clock = std::chrono::steady_clock;

    struct Allowance {
        uint64_t amount = 0;  // per period; 0: no limit
        Clock::duration period = std::chrono::minutes(1);
    };

    // spend's answer when every amount was taken.
    static constexpr size_t kSpent = SIZE_MAX;

    explicit BudgetTable(std::vector<Allowance> allowances, size_t maxClients = 65536);

    // Takes amounts[i] from allowance i of the address's client when every allowance holds its amount, and
    // answers kSpent; else takes nothing and answers the index of the first allowance that falls short.
    // amounts holds one value per allowance (missing ones count as 0).
    size_t spend(const std::string& address, const std::vector<uint64_t>& amounts, Clock::time_point now);

    // Clients remembered now.
    size_t clients() const;

private:
    struct Entry {
        std::vector<double> left;  // what each allowance holds, as of at
        Clock::time_point at;
        std::list<std::string>::iterator recent;  // the entry's place in byRecency
    };
    Entry& entryOf(const std::string& client, Clock::time_point now);
    void refill(Entry& entry, Clock::time_point now) const;

    std::vector<Allowance> allowances;
    size_t maxClients;
    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> byRecency;  // the clients, the most recently seen first
};
