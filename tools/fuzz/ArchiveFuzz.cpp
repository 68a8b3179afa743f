// The data archive as the file manager reads it: header, directory, each entry's bounds, then every entry's
// bytes, inflated when stored compressed.
#include <vector>

#include "FuzzSupport.h"
#include "engine/foundation/files/WadFormat.h"
#include "engine/foundation/serialise/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < WAD_HEADER_BYTESIZE) return 0;
    const WadHeader header = decodeWadHeader(data);
    if (checkWadDirectorySize(header, size)) return 0;
    for (int32_t i = 0; i < header.count; ++i) {
        WadDiskEntry entry;
        if (!decodeWadRecord(data + WAD_HEADER_BYTESIZE + size_t(i) * WADDISKENTRY_BYTESIZE, entry)) return 0;
        if (checkWadEntryBounds(entry, size)) return 0;
        const uint8_t* stored = data + entry.offset;
        if (entry.storedSize == entry.size) {
            fuzz::touch(stored, entry.size);
            continue;
        }
        std::vector<uint8_t> contents(entry.size);
        uint32_t inflated = 0;
        if (zlibUncompress(stored, entry.storedSize, contents.data(), entry.size, inflated))
            fuzz::touch(contents.data(), inflated);
    }
    return 0;
}
