/*
 * Checks MD5 digests by three routes: one call over the whole message, incremental updates in
 * uneven pieces, and a keyed form that mixes in a 32-bit key. The two parameterised tests share
 * one table and compare lower-case hex text, so a mismatch prints readable digests. The keyed test
 * needs no reference value, because it compares two digests computed here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/serialise/MD5.h"

namespace {

std::string hex(const MD5Digest& d) {
    std::string s;
    // Room for two hex digits and the terminator that snprintf adds.
    char buf[3];
    for (uint8_t b : d.bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

struct Md5Case {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

class Md5Rfc : public testing::TestWithParam<Md5Case> {};

TEST_P(Md5Rfc, ComputeMatchesReference) {
    std::string m = GetParam().message;
    EXPECT_EQ(hex(MD5Digest::compute(m.data(), uint32_t(m.size()))), GetParam().digest);
}

// Feeding the same message in uneven pieces crosses the 64-byte block edges differently.
TEST_P(Md5Rfc, PiecewiseUpdateMatches) {
    std::string m = GetParam().message;
    MD5Context context;
    size_t pos = 0;
    // Pieces grow 1, 8, 15, 22, 29, so the 80-byte message is cut at 1, 9, 24, 46, 75 and 80; the
    // piece from 46 to 75 straddles byte 64.
    for (size_t piece = 1; pos < m.size(); piece += 7) {
        size_t n = std::min(piece, m.size() - pos);
        context.update(m.data() + pos, int32_t(n));
        pos += n;
    }
    // Zero and negative lengths must leave the digest unchanged.
    context.update(m.data(), 0);
    context.update(m.data(), -5);
    EXPECT_EQ(hex(context.final()), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Rfc1321, Md5Rfc, testing::ValuesIn(kRfcSuite));

TEST(Md5, KeyedEqualsDigestOfLittleEndianKeyThenBytes) {
    const uint32_t key = 0xA1B2C3D4;
    std::string body = "payload bytes";
    std::string joined = std::string("\xD4\xC3\xB2\xA1", 4) + body;
    MD5Digest keyed = MD5Digest::computeKeyed(key, body.data(), uint32_t(body.size()));
    EXPECT_TRUE(MD5Digest::equals(keyed, MD5Digest::compute(joined.data(), uint32_t(joined.size()))));
    EXPECT_FALSE(MD5Digest::equals(keyed, MD5Digest::computeKeyed(key + 1, body.data(), uint32_t(body.size()))));
}

}  // namespace
