#pragma once
// The program-wide linear congruential random generator shared by engine and game.
#include <cstdint>

class Random {
public:
    constexpr explicit Random(uint32_t seed = 0) : state(seed) {}

    // Replaces the state; the engine seeds the shared generator once at start-up.
    void setSeed(uint32_t seed) { state = seed; }
    // The current state (the value the next draw starts from).
    uint32_t getState() const { return state; }
    // One draw: advances the state once and returns its high 16 bits (0 to 65535).
    uint32_t next();
    // A random 32-bit word from two draws: the first gives the low 16 bits, the second the high 16 bits.
    uint32_t nextWord();

private:
    uint32_t state;
};

// The one generator every part of the program draws from (window thread only, not locked).
extern Random sharedRandom;
