/*
 * Reads steady_clock for the monotonic values and system_clock for wall time, so a deadline for
 * sleepUntilNanoseconds must be built from monotonicNanoseconds, not from wallClockSeconds.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

uint64_t monotonicNanoseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// The division drops the remainder: 1999999 ns gives 1 ms.
uint64_t monotonicMilliseconds() { return monotonicNanoseconds() / 1000000u; }

void sleepMilliseconds(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void sleepUntilNanoseconds(uint64_t deadline) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(nanoseconds(deadline))));
}

int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
