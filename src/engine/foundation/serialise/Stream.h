#pragma once
// The byte-stream interface that file readers take.
#include <cstdint>

class Stream {
public:
    virtual ~Stream() = default;
    // Copies up to count bytes into destination; returns how many were copied (-1 when the stream is unusable).
    virtual int32_t read(void* destination, int32_t count) = 0;
    // Moves the read position to the given byte offset from the start.
    virtual void seek(int32_t position) = 0;
    // The whole contents when they already lie in memory, else null (the streams here answer null).
    virtual const uint8_t* getDataPointer() const { return nullptr; }
};
