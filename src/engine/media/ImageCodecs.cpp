#include "engine/media/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jpeglib.h>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/text/TextUtils.h"

namespace {

constexpr size_t tgaHeaderSize = 18;
constexpr size_t bmpFileHeaderSize = 14;
constexpr size_t bmpInfoHeaderSize = 40;
constexpr size_t bmpHeaderSize = bmpFileHeaderSize + bmpInfoHeaderSize;

uint32_t readU16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
int32_t readS16(const uint8_t* p) {
    return int16_t(readU16(p));
}
uint32_t readU32(const uint8_t* p) {
    return readU16(p) | readU16(p + 2) << 16;
}
int32_t readS32(const uint8_t* p) {
    return int32_t(readU32(p));
}

void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

uint32_t packPixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16 | uint32_t(alpha) << 24;
}

// Damaged header or data: the fatal error names the picture so the broken data file can be found.
[[noreturn]] void damaged(const char* method, const std::u16string& name, const std::u16string& reason) {
    QEL_FATAL(method, format(u"Damaged image file (%s): %s.", name, reason));
    std::abort();  // not reached: the fatal error ends the process
}

void checkSize(const char* method, const std::u16string& name, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide) {
        damaged(method, name, format(u"size %dx%d out of range", width, height));
    }
}

// True when `rows` rows of `rowBytes` bytes fit between offset and the end of the data.
bool rowsFit(size_t count, size_t offset, size_t rowBytes, int32_t rows) {
    return offset <= count && (count - offset) / rowBytes >= size_t(rows);
}

size_t bmpStride(int32_t width) {
    size_t rowBytes = size_t(width) * 3;
    return rowBytes + (4 - rowBytes % 4) % 4;
}

}  // namespace

void decodeTGA(const uint8_t* bytes, size_t count, bool sizeOnly, const std::u16string& name, DecodedImage& image) {
    const char* method = "MemoryImageFile::loadTGA";
    if (count < tgaHeaderSize) damaged(method, name, u"header cut short");
    if (bytes[2] != 2) QEL_FATAL(method, u"TGA is compressed.");
    if (bytes[16] != 32) QEL_FATAL(method, u"TGA depth is not 32 bits");
    if (bytes[17] & 0x20) QEL_FATAL(method, u"TGA is flipped vertically.");
    int32_t width = readS16(bytes + 12);
    int32_t height = readS16(bytes + 14);
    checkSize(method, name, width, height);
    image.width = width;
    image.height = height;
    if (sizeOnly) return;

    // The pixels follow the header and the image ID, whose length is byte 0.
    size_t offset = tgaHeaderSize + bytes[0];
    size_t rowBytes = size_t(width) * 4;
    if (!rowsFit(count, offset, rowBytes, height)) damaged(method, name, u"pixel data cut short");
    image.pixels = std::make_unique_for_overwrite<uint32_t[]>(size_t(width) * height);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = bytes + offset + size_t(r) * rowBytes;
        uint32_t* dst = image.pixels.get() + size_t(height - 1 - r) * width;
        for (int32_t x = 0; x < width; ++x, src += 4) dst[x] = packPixel(src[0], src[1], src[2], src[3]);
    }
}

void decodeBMP(const uint8_t* bytes, size_t count, const std::u16string& name, DecodedImage& image) {
    const char* method = "MemoryImageFile::loadBMP";
    if (count < bmpHeaderSize) damaged(method, name, u"header cut short");
    if (readU16(bytes + 28) != 24) QEL_FATAL(method, u"Only 24-bit BMPs are supported.");
    int32_t width = readS32(bytes + 18);
    int32_t height = readS32(bytes + 22);
    // A negative height (top-down rows) is refused with the other sizes out of range.
    checkSize(method, name, width, height);
    size_t offset = readU32(bytes + 10);
    size_t stride = bmpStride(width);
    if (!rowsFit(count, offset, stride, height)) damaged(method, name, u"pixel data cut short");
    image.width = width;
    image.height = height;
    image.pixels = std::make_unique_for_overwrite<uint32_t[]>(size_t(width) * height);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = bytes + offset + size_t(r) * stride;
        uint32_t* dst = image.pixels.get() + size_t(height - 1 - r) * width;
        for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = packPixel(src[0], src[1], src[2], 255);
    }
}

std::vector<uint8_t> encodeTGA(int32_t width, int32_t height, const uint32_t* pixels) {
    std::vector<uint8_t> out(12, 0);
    out[2] = 2;  // uncompressed true colour
    putU16(out, uint32_t(width) & 0xFFFF);
    putU16(out, uint32_t(height) & 0xFFFF);
    out.push_back(32);
    out.push_back(0x08);  // 8 alpha bits, bottom-left origin
    out.reserve(tgaHeaderSize + size_t(width) * height * 4);
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) putU32(out, pixels[size_t(y) * width + x]);
    }
    return out;
}

std::vector<uint8_t> encodeBMP(int32_t width, int32_t height, const uint32_t* pixels) {
    size_t stride = bmpStride(width);
    std::vector<uint8_t> out{'B', 'M'};
    putU32(out, uint32_t(stride * height + bmpHeaderSize));
    putU32(out, 0);  // two reserved words
    putU32(out, bmpHeaderSize);
    putU32(out, bmpInfoHeaderSize);
    putU32(out, uint32_t(width));
    putU32(out, uint32_t(height));               // positive: rows from the bottom up
    putU16(out, 1);                              // planes
    putU16(out, 24);                             // bits per pixel
    for (int i = 0; i < 6; ++i) putU32(out, 0);  // compression, image size, resolutions, colour counts
    out.reserve(bmpHeaderSize + stride * height);
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels + size_t(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            out.push_back(uint8_t(row[x]));
            out.push_back(uint8_t(row[x] >> 8));
            out.push_back(uint8_t(row[x] >> 16));
        }
        out.resize(out.size() + stride - size_t(width) * 3, 0);
    }
    return out;
}

// ---- JPEG ----
// libjpeg reports errors through a callback that must not return. The callbacks below record the message and jump
// back to the coding function, which releases the library's state and the pixels before raising the fatal error.

namespace {

struct JpegErrorTrap {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    const char* method;
    char message[JMSG_LENGTH_MAX];
};

JpegErrorTrap& trapOf(j_common_ptr info) {
    return *reinterpret_cast<JpegErrorTrap*>(info->err);
}

[[noreturn]] void leaveLibrary(JpegErrorTrap& trap, const char* method, const char* message) {
    trap.method = method;
    std::snprintf(trap.message, sizeof trap.message, "%s", message);
    std::longjmp(trap.jump, 1);
}

void my_error_exit(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    leaveLibrary(trapOf(info), "my_error_exit", text);
}

void installTrap(JpegErrorTrap& trap, j_common_ptr info) {
    info->err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = my_error_exit;
    trap.method = "";
    trap.message[0] = 0;
}

// Source manager over bytes already in memory: the library only asks for more when the data ends early.
void kb_init_source(j_decompress_ptr) {}
void kb_term_source(j_decompress_ptr) {}

boolean kb_fill_input_buffer(j_decompress_ptr info) {
    leaveLibrary(trapOf(reinterpret_cast<j_common_ptr>(info)), "kb_fill_input_buffer", "Should not ever be called.");
}

void kb_skip_input_data(j_decompress_ptr info, long byteCount) {
    if (byteCount <= 0) return;
    jpeg_source_mgr* source = info->src;
    if (size_t(byteCount) > source->bytes_in_buffer) kb_fill_input_buffer(info);
    source->next_input_byte += byteCount;
    source->bytes_in_buffer -= size_t(byteCount);
}

struct JpegDecoder {
    jpeg_decompress_struct info;
    jpeg_source_mgr source;
    JpegErrorTrap trap;
};

// Pixels a JPEG may declare: what the game can use, and what its bytes can encode. Even a flat picture
// costs at least a bit per 8x8 block and component (the decoder would pad a short file with blank data),
// so no real file comes near 1024 pixels per byte.
constexpr uint64_t kMaxJpegPixels = uint64_t{8192} * 8192;
constexpr uint64_t kMaxJpegPixelsPerByte = 1024;

bool jpegCanHold(size_t count, uint64_t pixels) {
    return pixels <= kMaxJpegPixels && pixels <= uint64_t(count) * kMaxJpegPixelsPerByte;
}

void attachSource(JpegDecoder& decoder, const uint8_t* bytes, size_t count) {
    jpeg_source_mgr& source = decoder.source;
    source.next_input_byte = bytes;
    source.bytes_in_buffer = count;
    source.init_source = kb_init_source;
    source.fill_input_buffer = kb_fill_input_buffer;
    source.skip_input_data = kb_skip_input_data;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = kb_term_source;
    decoder.info.src = &source;
}

// Reads the scanlines of a started decoder into the pixels, converting red, green, blue to 0xAARRGGBB.
void readScanlines(jpeg_decompress_struct& info, DecodedImage& image) {
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
    for (int32_t y = 0; y < image.height; ++y) {
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* src = row[0];
        uint32_t* dst = image.pixels.get() + size_t(y) * image.width;
        for (int32_t x = 0; x < image.width; ++x, src += 3) dst[x] = packPixel(src[2], src[1], src[0], 255);
    }
}

}  // namespace

void decodeJPG(const uint8_t* bytes, size_t count, bool sizeOnly, const std::u16string& name, DecodedImage& image) {
    const char* method = "MemoryImageFile::loadJPG";
    JpegDecoder decoder;
    installTrap(decoder.trap, reinterpret_cast<j_common_ptr>(&decoder.info));
    if (setjmp(decoder.trap.jump)) {
        jpeg_destroy_decompress(&decoder.info);
        image.pixels.reset();
        QEL_FATAL(decoder.trap.method, utf8ToWString(decoder.trap.message));
        return;
    }
    jpeg_create_decompress(&decoder.info);
    attachSource(decoder, bytes, count);
    jpeg_read_header(&decoder.info, TRUE);
    JDIMENSION width = decoder.info.image_width;
    JDIMENSION height = decoder.info.image_height;
    if (width > JDIMENSION(maxImageSide) || height > JDIMENSION(maxImageSide) ||
        !jpegCanHold(count, uint64_t(width) * height)) {
        jpeg_destroy_decompress(&decoder.info);
        damaged(method, name, format(u"size %ux%u out of range", width, height));
    }
    image.width = int32_t(width);
    image.height = int32_t(height);
    if (sizeOnly) {
        jpeg_destroy_decompress(&decoder.info);
        return;
    }
    jpeg_start_decompress(&decoder.info);
    if (decoder.info.output_components != 3) {
        jpeg_destroy_decompress(&decoder.info);
        QEL_FATAL(method, u"Not implemented.");
        return;
    }
    image.pixels = std::make_unique_for_overwrite<uint32_t[]>(size_t(image.width) * image.height);
    readScanlines(decoder.info, image);
    jpeg_finish_decompress(&decoder.info);
    jpeg_destroy_decompress(&decoder.info);
}

namespace {

struct JpegEncoder {
    jpeg_compress_struct info;
    JpegErrorTrap trap;
    unsigned char* buffer;  // allocated by the library's memory destination, freed here
    unsigned long size;
};

void writeScanlines(jpeg_compress_struct& info, int32_t width, int32_t height, const uint32_t* pixels) {
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, JDIMENSION(width) * 3, 1);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * width;
        JSAMPLE* dst = row[0];
        for (int32_t x = 0; x < width; ++x, dst += 3) {
            dst[0] = JSAMPLE(src[x] >> 16);
            dst[1] = JSAMPLE(src[x] >> 8);
            dst[2] = JSAMPLE(src[x]);
        }
        jpeg_write_scanlines(&info, row, 1);
    }
}

}  // namespace

std::vector<uint8_t> encodeJPG(int32_t width, int32_t height, const uint32_t* pixels, int quality) {
    JpegEncoder encoder;
    encoder.buffer = nullptr;
    encoder.size = 0;
    installTrap(encoder.trap, reinterpret_cast<j_common_ptr>(&encoder.info));
    if (setjmp(encoder.trap.jump)) {
        jpeg_destroy_compress(&encoder.info);
        std::free(encoder.buffer);
        QEL_FATAL(encoder.trap.method, utf8ToWString(encoder.trap.message));
        return {};
    }
    jpeg_create_compress(&encoder.info);
    jpeg_mem_dest(&encoder.info, &encoder.buffer, &encoder.size);
    encoder.info.image_width = JDIMENSION(width);
    encoder.info.image_height = JDIMENSION(height);
    encoder.info.input_components = 3;
    encoder.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder.info);
    jpeg_set_quality(&encoder.info, quality, TRUE);
    jpeg_start_compress(&encoder.info, TRUE);
    writeScanlines(encoder.info, width, height, pixels);
    jpeg_finish_compress(&encoder.info);
    std::vector<uint8_t> out(encoder.buffer, encoder.buffer + encoder.size);
    jpeg_destroy_compress(&encoder.info);
    std::free(encoder.buffer);
    return out;
}
