#pragma once
// Counts the heap allocations a thread makes between arm and disarm. Linking AllocationCounter.cpp into a
// program replaces the global operator new for the whole program; only the arming thread's allocations are
// counted, so threads of the audio and graphics libraries do not blur a frame's figure.
#include <cstdint>

namespace bench {

class AllocationCounter {
public:
    // Starts counting the calling thread's allocations.
    static void arm();
    // Stops counting on the calling thread.
    static void disarm();
    // Allocations counted since the program started, over every armed span.
    static uint64_t count();
};

}  // namespace bench
