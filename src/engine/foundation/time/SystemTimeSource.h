#pragma once
// The engine clock's sources on this machine: the monotonic clock in nanoseconds as the counter and in
// milliseconds as the coarse clock. Sleeps already have millisecond resolution, so no request is needed.
#include "engine/foundation/time/TimeSource.h"

class SystemTimeSource : public TimeSource {
public:
    int64_t counterFrequency() override;
    int64_t readCounter() override;
    uint64_t millisecondClock() override;
    void sleepMilliseconds(uint32_t ms) override;
    void timerPeriodRange(int32_t& minPeriod, int32_t& maxPeriod) override;
    void beginTimerPeriod(int32_t) override {}
    void endTimerPeriod(int32_t) override {}
};
