#include "game/effects/ParticlePool.h"

#include <new>
#include <utility>
#include <vector>

namespace {

using KeptBlocks = std::vector<std::pair<std::size_t, std::vector<void*>>>;

// The kept blocks, by size; bursts come in a handful of sizes, so a short list beats a map. Never destroyed:
// an emitter torn down after static destruction still gives its blocks back, and the blocks stay reachable
// for the leak checker at exit.
KeptBlocks& kept() {
    static KeptBlocks& blocks = *new KeptBlocks();
    return blocks;
}

std::vector<void*>* keptOfSize(std::size_t size) {
    for (auto& [blockSize, blocks] : kept())
        if (blockSize == size) return &blocks;
    return nullptr;
}

}  // namespace

void* ParticlePool::take(std::size_t size) {
    std::vector<void*>* blocks = keptOfSize(size);
    if (!blocks || blocks->empty()) return ::operator new(size);
    void* block = blocks->back();
    blocks->pop_back();
    return block;
}

void ParticlePool::give(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::vector<void*>* blocks = keptOfSize(size);
    try {
        if (!blocks) blocks = &kept().emplace_back(size, std::vector<void*>()).second;
        blocks->push_back(block);
    } catch (const std::bad_alloc&) {
        ::operator delete(block);  // no room to keep it: it goes back to the heap
    }
}
