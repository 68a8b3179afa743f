#pragma once
// The MT19937 generator state a network role keeps so that every peer can share one random sequence.
#include <cstdint>

class MersenneTwister {
public:
    static constexpr int STATE_WORDS = 624;

    // The standard initialisation from one 32-bit seed; the next draw would regenerate the whole state.
    void seed(uint32_t value);

    uint32_t state[STATE_WORDS] = {};
    int32_t index = STATE_WORDS;
};
