/*
 * Sends the replaced global operator new forms through one helper, which counts a request when the
 * calling thread is armed. The armed flag belongs to each thread, while the total is shared by all
 * of them and never reset, so the cost of a span is the difference between two readings of the
 * count. The operator delete forms hand the block straight back to the C heap.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local bool armed = false;
// Constant-initialised, so it is ready even for allocations made by static constructors that run
// before main.
std::atomic<uint64_t> allocations{0};

void* allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    // Relaxed order is enough because the total guards no other data. The request is counted
    // before it is tried, so a failed one counts too.
    if (armed) allocations.fetch_add(1, std::memory_order_relaxed);
    // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which would look like a failure below.
    if (size == 0) size = 1;
    void* block = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment
        // 64 become 163 / 64 * 64 = 128.
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        block = std::aligned_alloc(alignment, rounded);
    } else {
        block = std::malloc(size);
    }
    // The nothrow forms are noexcept, so an exception leaving them would end the program; they
    // return null instead.
    if (!block && !nothrow) throw std::bad_alloc();
    return block;
}

}  // namespace

namespace bench {

void AllocationCounter::arm() {
    armed = true;
}

void AllocationCounter::disarm() {
    armed = false;
}

uint64_t AllocationCounter::count() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace bench

// The replaceable global forms: every one counts and goes to malloc.
void* operator new(std::size_t size) {
    return allocate(size, 0, false);
}
void* operator new[](std::size_t size) {
    return allocate(size, 0, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0, true);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment), false);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment), true);
}

void operator delete(void* block) noexcept {
    // free takes blocks from both malloc and aligned_alloc, so no delete form needs its size or
    // alignment argument.
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
