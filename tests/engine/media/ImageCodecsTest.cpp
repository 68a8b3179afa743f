/*
 * Tests the TGA, BMP and JPEG encoders and decoders on byte vectors in memory. Pixels are
 * 0xAARRGGBB words with the top row first, and the encoders' output is either compared byte by
 * byte or passed to a decodeAs helper and compared as pixels. The second half takes a valid
 * picture, damages it in one way per table row and decodes it in a child process, because the
 * decoders end the process on bad input. Each such row passes when the child exits with 255 and
 * its stderr contains the expected text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jpeglib.h>

#include "engine/media/ImageCodecs.h"
#include "engine/media/ImageTestHelpers.h"

using imagetest::runCatchingFatal;
using imagetest::samplePixels;

namespace {

// Needs a fully decoded image: after a size-only decode the pixel pointer is null while width and
// height are set. The cast comes first so that the product is computed in size_t and not in 32
// bits.
std::vector<uint32_t> pixelsOf(const DecodedImage& image) {
    return std::vector<uint32_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

DecodedImage decodeAsTGA(const std::vector<uint8_t>& bytes, bool sizeOnly = false) {
    DecodedImage image;
    // The name passed here only labels the picture. The expected messages further down contain
    // "pic.tga", "pic.bmp" and "pic.jpg", so the names and the table must change together.
    decodeTGA(bytes.data(), bytes.size(), sizeOnly, u"pic.tga", image);
    return image;
}

DecodedImage decodeAsBMP(const std::vector<uint8_t>& bytes) {
    DecodedImage image;
    decodeBMP(bytes.data(), bytes.size(), u"pic.bmp", image);
    return image;
}

DecodedImage decodeAsJPG(const std::vector<uint8_t>& bytes, bool sizeOnly = false) {
    DecodedImage image;
    decodeJPG(bytes.data(), bytes.size(), sizeOnly, u"pic.jpg", image);
    return image;
}

// A one-component (grayscale) JPEG, which the game's decoder does not take.
std::vector<uint8_t> grayscaleJpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, since libjpeg reports its
    // failures through it, even those during creation.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. Both variables hold their final values only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so the input description above must be complete
    // before this call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    JSAMPLE row[8] = {0, 32, 64, 96, 128, 160, 192, 224};
    JSAMPROW rows[1] = {row};
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // The output buffer came from malloc inside libjpeg and jpeg_destroy_compress does not release
    // it, so it is freed here, after the copy.
    std::free(buffer);
    return out;
}

// A smooth picture: JPEG keeps it within a few levels per channel.
std::vector<uint32_t> gradientPixels(int32_t w, int32_t h) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // There is no clamping, so the size must keep each channel within a byte: width up to
            // 36 (40 + 6 * 35 = 250) and height up to 41 (200 - 5 * 40 = 0). A larger value would
            // spill into the neighbouring channel.
            uint32_t red = uint32_t(40 + 6 * x), green = uint32_t(200 - 5 * y), blue = uint32_t(90 + 2 * (x + y));
            // Alpha is deliberately not 0xFF, so a decoder that returns opaque pixels can be told
            // from one that returns the input alpha.
            pixels.push_back(0x33000000u | red << 16 | green << 8 | blue);
        }
    }
    return pixels;
}

}  // namespace

TEST(ImageCodecs, TgaIsWrittenBottomUpWithAlphaDescriptor) {
    std::vector<uint32_t> pixels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};  // 2 x 2
    // Each pixel is stored low byte first, so 0x99AABBCC becomes CC BB AA 99. Width and height sit
    // at offsets 12 and 14, the depth at 16 and the descriptor at 17; the damaged cases below edit
    // these same offsets.
    std::vector<uint8_t> expected = {0,    0,    2,    0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    2,    0,    2,    0,    32,   0x08,  // header
                                     0xCC, 0xBB, 0xAA, 0x99, 0x00, 0xFF, 0xEE, 0xDD,        // bottom row
                                     0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};       // top row
    EXPECT_EQ(encodeTGA(2, 2, pixels.data()), expected);
}

TEST(ImageCodecs, TgaRoundTripKeepsEveryByte) {
    // Width and height differ so that swapping them would show, and all pixels differ so that a
    // misplaced row or column would too.
    std::vector<uint32_t> pixels = samplePixels(5, 3);
    DecodedImage image = decodeAsTGA(encodeTGA(5, 3, pixels.data()));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(pixelsOf(image), pixels);
}

TEST(ImageCodecs, TgaImageIdIsSkipped) {
    std::vector<uint32_t> pixels = samplePixels(3, 2);
    std::vector<uint8_t> bytes = encodeTGA(3, 2, pixels.data());
    // Byte 0 holds the length of the image ID that follows the 18-byte header. With 4 bytes
    // inserted there, the pixels start at 18 + 4 = 22; a decoder that ignored the length would
    // read "name" as the first pixel.
    bytes[0] = 4;
    bytes.insert(bytes.begin() + 18, {'n', 'a', 'm', 'e'});
    EXPECT_EQ(pixelsOf(decodeAsTGA(bytes)), pixels);
}

TEST(ImageCodecs, SizeOnlyReadsNoPixels) {
    std::vector<uint32_t> pixels = samplePixels(7, 4);
    DecodedImage tga = decodeAsTGA(encodeTGA(7, 4, pixels.data()), true);
    DecodedImage jpg = decodeAsJPG(encodeJPG(7, 4, pixels.data(), 90), true);
    for (const DecodedImage* image : {&tga, &jpg}) {
        EXPECT_EQ(image->width, 7);
        EXPECT_EQ(image->height, 4);
        // The null pointer is the sign that only the header was used; the size must still be
        // filled in.
        EXPECT_EQ(image->pixels, nullptr);
    }
}

TEST(ImageCodecs, BmpHeaderAndPaddedRows) {
    std::vector<uint32_t> pixels = {0xFF010203, 0x00040506, 0x80070809, 0x7F0A0B0C, 0x010D0E0F,  // top row
                                    0xFF101112, 0x00131415, 0x80161718, 0x7F191A1B, 0x011C1D1E};
    // The file size of 86 is the 54 header bytes plus two rows of 16. The two header pieces
    // written here make 30 bytes, and the remaining 24 are expected to be zero.
    std::vector<uint8_t> expected = {'B', 'M', 86, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,          // file header
                                     40,  0,   0,  0, 5, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0};  // info header start
    expected.resize(54, 0);
    for (int row : {1, 0}) {  // bottom row first, each padded from 15 to 16 bytes
        for (int x = 0; x < 5; ++x) {
            uint32_t p = pixels[size_t(row * 5 + x)];
            // Blue comes first, then green and red. The alpha byte is dropped, which is why the
            // varied alpha values in the input leave no trace.
            expected.insert(expected.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        expected.push_back(0);
    }
    EXPECT_EQ(encodeBMP(5, 2, pixels.data()), expected);
}

// The parameter is the picture width and the expected row size in bytes, padding included.
class BmpRoundTrip : public testing::TestWithParam<std::pair<int32_t, size_t>> {};

TEST_P(BmpRoundTrip, KeepsColoursWithOpaqueAlpha) {
    auto [width, stride] = GetParam();
    std::vector<uint32_t> pixels = samplePixels(width, 3);
    std::vector<uint8_t> bytes = encodeBMP(width, 3, pixels.data());
    // For width 3 a row has 9 colour bytes padded to 12, so three rows give 54 + 36 = 90 bytes.
    EXPECT_EQ(bytes.size(), 54 + 3 * stride);
    DecodedImage image = decodeAsBMP(bytes);
    // The size is asserted first because pixelsOf reads as many pixels as the decoded width and
    // height claim.
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, 3);
    // A 24-bit file carries no alpha, so the decoder is expected to supply 0xFF whatever the
    // source pixel had.
    for (uint32_t& p : pixels) p |= 0xFF000000;
    EXPECT_EQ(pixelsOf(image), pixels);
}

// Rows are padded to a multiple of 4 bytes: width 4 needs none, width 5 one byte.
INSTANTIATE_TEST_SUITE_P(ImageCodecs, BmpRoundTrip,
                         testing::Values(std::pair<int32_t, size_t>{4, 12}, std::pair<int32_t, size_t>{5, 16},
                                         std::pair<int32_t, size_t>{1, 4}, std::pair<int32_t, size_t>{2, 8},
                                         std::pair<int32_t, size_t>{3, 12}));

TEST(ImageCodecs, JpegRoundTripStaysClose) {
    std::vector<uint32_t> pixels = gradientPixels(32, 24);
    for (int quality : {60, 95}) {
        DecodedImage image = decodeAsJPG(encodeJPG(32, 24, pixels.data(), quality));
        ASSERT_EQ(image.width, 32);
        ASSERT_EQ(image.height, 24);
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            uint32_t got = image.pixels[i];
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift : {0, 8, 16}) {
                // The shift binds tighter than the mask, so this takes one channel at a time.
                // Alpha is left out of the worst error, as it is checked exactly above.
                worst = std::max(worst, std::abs(int(got >> shift & 0xFF) - int(pixels[i] >> shift & 0xFF)));
            }
        }
        // The allowed error depends on the quality: 6 levels per channel at 95 and 16 at 60.
        EXPECT_LE(worst, quality >= 90 ? 6 : 16) << "quality " << quality;
    }
}

// ---- Damaged and unsupported pictures end in the fatal error ----

namespace {

enum class Format { TGA, BMP, JPG };

// One damaged picture. The label becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores. The bytes are made by a function, so the picture is
// encoded when its test runs and not while the table is initialised.
struct HostileCase {
    const char* label;
    Format format;
    std::function<std::vector<uint8_t>()> bytes;
    const char* message;  // expected in the fatal error's text
};

// The 3 x 2 size appears in the expected messages, such as "size 3x-2". The file is 18 + 6 * 4 =
// 42 bytes long, with nothing after the pixels, so removing a single byte already cuts them short.
std::vector<uint8_t> validTGA() {
    std::vector<uint32_t> pixels = samplePixels(3, 2);
    return encodeTGA(3, 2, pixels.data());
}

std::vector<uint8_t> validBMP() {
    std::vector<uint32_t> pixels = samplePixels(3, 2);
    return encodeBMP(3, 2, pixels.data());
}

std::vector<uint8_t> validJPG() {
    std::vector<uint32_t> pixels = gradientPixels(16, 16);
    return encodeJPG(16, 16, pixels.data(), 80);
}

// Returns a function that makes a fresh valid picture on each call and then applies the edit, so
// no case sees another's damage. Both arguments are captured by copy; the edit is called as const
// and therefore cannot be a mutable lambda.
template <typename Edit>
std::function<std::vector<uint8_t>()> edited(std::vector<uint8_t> (*make)(), Edit edit) {
    return [make, edit] {
        std::vector<uint8_t> bytes = make();
        edit(bytes);
        return bytes;
    };
}

// Writes little-endian, as TGA and BMP headers need. There is no bounds check: the caller must
// know that the bytes at the offset exist.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Sets the size in the JPEG frame header (big-endian height, then width after the precision byte).
void putJpegSize(std::vector<uint8_t>& b, uint32_t width, uint32_t height) {
    // The bound keeps i + 8, the last byte written, inside the vector. If no frame marker is
    // found, the bytes stay unchanged.
    for (size_t i = 0; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            // A width of 60000 is 0xEA60 and is written as EA 60, the opposite byte order to
            // put16.
            b[i + 5] = uint8_t(height >> 8);
            b[i + 6] = uint8_t(height);
            b[i + 7] = uint8_t(width >> 8);
            b[i + 8] = uint8_t(width);
            return;
        }
    }
}

// Each row breaks one rule and leaves the rest valid, so the message shows which check stopped it.
// Some values sit on an edge: a height of 0xFFFE reads as -2 in signed 16 bits, an ID length of 1
// leaves 23 of the 24 pixel bytes, and 65536 x 65536 is 2^32, which wraps to 0 in 32 bits.
const HostileCase hostileCases[] = {
    {"TgaEmpty", Format::TGA, [] { return std::vector<uint8_t>(); }, "Damaged image file (pic.tga): header cut short."},
    {"TgaHeaderCut", Format::TGA, edited(validTGA, [](auto& b) { b.resize(17); }),
     "Damaged image file (pic.tga): header cut short."},
    {"TgaCompressed", Format::TGA, edited(validTGA, [](auto& b) { b[2] = 10; }), "TGA is compressed."},
    {"TgaDepth24", Format::TGA, edited(validTGA, [](auto& b) { b[16] = 24; }), "TGA depth is not 32 bits"},
    {"TgaTopDown", Format::TGA, edited(validTGA, [](auto& b) { b[17] = 0x28; }), "TGA is flipped vertically."},
    {"TgaNegativeHeight", Format::TGA, edited(validTGA, [](auto& b) { put16(b, 14, 0xFFFE); }),
     "Damaged image file (pic.tga): size 3x-2 out of range."},
    {"TgaZeroWidth", Format::TGA, edited(validTGA, [](auto& b) { put16(b, 12, 0); }),
     "Damaged image file (pic.tga): size 0x2 out of range."},
    {"TgaHuge", Format::TGA, edited(validTGA, [](auto& b) { put16(b, 12, 30000); }),
     "Damaged image file (pic.tga): size 30000x2 out of range."},
    {"TgaPixelsCut", Format::TGA, edited(validTGA, [](auto& b) { b.pop_back(); }),
     "Damaged image file (pic.tga): pixel data cut short."},
    {"TgaImageIdPastPixels", Format::TGA, edited(validTGA, [](auto& b) { b[0] = 1; }),
     "Damaged image file (pic.tga): pixel data cut short."},
    {"TgaMorePixelsThanBytes", Format::TGA, edited(validTGA, [](auto& b) { put16(b, 14, 3); }),
     "Damaged image file (pic.tga): pixel data cut short."},
    {"BmpHeaderCut", Format::BMP, edited(validBMP, [](auto& b) { b.resize(53); }),
     "Damaged image file (pic.bmp): header cut short."},
    {"Bmp32Bit", Format::BMP, edited(validBMP, [](auto& b) { put16(b, 28, 32); }), "Only 24-bit BMPs are supported."},
    {"BmpTopDown", Format::BMP, edited(validBMP, [](auto& b) { put32(b, 22, uint32_t(-2)); }),
     "Damaged image file (pic.bmp): size 3x-2 out of range."},
    {"BmpHugeWidth", Format::BMP, edited(validBMP, [](auto& b) { put32(b, 18, 0x7FFFFFFF); }),
     "Damaged image file (pic.bmp): size 2147483647x2 out of range."},
    {"BmpSizeOverflows32Bits", Format::BMP, edited(validBMP, [](auto& b) { put32(b, 18, 65536), put32(b, 22, 65536); }),
     "Damaged image file (pic.bmp): size 65536x65536 out of range."},
    {"BmpOffsetPastEnd", Format::BMP, edited(validBMP, [](auto& b) { put32(b, 10, 0xFFFFFFF0); }),
     "Damaged image file (pic.bmp): pixel data cut short."},
    {"BmpLastPaddingCut", Format::BMP, edited(validBMP, [](auto& b) { b.pop_back(); }),
     "Damaged image file (pic.bmp): pixel data cut short."},
    {"JpgEmpty", Format::JPG, [] { return std::vector<uint8_t>(); },
     "Should not ever be called.\n Function: kb_fill_input_buffer()"},
    {"JpgCutShort", Format::JPG, edited(validJPG, [](auto& b) { b.resize(b.size() / 2); }),
     "Should not ever be called.\n Function: kb_fill_input_buffer()"},
    {"JpgNotAJpeg", Format::JPG,
     [] {
         // The message quotes the first two bytes: 'h' is 0x68 and 'e' is 0x65.
         return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
     },
     "Not a JPEG file: starts with 0x68 0x65\n Function: my_error_exit()"},
    {"JpgGrayscale", Format::JPG, grayscaleJpeg, "Not implemented.\n Function: MemoryImageFile::loadJPG()"},
    {"JpgHuge", Format::JPG, edited(validJPG, [](auto& b) { putJpegSize(b, 60000, 16); }),
     "Damaged image file (pic.jpg): size 60000x16 out of range."},
    // A few hundred bytes cannot encode a picture of 16384x16384 (the decoder would pad it with blanks).
    {"JpgSizeBeyondItsBytes", Format::JPG, edited(validJPG, [](auto& b) { putJpegSize(b, 16384, 16384); }),
     "Damaged image file (pic.jpg): size 16384x16384 out of range."},
};

class HostilePicture : public testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostilePicture, EndsInTheFatalError) {
    const HostileCase& c = GetParam();
    // Built in the parent, so a failure while making the picture is not mistaken for the fatal
    // error under test.
    std::vector<uint8_t> bytes = c.bytes();
    imagetest::ChildOutcome outcome = runCatchingFatal([&] {
        switch (c.format) {
            case Format::TGA:
                decodeAsTGA(bytes);
                break;
            case Format::BMP:
                decodeAsBMP(bytes);
                break;
            case Format::JPG:
                decodeAsJPG(bytes);
                break;
        }
    });
    EXPECT_EQ(outcome.status, 255);
    // A substring search, since the child may write more to stderr than the expected text. On a
    // mismatch the whole text is printed.
    EXPECT_NE(outcome.errorText.find(c.message), std::string::npos) << outcome.errorText;
}

INSTANTIATE_TEST_SUITE_P(ImageCodecs, HostilePicture, testing::ValuesIn(hostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.label; });
