#pragma once
// The memory that request bodies hold while they are read and answered, charged to the client that sends
// each: all clients together within a total, and each client within its share of it, so that a few
// addresses cannot take the room every other client's uploads need.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class HeldBodies {
public:
    enum class Charge { Taken, OverShare, OverTotal };

    HeldBodies(size_t total, size_t share) : total(total), share(share) {}

    // Charges bytes to client; nothing is charged when that would pass the client's share or the total.
    Charge take(const std::string& client, size_t bytes);
    // Gives back bytes charged to client before.
    void give(const std::string& client, size_t bytes);

    // Bytes charged now, all clients together.
    size_t held() const;

private:
    const size_t total;
    const size_t share;
    mutable std::mutex mutex;
    size_t now = 0;
    std::unordered_map<std::string, size_t> byClient;  // only clients that hold something
};
