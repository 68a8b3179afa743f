#pragma once
// A byte stream over a buffer in memory that it owns (inflated archive entries).
#include <cstdint>
#include <memory>

#include "engine/foundation/serialise/Stream.h"

class MemoryStream : public Stream {
public:
    // Allocates length bytes (not cleared) for the owner to fill whole through getBuffer; the read position
    // starts at 0.
    explicit MemoryStream(uint32_t length);

    // Copies the smaller of count and the bytes left, advancing the position; 0 when nothing is left.
    int32_t read(void* destination, int32_t count) override;
    // Sets the read position; past the end, later reads return 0.
    void seek(int32_t position) override;
    // The owned buffer, for filling it.
    uint8_t* getBuffer() { return data.get(); }
    uint32_t getSize() const { return size; }

private:
    uint32_t size;
    std::unique_ptr<uint8_t[]> data;
    uint32_t position = 0;
};
