/*
 * Expands one seed into the whole state, each word mixing its predecessor with its own index.
 */
#include "engine/foundation/maths/MersenneTwister.h"

void MersenneTwister::seed(uint32_t value) {
    state[0] = value;
    for (int i = 1; i < STATE_WORDS; ++i)  // unsigned arithmetic wraps modulo 2^32
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    index = STATE_WORDS;
}
