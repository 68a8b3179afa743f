#pragma once
// A stored archive entry as a stream: a window of the archive file that starts at the entry's first byte
// and ends after its last, so a reader can never run into the next entry.
#include <cstdint>
#include <memory>

#include "engine/foundation/serialise/Stream.h"

class WadEntryStream : public Stream {
public:
    // Takes the open archive file; the window is [offset, offset + size). Positions are entry-relative.
    WadEntryStream(std::unique_ptr<Stream> archive, uint32_t offset, uint32_t size);

    // Copies up to count bytes, never past the entry's end; -1 when the archive file fails.
    int32_t read(void* destination, int32_t count) override;
    // Moves to a position counted from the entry's first byte; past the end, reads return 0.
    void seek(int32_t position) override;

private:
    std::unique_ptr<Stream> archive;
    uint32_t offset;
    uint32_t size;
    uint32_t position = 0;
};
