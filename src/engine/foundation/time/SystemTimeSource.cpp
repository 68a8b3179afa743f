/*
 * Forwards clock reads and sleeps to the platform layer and answers the rest with constants.
 */
#include "engine/foundation/time/SystemTimeSource.h"

#include "platform/Clock.h"

// Must match the unit of readCounter: one count is a nanosecond, so 1,000,000,000 counts make a
// second.
int64_t SystemTimeSource::counterFrequency() {
    return 1000000000;
}

int64_t SystemTimeSource::readCounter() {
    return static_cast<int64_t>(platform::monotonicNanoseconds());
}

uint64_t SystemTimeSource::millisecondClock() {
    return platform::monotonicMilliseconds();
}

void SystemTimeSource::sleepMilliseconds(uint32_t ms) {
    platform::sleepMilliseconds(ms);
}

void SystemTimeSource::timerPeriodRange(int32_t& minPeriod, int32_t& maxPeriod) {
    minPeriod = 1;
    maxPeriod = 1000000;
}
