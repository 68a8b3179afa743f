#pragma once
// One square texture of a text cache: its picture kept in memory (the rows are composed there) and its
// texture on the graphics device, which receives the rectangles of the picture as rows are filled.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/objects/QelBase.h"
#include "engine/media/IntRect.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/SkinTexture.h"
#include "platform/GpuDevice.h"

class FontCacheTexture : public QelBase, public SkinTexture {
public:
    // Texture flags the cache asks for.
    static constexpr uint32_t flagPastSizeLimit = 4;  // allowed past the 256-pixel texture-size simulation
    static constexpr uint32_t flagKeepSource = 8;     // keeps its source picture in memory

    // A size x size texture with a transparent black picture; the device texture is made on the first upload.
    FontCacheTexture(int32_t size, uint32_t flags, const std::u16string& name);
    // Frees the device texture while its device is still the engine's.
    ~FontCacheTexture() override;

    // The picture the rows are composed in; never null.
    MemoryImageFile* getSourceImage() { return sourceImage.get(); }
    // Copies a rectangle of the picture (null: all of it) into the device texture, making that first (its
    // bytes count in textureBytes; failing to make it is the fatal texture error). Without a graphics device
    // the picture only lives in memory.
    void uploadRect(const IntRect* rect = nullptr);

    // Makes the device texture stage 0's texture, uploading the whole picture first when the device has none.
    void bind() override;
    // The rows carry their coverage as alpha.
    bool hasAlphaChannel() const override { return true; }
    // Layout size: the pixel size divided by the engine's art scale.
    float layoutWidth() const override;
    float layoutHeight() const override { return layoutWidth(); }
    float pixelToU(int32_t x) const override { return float(x) / float(size); }
    float pixelToV(int32_t y) const override { return float(y) / float(size); }

    int32_t size;
    uint32_t flags;
    std::u16string name;
    platform::GpuTexture deviceTexture = 0;        // 0 until the first upload to a device
    platform::GpuDevice* textureDevice = nullptr;  // the device that holds deviceTexture

private:
    // Makes the device texture on device and counts its bytes; a device that cannot make it is fatal, as for
    // every texture.
    void createDeviceTexture(platform::GpuDevice* device);
    // Drops the handle and its bytes from the count (the texture itself is destroyed or gone).
    void forgetDeviceTexture();

    std::unique_ptr<MemoryImageFile> sourceImage;
};
