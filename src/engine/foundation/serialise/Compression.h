#pragma once
// zlib streams (header, deflate data, Adler-32 trailer): plain zlib for user files and archive reading,
// Zopfli for archive entries written with the compress flag.
#include <cstdint>
#include <vector>

// Compresses the bytes with zlib's compress at the default level; false (out empty) when zlib fails.
bool zlibCompress(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out);

// Inflates a zlib stream into dest (room for capacity bytes); true only when zlib reports success.
// inflatedLength receives the number of bytes written.
bool zlibUncompress(const uint8_t* src, uint32_t srcSize, uint8_t* dest, uint32_t capacity, uint32_t& inflatedLength);

// Compresses the bytes into a zlib stream with Zopfli (1 iteration, block splitting, at most 15 blocks).
std::vector<uint8_t> zopfliZlibCompress(const uint8_t* data, uint32_t size);
