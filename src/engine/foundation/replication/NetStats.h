#pragma once
// The traffic counters of one time window of a network endpoint.
#include <array>
#include <cstddef>
#include <cstdint>

class NetStats {
public:
    // A window opening at startTime, one second long, with zero counters.
    explicit NetStats(double startTime = 0.0) : startTime(startTime), endTime(startTime + 1.0) {}

    // Zeroes both counter groups.
    void reset();
    // Adds each counter of other to this window's.
    void add(const NetStats& other);

    std::array<uint32_t, 10> counters{};
    double startTime = 0.0;
    double endTime = 1.0;
    double duration = 1.0;
    std::array<uint32_t, 16> kindCounters{};  // the first four: messages sent by their 2-bit kind
};
