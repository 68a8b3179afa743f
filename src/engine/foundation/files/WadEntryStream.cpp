/*
 * Keeps an entry-relative position over the shared archive stream and clamps each read to the
 * bytes left in the entry.
 */
#include "engine/foundation/files/WadEntryStream.h"

WadEntryStream::WadEntryStream(std::unique_ptr<Stream> file, uint32_t entryOffset, uint32_t entrySize)
    : archive(std::move(file)), offset(entryOffset), size(entrySize) {
    archive->seek(int32_t(offset));
}

int32_t WadEntryStream::read(void* destination, int32_t count) {
    if (count <= 0 || position >= size) return 0;
    uint32_t n = size - position < uint32_t(count) ? size - position : uint32_t(count);
    int32_t got = archive->read(destination, int32_t(n));
    if (got > 0) position += uint32_t(got);
    return got;
}

void WadEntryStream::seek(int32_t target) {
    position = target < 0 ? 0 : uint32_t(target);
    // Past the end the archive stream stays where it was, since read() returns 0 before touching
    // it.
    if (position <= size) archive->seek(int32_t(offset + position));
}
