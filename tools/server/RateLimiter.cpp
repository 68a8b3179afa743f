/*
 * Token buckets keyed by address: allow finds or makes the bucket, tops it up through refilled for
 * the time since its last use and takes one token, all under one lock.
 */
#include "RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(unsigned perMinute, size_t maxAddresses) : perMinute(perMinute), maxAddresses(maxAddresses) {}

double RateLimiter::refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    // With perMinute 30, 2 tokens last counted 10 seconds ago become 2 + 10 * 30 / 60 = 7.
    return std::min(double(perMinute), bucket.tokens + seconds * perMinute / 60.0);
}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (perMinute == 0) return true;
    std::lock_guard lock(mutex);
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        // Dropping a full bucket loses nothing, as a new one starts full too.
        if (buckets.size() >= maxAddresses)
            for (auto it = buckets.begin(); it != buckets.end();)
                it = refilled(it->second, now) >= perMinute ? buckets.erase(it) : std::next(it);
        if (buckets.size() >= maxAddresses) return false;
        found = buckets.emplace(address, Bucket{double(perMinute), now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}
