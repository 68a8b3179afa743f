/*
 * Checks that a byte buffer keeps its contents while it grows, shrinks or is filled in place, and
 * that toText chooses its decoding from the leading bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/serialise/ByteBuffer.h"

namespace {

ByteBuffer bufferOf(const std::string& bytes) {
    ByteBuffer buffer;
    // The length comes from the string and not from a terminator, so zero bytes inside the UTF-16
    // cases survive.
    buffer.append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer;
}

TEST(ByteBuffer, AppendGrowsAndKeepsOldBytes) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    buffer.append("abc", 3);
    // A null pointer with length 0 must be accepted and add nothing: 3 + 0 + 2 gives the size 5
    // below.
    buffer.append(nullptr, 0);
    buffer.append("de", 2);
    ASSERT_EQ(buffer.size(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), "abcde");
}

TEST(ByteBuffer, ResizeForOverwriteKeepsOldBytesAndTakesNewOnes) {
    ByteBuffer buffer = bufferOf("ab");
    // Bytes 0 and 1 stay as they were, so only 2 to 4 are written through the returned pointer.
    uint8_t* at = buffer.resizeForOverwrite(5);
    ASSERT_EQ(buffer.size(), 5u);
    EXPECT_EQ(at, buffer.data());
    at[2] = 'c';
    at[3] = 'd';
    at[4] = 'e';
    buffer.append("f", 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), "abcdef");
    buffer.resizeForOverwrite(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), "a");
}

TEST(ByteBuffer, ToTextByByteOrderMark) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // Cases with embedded zeros state their length, because a plain literal would stop at the
    // first one. In the first of them the 6 bytes are the mark and two units, low byte first: AC
    // 20 reads as 0x20AC.
    const Case cases[] = {
        {"", u""},
        {"plain \xC3\xA9", u"plain \u00e9"},
        {"\xEF\xBB\xBFwith bom", u"with bom"},
        {"\xEF\xBB", u"\xFFFD"},  // too short for the mark: decoded as UTF-8, cut-off sequence
        {std::string("\xFF\xFE"
                     "a\0\xAC\x20",
                     6),
         u"a\u20ac"},
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         u"a"},  // odd last byte ignored
        {"\xFF\xFE", u""},
        {std::string("\xFF\xFE"
                     "a\0\0\0b\0",
                     8),
         u"a"},  // cut at the first zero unit
        {std::string("\xFF\xFE\0\0z\0", 6), u""},
    };
    for (const Case& c : cases) EXPECT_EQ(bufferOf(c.bytes).toText(), c.text);
}

}  // namespace
