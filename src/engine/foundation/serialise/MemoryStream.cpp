/*
 * Serves reads from an owned memory block, cutting each one to the bytes left after the position.
 */
#include "engine/foundation/serialise/MemoryStream.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream(uint32_t length) : size(length), data(std::make_unique_for_overwrite<uint8_t[]>(length)) {}

int32_t MemoryStream::read(void* destination, int32_t count) {
    if (count <= 0 || position >= size) return 0;
    // The check above guarantees position < size and a positive count, so neither the subtraction
    // nor the cast can wrap.
    uint32_t n = std::min(static_cast<uint32_t>(count), size - position);
    std::memcpy(destination, data.get() + position, n);
    position += n;
    return static_cast<int32_t>(n);
}

// A negative position lands past the end, so later reads return 0.
void MemoryStream::seek(int32_t position) {
    this->position = static_cast<uint32_t>(position);
}
