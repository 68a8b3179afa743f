#pragma once
// The frame timer: paces the frames by waiting at the end of each ticking frame until one frame period has
// passed since the end of the previous wait, and keeps the two latest tick times for the frame step.

#include <cstdint>

class QelTimer {
public:
    // The time the timer reads (seconds of the engine clock) and its sleep. The default reads the engine's
    // TimeKeeper (the monotonic clock while there is none) and sleeps to an absolute monotonic deadline.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual double now() = 0;
        // Sleeps until now() reaches target, or about that long.
        virtual void sleepUntil(double target) = 0;
        // Sleeps for a plain number of milliseconds (the frame's waits outside pacing).
        virtual void sleepMilliseconds(uint32_t ms) = 0;
    };

    // Period 0, both ticks 0, the engine's clock.
    QelTimer();

    // Sets the period (seconds) and both ticks to now; the lateness keeps its value.
    void init(double newPeriod);
    // Waits until the current tick plus one period, at most 1000 ms (a longer wait is cut short with a
    // warning); then the current tick becomes the previous one and the end of the wait the current one.
    // A frame that overran its period is not followed by a shorter one.
    void wait();
    // Releases what the timer holds; called last by the engine's teardown.
    void close() {}
    // Replaces the clock (tests); null restores the engine's clock. The caller keeps ownership.
    void setClock(Clock* newClock);
    // The clock's present reading.
    double now() const { return clock->now(); }
    // A plain sleep through the timer's clock.
    void sleepMilliseconds(uint32_t ms) { clock->sleepMilliseconds(ms); }

    double lateness = 0.0;      // how far the end of the last wait lay behind its target (seconds)
    double currentTick = 0.0;   // end of the last wait, or the time of the last init
    double previousTick = 0.0;  // the current tick before the last wait
    double period = 0.0;        // the frame period (seconds)

private:
    Clock* clock;
};
