#pragma once
// A byte stream over a file on disk, opened for reading or writing; also how the engine writes its files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/foundation/serialise/Stream.h"

class DiskFile : public Stream {
public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;

    // Opens path for reading (mode bit 0, taking the file's size) or else for writing (bit 1, emptying or
    // creating it); bOpen tells whether it worked.
    DiskFile(const std::u16string& path, int mode);
    // Closes the file when open.
    ~DiskFile() override;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // -1 when not open; else the number of bytes read (0 for a count below 1).
    int32_t read(void* destination, int32_t count) override;
    // When open, moves to that absolute position.
    void seek(int32_t position) override;
    // When open, writes count bytes; a failure shows in flush.
    void write(const void* bytes, int32_t count);
    // When open, writes the text as UTF-8 followed by "\r\n".
    void writeLine(std::u16string_view text);
    // When open, hands buffered bytes to the system; false when not open or a write failed.
    bool flush();

    uint32_t size = 0;  // the file's length when opened for reading; 0 for writing
    bool bOpen = false;

private:
    std::FILE* file = nullptr;
};
