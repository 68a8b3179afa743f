#pragma once
// Uploads allowed per client address: a bucket of perMinute uploads each, refilled at that rate. Addresses
// whose bucket is full again are forgotten; beyond maxAddresses remembered at once, new ones are refused.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0: no limit.
    explicit RateLimiter(unsigned perMinute = 0, size_t maxAddresses = 65536);

    // Takes one upload from the address's bucket; false when it is empty.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double refilled(const Bucket& bucket, Clock::time_point now) const;

    unsigned perMinute;
    size_t maxAddresses;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
