#pragma once
// Picture file coding: TGA, BMP and JPEG decoded from bytes in memory into 32-bit pixels, and written back.
// Pixels are 32-bit words 0xAARRGGBB (bytes blue, green, red, alpha in memory), rows from the top, each from the left.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Largest width or height taken from a picture file; keeps width x height x 4 well inside 32 bits.
constexpr int32_t maxImageSide = 16384;

// The result of a decoder: the size, and the pixels unless only the size was asked for.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels;
};

// Decodes an uncompressed 32-bit bottom-up TGA; with sizeOnly only width and height are read.
// Anything it cannot read is a fatal error; header damage names the picture by `name`.
void decodeTGA(const uint8_t* bytes, size_t count, bool sizeOnly, const std::u16string& name, DecodedImage& image);

// Decodes a 24-bit bottom-up BMP (alpha 255); fatal like decodeTGA.
void decodeBMP(const uint8_t* bytes, size_t count, const std::u16string& name, DecodedImage& image);

// Decodes a three-component JPEG (alpha 255); with sizeOnly only width and height are read.
// Library errors and data that ends early are fatal errors.
void decodeJPG(const uint8_t* bytes, size_t count, bool sizeOnly, const std::u16string& name, DecodedImage& image);

// The bytes of a TGA file holding the pixels: 32 bits per pixel, rows from the bottom up, descriptor 0x08.
std::vector<uint8_t> encodeTGA(int32_t width, int32_t height, const uint32_t* pixels);

// The bytes of a 24-bit BMP file holding the pixels without their alpha, rows from the bottom up.
std::vector<uint8_t> encodeBMP(int32_t width, int32_t height, const uint32_t* pixels);

// The bytes of a baseline JPEG file of the given quality (1-100) holding the pixels without their alpha;
// library errors are fatal.
std::vector<uint8_t> encodeJPG(int32_t width, int32_t height, const uint32_t* pixels, int quality);
