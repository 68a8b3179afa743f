#pragma once
// The storage of finished particle bursts, kept for the next ones: a train puffs smoke several times a
// second, and each burst would otherwise take its emitter and its particle array from the heap and give
// them back a moment later. Blocks are kept by size and live until the program ends. Window thread only.
#include <cstddef>

class ParticlePool {
public:
    // A block of the size: a kept one when there is one, else a new one from the heap.
    static void* take(std::size_t size);
    // Keeps a block that take gave out with the same size.
    static void give(void* block, std::size_t size) noexcept;
};
