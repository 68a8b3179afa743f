/*
 * Drives the shared random sequence, where each draw changes what later callers get.
 */
#include "engine/foundation/maths/Random.h"

constinit Random sharedRandom;

uint32_t Random::next() {
    state = state * 214013u + 2531011u;  // unsigned arithmetic wraps modulo 2^32
    return state >> 16;
}

uint32_t Random::nextWord() {
    // Separate statements fix the order of the two draws.
    uint32_t low = next();
    uint32_t high = next();
    return (high << 16) | low;
}
