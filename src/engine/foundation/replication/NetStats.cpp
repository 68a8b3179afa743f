/*
 * Zeroes and sums the counters of traffic windows; neither method touches a window's start, end or
 * duration.
 */
#include "engine/foundation/replication/NetStats.h"

void NetStats::reset() {
    counters.fill(0);
    kindCounters.fill(0);
}

void NetStats::add(const NetStats& other) {
    for (size_t i = 0; i < counters.size(); ++i) counters[i] += other.counters[i];
    for (size_t i = 0; i < kindCounters.size(); ++i) kindCounters[i] += other.kindCounters[i];
}
