/*
 * Computes MD5 digests, either piece by piece or in one call. MD5Context::update gathers bytes in
 * a 64-byte buffer and runs transform on each full block, which mixes it into the four state
 * words. The bit count serves both as the message length and as the fill level of the buffer, so
 * nothing else tracks the position. final sends its padding and the length through update as well,
 * which leaves the buffer empty before the state is written out.
 */
#include "engine/foundation/serialise/MD5.h"

#include <cstring>

namespace {

// Per-step left rotations and the sine-derived additive constants of the four rounds.
constexpr uint8_t kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t rotateLeft(uint32_t x, int n) {
    // n must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

uint32_t readLE32(const uint8_t* p) {
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

MD5Context::MD5Context() : count{0, 0}, state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer{} {}

void MD5Context::transform(const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = readLE32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits the 16 words in another order: step 16 takes word 81 % 16 = 1,
            // step 17 word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The sums wrap modulo 2^32, as the algorithm requires.
        uint32_t next = b + rotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state instead of replacing it chains this block to the ones before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Context::update(const void* bytes, int32_t length) {
    if (length <= 0) return;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // Taken before count moves on: bits / 8 modulo 64 is the number of bytes waiting in buffer.
    uint32_t used = (count[0] >> 3) & 63;
    uint32_t bits = uint32_t(length) << 3;
    count[0] += bits;
    // A sum smaller than what was added has wrapped, so a carry goes to the high word.
    if (count[0] < bits) ++count[1];
    // These are the top bits that the shift by 3 dropped: 0x20000000 bytes give bits = 0 and add 1
    // here.
    count[1] += uint32_t(length) >> 29;
    uint32_t remaining = uint32_t(length);
    while (remaining > 0) {
        uint32_t take = 64 - used < remaining ? 64 - used : remaining;
        std::memcpy(buffer + used, in, take);
        used += take;
        in += take;
        remaining -= take;
        // A block that is not yet full stays in buffer for the next update or for final.
        if (used == 64) {
            transform(buffer);
            used = 0;
        }
    }
}

MD5Digest MD5Context::final() {
    uint8_t lengthBytes[8];
    // The length is saved before padding, because update counts the padding bytes too.
    writeLE32(lengthBytes, count[0]);
    writeLE32(lengthBytes + 4, count[1]);
    uint32_t used = (count[0] >> 3) & 63;
    // Pads to 56 modulo 64, leaving eight bytes for the length. With 3 bytes used it adds 53; with
    // 60 used it adds 60 and ends in the next block. At least one byte is added, so the 0x80
    // marker is present.
    uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    static const uint8_t padding[64] = {0x80};
    update(padding, int32_t(padLength));
    update(lengthBytes, 8);
    MD5Digest digest;
    for (int i = 0; i < 4; ++i) writeLE32(digest.bytes + 4 * i, state[i]);
    return digest;
}

namespace {

// update takes a signed length; very large inputs go in pieces.
void feed(MD5Context& context, const void* bytes, uint32_t length) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        // Pieces of at most 2^30 bytes stay positive as int32_t; update would ignore a negative
        // length.
        uint32_t piece = length > 0x40000000u ? 0x40000000u : length;
        context.update(in, int32_t(piece));
        in += piece;
        length -= piece;
    }
}

}  // namespace

MD5Digest MD5Digest::compute(const void* bytes, uint32_t length) {
    MD5Context context;
    feed(context, bytes, length);
    return context.final();
}

MD5Digest MD5Digest::computeKeyed(uint32_t key, const void* bytes, uint32_t length) {
    uint8_t keyBytes[4];
    writeLE32(keyBytes, key);
    MD5Context context;
    context.update(keyBytes, 4);
    feed(context, bytes, length);
    return context.final();
}

bool MD5Digest::equals(const MD5Digest& a, const MD5Digest& b) {
    return std::memcmp(a.bytes, b.bytes, 16) == 0;
}
