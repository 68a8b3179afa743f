/*
 * Checks a sealed image format: pack compresses a record and puts a header before it, unpack
 * verifies and restores it, and writeFile and readFile carry the image through a file. Two text
 * fields start at 0 and 32, a keyed MD5 digest at 48, the record length at 64 and the zlib stream
 * at 68. The digest covers everything from 64 on, so a test that alters those bytes to reach a
 * later check must reseal the image first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/serialise/CheckedBlob.h"
#include "engine/foundation/serialise/Compression.h"
#include "engine/foundation/serialise/MD5.h"
#include "engine/foundation/text/TextUtils.h"
#include "support/TestSupport.h"

namespace {

const int32_t kKey = 0x5EED1234;

std::vector<uint8_t> sampleRecord(size_t n) {
    std::vector<uint8_t> r(n);
    // Gives 0, 7, 1, 8, 2 and so on, repeating every 13 bytes, so the content is the same on each
    // run and compresses well.
    for (size_t i = 0; i < n; ++i) r[i] = uint8_t((i * 7) % 13);
    return r;
}

std::vector<uint8_t> packed(const std::vector<uint8_t>& record, int32_t key = kKey) {
    CheckedBlob blob;
    EXPECT_TRUE(blob.pack(record.data(), uint32_t(record.size()), key));
    EXPECT_EQ(blob.size, blob.data.size());
    return blob.data;
}

// An expected size of 0 accepts whatever length the image states; another value must match it
// exactly.
bool unpacks(const std::vector<uint8_t>& image, int32_t key = kKey, uint32_t expected = 0) {
    CheckedBlob blob;
    bool ok = blob.unpack(image.data(), int32_t(image.size()), key, expected);
    // The size doubles as the sign of success, so a failed unpack has to leave it at 0.
    EXPECT_EQ(ok, blob.size != 0);
    return ok;
}

// Recomputes the digest at 48 so that only the later checks can reject the image.
void reseal(std::vector<uint8_t>& image, int32_t key = kKey) {
    MD5Digest d = MD5Digest::computeKeyed(uint32_t(key), image.data() + 64, uint32_t(image.size() - 64));
    std::memcpy(image.data() + 48, d.bytes, 16);
}

TEST(CheckedBlob, ImageLayout) {
    std::vector<uint8_t> record = sampleRecord(3120);
    std::vector<uint8_t> image = packed(record);
    std::vector<uint8_t> stream;
    ASSERT_TRUE(zlibCompress(record.data(), uint32_t(record.size()), stream));
    // 68 is the 64 bytes of header plus 4 for the length. The stream is compared byte for byte, so
    // pack must compress exactly as zlibCompress does.
    ASSERT_EQ(image.size(), 68 + stream.size());
    // The explicit count of 9 takes in the terminating zero, so the test also proves that the
    // field is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 9), std::string("Vivadevi\0", 9));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 32), 5), std::string("1.47\0", 5));
    const uint8_t length[4] = {0x30, 0x0C, 0x00, 0x00};  // 3120, little-endian
    EXPECT_EQ(std::memcmp(image.data() + 64, length, 4), 0);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), image.begin() + 68));
    MD5Digest digest = MD5Digest::computeKeyed(uint32_t(kKey), image.data() + 64, uint32_t(image.size() - 64));
    EXPECT_EQ(std::memcmp(image.data() + 48, digest.bytes, 16), 0);
}

TEST(CheckedBlob, RoundTripsWithTheSameKeyOnly) {
    std::vector<uint8_t> record = sampleRecord(3120);
    std::vector<uint8_t> image = packed(record);
    CheckedBlob blob;
    ASSERT_TRUE(blob.unpack(image.data(), int32_t(image.size()), kKey, 3120));
    EXPECT_EQ(blob.data, record);
    EXPECT_TRUE(unpacks(image, kKey));
    // The key goes into the digest, so a key that is off by one fails there.
    EXPECT_FALSE(unpacks(image, kKey + 1));
    CheckedBlob empty;
    // An empty record is refused.
    EXPECT_FALSE(empty.pack(record.data(), 0, kKey));
    EXPECT_EQ(empty.size, 0u);
}

TEST(CheckedBlob, AnyFlippedByteFromTheDigestOnIsRejected) {
    std::vector<uint8_t> image = packed(sampleRecord(500));
    for (size_t i = 0; i < image.size(); ++i) {
        std::vector<uint8_t> bad = image;
        bad[i] ^= 0x01;
        // Flips in bytes 0 to 47 are accepted. Those in 48 to 63 change the stored digest, and
        // those from 64 on change what it is computed over.
        EXPECT_EQ(unpacks(bad), i < 48) << "byte " << i;  // the text fields are never compared
    }
}

TEST(CheckedBlob, ShortOrWronglySizedImagesAreRejected) {
    std::vector<uint8_t> image = packed(sampleRecord(500));
    EXPECT_FALSE(unpacks(std::vector<uint8_t>(image.begin(), image.begin() + 64)));
    EXPECT_FALSE(unpacks(std::vector<uint8_t>(image.begin(), image.end() - 1)));  // truncated
    std::vector<uint8_t> sixtySix(image.begin(), image.begin() + 66);
    reseal(sixtySix);
    EXPECT_FALSE(unpacks(sixtySix));  // digest fits, but no room for the length
    EXPECT_FALSE(unpacks(image, kKey, 499));
    EXPECT_FALSE(unpacks(image, kKey, 501));
    EXPECT_TRUE(unpacks(image, kKey, 500));
}

TEST(CheckedBlob, RecordLengthIsCheckedBeforeAllocating) {
    std::vector<uint8_t> image = packed(sampleRecord(500));
    // A sealed image claiming a huge record: rejected by the cap and by an expected size alike.
    image[64] = 0xFF, image[65] = 0xFF, image[66] = 0xFF, image[67] = 0x7F;
    // The length now reads 0x7FFFFFFF. Without resealing, the digest would reject the image first
    // and the length checks would not be reached.
    reseal(image);
    EXPECT_FALSE(unpacks(image));
    EXPECT_FALSE(unpacks(image, kKey, 500));
    // A sealed image whose stream does not inflate to the stated length.
    std::vector<uint8_t> other = packed(sampleRecord(500));
    // 500 is 0x01F4, so changing the low byte alone is enough to make 501.
    other[64] = 0xF5;  // 501
    reseal(other);
    EXPECT_FALSE(unpacks(other));
}

TEST(CheckedBlob, FileRoundTripAndDamagedFiles) {
    testsupport::TempDir dir;
    std::vector<uint8_t> record = sampleRecord(800);
    CheckedBlob writer;
    ASSERT_TRUE(writer.pack(record.data(), uint32_t(record.size()), kKey));
    std::u16string path = utf8ToWString(dir.file("user.pro"));
    writer.writeFile(path);
    CheckedBlob reader;
    ASSERT_TRUE(reader.readFile(kKey, path, 800));
    EXPECT_EQ(reader.data, record);
    EXPECT_FALSE(reader.readFile(kKey, path + u".absent"));

    std::vector<uint8_t> bytes = testsupport::readFileBytes(dir.file("user.pro"));
    // The last byte belongs to the compressed stream, so the stored digest no longer fits.
    bytes.back() ^= 0x10;
    testsupport::writeFileBytes(dir.file("user.pro"), bytes);
    EXPECT_FALSE(reader.readFile(kKey, path, 800));
    // This reader held a good record earlier, and a failed read must not leave that size behind.
    EXPECT_EQ(reader.size, 0u);
}

}  // namespace
