#pragma once
// One square texture of a text cache: its picture kept in memory (the rows are composed there) and the
// rectangles of it that are handed to the graphics device as rows are filled.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/QelBase.h"
#include "engine/media/IntRect.h"
#include "engine/media/MemoryImageFile.h"

class FontCacheTexture : public QelBase {
public:
    // Texture flags the cache asks for.
    static constexpr uint32_t flagPastSizeLimit = 4;  // allowed past the 256-pixel texture-size simulation
    static constexpr uint32_t flagKeepSource = 8;     // keeps its source picture in memory

    // A size x size texture with a transparent black picture.
    FontCacheTexture(int32_t size, uint32_t flags, const std::u16string& name);
    ~FontCacheTexture() override;

    // The picture the rows are composed in; never null.
    MemoryImageFile* getSourceImage() { return sourceImage.get(); }
    // Hands a rectangle of the picture (null: all of it) to the graphics device.
    void uploadRect(const IntRect* rect = nullptr);

    // Where uploaded rectangles go; installed by whoever owns the device texture. Without one the
    // picture only lives in memory.
    using Uploader = void (*)(FontCacheTexture& texture, const IntRect& rect);
    static Uploader uploader;

    int32_t size;
    uint32_t flags;
    std::u16string name;

private:
    std::unique_ptr<MemoryImageFile> sourceImage;
};
