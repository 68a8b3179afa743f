/*
 * Wraps zlib and Zopfli so that callers pass plain byte ranges and get a vector, or a filled
 * buffer with its length, back.
 */
#include "engine/foundation/serialise/Compression.h"

#include <zlib.h>
#include <zopfli/zlib_container.h>

#include <cstdlib>

bool zlibCompress(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out) {
    // zlib's bound for one compress call of this length.
    uLongf capacity = size + size / 4096 + size / 16384 + size / 33554432 + 13;
    // The vector first takes the whole bound because compress writes straight into it.
    out.assign(capacity, 0);
    if (compress(out.data(), &capacity, data, size) != Z_OK) {
        out.clear();
        return false;
    }
    // capacity went in as the room available and came back as the stream's real length, so this
    // cuts off the unused zeros.
    out.resize(capacity);
    return true;
}

bool zlibUncompress(const uint8_t* src, uint32_t srcSize, uint8_t* dest, uint32_t capacity, uint32_t& inflatedLength) {
    uLongf length = capacity;
    // zlib wants a non-null destination even for an empty result.
    uint8_t dummy = 0;
    int result = uncompress(dest ? dest : &dummy, &length, src, srcSize);
    inflatedLength = uint32_t(length);
    return result == Z_OK;
}

std::vector<uint8_t> zopfliZlibCompress(const uint8_t* data, uint32_t size) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.verbose = 0;
    options.verbose_more = 0;
    options.numiterations = 1;
    options.blocksplitting = 1;
    options.blocksplittinglast = 0;
    options.blocksplittingmax = 15;
    unsigned char* out = nullptr;
    size_t outSize = 0;
    ZopfliZlibCompress(&options, data, size, &out, &outSize);
    // Zopfli allocates out with malloc; the bytes are copied first, then the block is released
    // with free.
    std::vector<uint8_t> result(out, out + outSize);
    std::free(out);
    return result;
}
