#pragma once
// MD5 message digest (RFC 1321): the incremental context and the 16-byte digest with its conveniences.
#include <cstdint>

struct MD5Digest;

class MD5Context {
public:
    MD5Context();
    // Adds bytes to the message; a length of 0 or less adds nothing.
    void update(const void* bytes, int32_t length);
    // Pads the message and returns its digest; the context is spent afterwards.
    MD5Digest final();

private:
    void transform(const uint8_t block[64]);

    uint32_t count[2];  // message length in bits, low word first
    uint32_t state[4];
    uint8_t buffer[64];
};

struct MD5Digest {
    uint8_t bytes[16] = {};

    // Digest of the given bytes.
    static MD5Digest compute(const void* bytes, uint32_t length);
    // Digest of the key's four little-endian bytes followed by the given bytes.
    static MD5Digest computeKeyed(uint32_t key, const void* bytes, uint32_t length);
    // True when all 16 bytes of the two digests are equal.
    static bool equals(const MD5Digest& a, const MD5Digest& b);
};
