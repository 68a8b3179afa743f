#pragma once
// Monotonic time and sleeping, in the engine's own types.
#include <cstdint>

namespace platform {

// Milliseconds on a monotonic 64-bit clock since an arbitrary start; never goes backwards.
uint64_t monotonicMilliseconds();
// Nanoseconds on the same monotonic clock.
uint64_t monotonicNanoseconds();
// Suspends the calling thread for the given milliseconds.
void sleepMilliseconds(uint32_t ms);
// Suspends the calling thread until the monotonic clock reaches the given nanosecond value.
void sleepUntilNanoseconds(uint64_t deadline);
// Seconds since 1970-01-01 UTC.
int64_t wallClockSeconds();

}  // namespace platform
