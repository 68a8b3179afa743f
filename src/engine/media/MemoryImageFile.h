#pragma once
// The engine's in-memory picture: 32-bit pixels decoded from a TGA, BMP or JPEG data file, or made blank at a size.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/files/MemoryFile.h"
#include "engine/media/IntPoint.h"
#include "engine/media/IntRect.h"

// Bytes of decoded pixels (4 per pixel) that all images hold; the engine statistics show it.
extern int32_t memoryImageFileBytes;

class MemoryImageFile : public MemoryFile {
public:
    // Flags bit 0: decode on first use when the engine's delayed loading is on (the file is only verified now);
    // bit 1: read only the width and height. Decoding failures are fatal errors.
    MemoryImageFile(uint32_t flags, const std::u16string& fileName);
    // A transparent black image of the given size; it holds its pixels for its whole life.
    MemoryImageFile(int32_t width, int32_t height);
    ~MemoryImageFile() override;
    MemoryImageFile(const MemoryImageFile&) = delete;
    MemoryImageFile& operator=(const MemoryImageFile&) = delete;

    // Decodes the data file when no pixels are held (nothing for an image made from a size).
    void unpurge();
    // Frees the pixels of a file-backed image; the next unpurge decodes them again.
    void purge();
    // Purges on the step from PAUSED to FROZEN, when the device data goes too.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;

    // Write the image to a file; a file that cannot be created is skipped silently.
    void saveTGA(const std::u16string& path);
    void saveBMP(const std::u16string& path);
    void saveJPG(int quality, const std::u16string& path);

    // Halves width and height (an odd last column or row is dropped), averaging each 2 x 2 block byte by byte.
    void halveSize();
    // Fills the rectangle (null: the whole image) with transparent white or transparent black.
    void clear(const IntRect* rect = nullptr, bool transparentWhite = false);
    // Copies a rectangle of sourceData (null: all of it) to destPoint (null: 0, 0); both must fit (assertions).
    void blit(const MemoryImageFile* sourceData, const IntRect* sourceRect = nullptr,
              const IntPoint* destPoint = nullptr);
    // Reduce red, green and blue in place to 4 or 5 bits by Floyd-Steinberg error diffusion; alpha stays.
    void ditherDiffusion12bpp();
    void ditherDiffusion15bpp();

    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels;  // row by row from the top; none while purged
    std::u16string imageFileName;        // empty for an image made from a size
    uint32_t flags = 0;
    bool bForeignData = false;  // the pixels belong to someone else: never freed, never changed
    bool hasAlpha = false;

private:
    void decode();
    void ditherDiffusion(const char* method, uint8_t mask, uint8_t remainderMask);
    int32_t pixelBytes() const { return width * height * 4; }
};
