#pragma once
// The clocks and timer services the engine clock reads, behind an interface so tests can drive them.
#include <cstdint>

class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Counts per second of the high-resolution counter; 0 when the machine has none.
    virtual int64_t counterFrequency() = 0;
    // The high-resolution counter's current reading.
    virtual int64_t readCounter() = 0;
    // Milliseconds since an arbitrary start, the coarse clock the counter is checked against.
    virtual uint64_t millisecondClock() = 0;
    // Suspends the caller for about ms milliseconds.
    virtual void sleepMilliseconds(uint32_t ms) = 0;
    // The smallest and largest timer period (milliseconds) the system accepts.
    virtual void timerPeriodRange(int32_t& minPeriod, int32_t& maxPeriod) = 0;
    // Requests and releases a timer resolution of period milliseconds.
    virtual void beginTimerPeriod(int32_t period) = 0;
    virtual void endTimerPeriod(int32_t period) = 0;
};
