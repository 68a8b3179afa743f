/*
 * Turns an image data file into 32-bit pixels and gives them up again on purge, or makes a blank
 * picture that keeps its pixels until it is destroyed. For a file-backed image, unpurge loads the
 * bytes through the base class, decodes them into pixels and drops the bytes. The editing and
 * saving methods work straight on pixels and never decode, so a purged image must be unpurged
 * first. Pixel memory taken or given back is booked in memoryImageFileBytes.
 */
#include "engine/media/MemoryImageFile.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/ImageCodecs.h"

// Booked through pixelBytes(), so width and height must describe the held buffer whenever it
// changes: a 256 x 256 image counts 262144.
int32_t memoryImageFileBytes = 0;

namespace {

constexpr uint32_t flagDelayedLoad = 1;
constexpr uint32_t flagSizeOnly = 2;
constexpr int32_t modePaused = 2;
constexpr int32_t modeFrozen = 1;

bool delayedLoadingOn() {
    return qel != nullptr && qel->bEnableDelayedLoad;
}

void writeFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    DiskFile file(path, 2);
    if (file.bOpen) file.write(bytes.data(), int32_t(bytes.size()));
}

}  // namespace

MemoryImageFile::MemoryImageFile(uint32_t flags, const std::u16string& fileName)
    : MemoryFile(flags, fileName), imageFileName(fileName), flags(flags) {
    // Decoding is put off only when both the engine setting and flag bit 0 ask for it; with no
    // engine object the image is decoded at once.
    if (!(delayedLoadingOn() && (flags & flagDelayedLoad))) unpurge();
}

MemoryImageFile::MemoryImageFile(int32_t width, int32_t height)
    : MemoryFile(0, u""), width(width), height(height), hasAlpha(true) {
    // Zero-filled: such images are written out as screenshots and crash pictures.
    pixels = std::make_unique<uint32_t[]>(size_t(width) * height);
    memoryImageFileBytes += pixelBytes();
}

MemoryImageFile::~MemoryImageFile() {
    purge();
    // purge skips images made from a size, so their pixels are taken off the counter and freed
    // here.
    if (imageFileName.empty() && pixels) {
        QEL_ASSERT("MemoryImageFile::~MemoryImageFile", !bForeignData);
        memoryImageFileBytes -= pixelBytes();
        pixels.reset();
    }
}

void MemoryImageFile::unpurge() {
    if (pixels || imageFileName.empty()) return;
    // Must run before decode, which reads its input from buffer.
    MemoryFile::unpurge();
    decode();
    // Booked after decode, which has just set the width and height that pixelBytes multiplies.
    if (pixels) memoryImageFileBytes += pixelBytes();
    // Only the pixels stay: the file's bytes were just a source.
    MemoryFile::purge();
}

void MemoryImageFile::decode() {
    const uint8_t* bytes = buffer.data();
    size_t count = buffer.size();
    bool sizeOnly = (flags & flagSizeOnly) != 0;
    DecodedImage image;
    // The format is chosen by the text occurring anywhere in the name, in this order.
    if (imageFileName.find(u".tga") != std::u16string::npos) {
        decodeTGA(bytes, count, sizeOnly, imageFileName, image);
        // Only this branch sets hasAlpha; an image from a BMP or JPEG file keeps the default
        // false.
        hasAlpha = true;
    } else if (imageFileName.find(u".bmp") != std::u16string::npos) {
        decodeBMP(bytes, count, imageFileName, image);
    } else if (imageFileName.find(u".jpg") != std::u16string::npos) {
        decodeJPG(bytes, count, sizeOnly, imageFileName, image);
    } else {
        // The search is case-sensitive and needs the dot, so "a.TGA" ends here, while "a.tga.bmp"
        // was already taken as TGA.
        QEL_FATAL("MemoryImageFile::unpurge", format(u"Unknown image format (%s).", imageFileName));
    }
    width = image.width;
    height = image.height;
    pixels = std::move(image.pixels);
}

void MemoryImageFile::purge() {
    if (!pixels || imageFileName.empty()) return;
    // width and height stay set after a purge, so the size can still be read while no pixels are
    // held.
    memoryImageFileBytes -= pixelBytes();
    if (bForeignData) {
        (void)pixels.release();  // someone else's memory: forget it, never free it
    } else {
        pixels.reset();
    }
}

void MemoryImageFile::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode == modePaused && newMode == modeFrozen) purge();
}

void MemoryImageFile::saveTGA(const std::u16string& path) {
    writeFile(path, encodeTGA(width, height, pixels.get()));
}

void MemoryImageFile::saveBMP(const std::u16string& path) {
    writeFile(path, encodeBMP(width, height, pixels.get()));
}

void MemoryImageFile::saveJPG(int quality, const std::u16string& path) {
    DiskFile file(path, 2);
    // Opened before encoding, so no JPEG is compressed for a file that cannot be created; the
    // other two formats encode first.
    if (!file.bOpen) return;
    std::vector<uint8_t> bytes = encodeJPG(width, height, pixels.get(), quality);
    file.write(bytes.data(), int32_t(bytes.size()));
}

void MemoryImageFile::halveSize() {
    logMethod("MemoryImageFile::halveSize", format(u"Halving texture size (original size: %dx%d)", width, height));
    QEL_ASSERT("MemoryImageFile::halveSize", !bForeignData);
    // Integer division drops the odd column and row: 5 x 3 becomes 2 x 1.
    int32_t newWidth = width / 2;
    int32_t newHeight = height / 2;
    auto halved = std::make_unique<uint32_t[]>(size_t(newWidth) * newHeight);
    for (int32_t y = 0; y < newHeight; ++y) {
        // Rows are stepped by the old width, so the width member must not change before the loops
        // end.
        const uint32_t* top = pixels.get() + size_t(2 * y) * width;
        const uint32_t* bottom = top + width;
        for (int32_t x = 0; x < newWidth; ++x) {
            const uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            uint32_t result = 0;
            // Each of the four bytes, alpha included, is averaged on its own so no carry spills
            // into its neighbour. The division rounds down: 10, 20, 30 and 41 add up to 101 and
            // give 25.
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t p : block) sum += (p >> shift) & 0xFF;
                result |= (sum / 4) << shift;
            }
            halved[size_t(y) * newWidth + x] = result;
        }
    }
    // Taken before the size changes, so that the counter drops by the difference. A file-backed
    // image that is purged later decodes to its full size again.
    int32_t oldBytes = pixelBytes();
    width = newWidth;
    height = newHeight;
    pixels = std::move(halved);
    memoryImageFileBytes -= oldBytes - pixelBytes();
}

void MemoryImageFile::clear(const IntRect* rect, bool transparentWhite) {
    QEL_ASSERT("MemoryImageFile::clear", !bForeignData);
    // The third value is the bottom and the fourth the right edge, hence height before width.
    IntRect whole{0, 0, height, width};
    if (rect == nullptr) rect = &whole;
    uint32_t value = transparentWhite ? 0x00FFFFFFu : 0u;
    // The rectangle is not clipped and must lie inside the image. Right and bottom are exclusive:
    // left 2 and right 5 fill columns 2, 3 and 4.
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        uint32_t* row = pixels.get() + size_t(y) * width;
        std::fill(row + rect->left, row + rect->right, value);
    }
}

void MemoryImageFile::blit(const MemoryImageFile* sourceData, const IntRect* sourceRect, const IntPoint* destPoint) {
    QEL_ASSERT("MemoryImageFile::blit", !bForeignData);
    IntRect whole{0, 0, sourceData->height, sourceData->width};
    IntPoint origin{0, 0};
    if (sourceRect == nullptr) sourceRect = &whole;
    if (destPoint == nullptr) destPoint = &origin;
    QEL_ASSERT("MemoryImageFile::blit", sourceRect->left >= 0 && sourceRect->top >= 0 &&
                                            sourceRect->right <= sourceData->width &&
                                            sourceRect->bottom <= sourceData->height);
    QEL_ASSERT("MemoryImageFile::blit", destPoint->x >= 0 && destPoint->y >= 0 &&
                                            destPoint->x + sourceRect->width() <= width &&
                                            destPoint->y + sourceRect->height() <= height);
    int32_t rowPixels = sourceRect->width();
    for (int32_t row = 0; row < sourceRect->height(); ++row) {
        const uint32_t* src = sourceData->pixels.get() + size_t(sourceRect->top + row) * sourceData->width;
        uint32_t* dst = pixels.get() + size_t(destPoint->y + row) * width;
        // Pixels are copied whole, alpha included, with no blending.
        std::copy(src + sourceRect->left, src + sourceRect->left + rowPixels, dst + destPoint->x);
    }
}

void MemoryImageFile::ditherDiffusion12bpp() {
    // The first mask keeps the upper four bits and the second the rest that is spread as error;
    // together they must cover the byte.
    ditherDiffusion("MemoryImageFile::ditherDiffusion12bpp", 0xF0, 0x0F);
}

void MemoryImageFile::ditherDiffusion15bpp() {
    ditherDiffusion("MemoryImageFile::ditherDiffusion15bpp", 0xF8, 0x07);
}

// Two rows of error entries, one per pixel plus one on each side, four bytes each (blue, green, red used).
// Entries hold error in sixteenths and add up in byte arithmetic.
void MemoryImageFile::ditherDiffusion(const char* method, uint8_t mask, uint8_t remainderMask) {
    QEL_ASSERT(method, !bForeignData);
    // Pixel x uses entry x + 1, so the writes to both neighbours need no edge test. At width 4
    // there are 6 entries: 0 and 5 are the margins, 1 to 4 the pixels.
    size_t entries = size_t(width) + 2;
    std::vector<uint8_t> current(entries * 4, 0);
    std::vector<uint8_t> next(entries * 4, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(pixels.get());
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = bytes + (size_t(y) * width + x) * 4;
            for (size_t c = 0; c < 3; ++c) {
                size_t here = (size_t(x) + 1) * 4 + c;
                // The shift turns sixteenths back into whole steps, and the clamp keeps a bright
                // pixel from wrapping past 255.
                unsigned v = std::min(255u, unsigned(pixel[c]) + (current[here] >> 4));
                pixel[c] = uint8_t(v & mask);
                uint8_t e = uint8_t(v & remainderMask);
                // The shares 7, 3, 5 and 1 make sixteen sixteenths. With mask 0xF0 a value of 200
                // is stored as 192 and leaves 8: 56 goes right, 24, 40 and 8 go below, and the
                // right neighbour gains 56 >> 4 = 3.
                current[here + 4] += uint8_t(7 * e);
                next[here - 4] += uint8_t(3 * e);
                next[here] += uint8_t(5 * e);
                next[here + 4] += e;
            }
        }
        // What went right of the last pixel and left of the first lands on the next row's first pixel.
        for (size_t c = 0; c < 3; ++c) next[4 + c] += uint8_t(current[(entries - 1) * 4 + c] + next[c]);
        // The row below becomes the current one, and the used row must be zeroed before it
        // collects new error.
        std::swap(current, next);
        std::fill(next.begin(), next.end(), 0);
    }
}
