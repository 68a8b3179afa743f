#include "engine/media/FontCacheTexture.h"

#include "engine/foundation/Qel.h"
#include "engine/media/FontCache.h"
#include "engine/media/QelGraphics.h"

namespace {

platform::GpuDevice* engineDevice() {
    return qel && qel->pQelGraphics ? qel->pQelGraphics->dxDevice : nullptr;
}

}  // namespace

FontCacheTexture::FontCacheTexture(int32_t size, uint32_t flags, const std::u16string& name)
    : size(size), flags(flags), name(name), sourceImage(std::make_unique<MemoryImageFile>(size, size)) {}

FontCacheTexture::~FontCacheTexture() {
    if (deviceTexture && textureDevice == engineDevice()) textureDevice->destroyTexture(deviceTexture);
}

void FontCacheTexture::uploadRect(const IntRect* rect) {
    platform::GpuDevice* device = engineDevice();
    if (!device) return;
    if (device != textureDevice) {
        // A texture of another (released) device is gone with it.
        deviceTexture = device->createTexture(size, size);
        textureDevice = device;
    }
    if (!deviceTexture) return;
    IntRect r = rect ? *rect : IntRect{0, 0, size, size};
    // The picture's words (0xAARRGGBB) lie in memory as blue, green, red, alpha bytes, as the device takes them.
    const uint32_t* first = sourceImage->pixels.get() + static_cast<ptrdiff_t>(r.top) * size + r.left;
    device->updateTexture(deviceTexture, r.left, r.top, r.width(), r.height(), reinterpret_cast<const uint8_t*>(first),
                          size * 4);
}

void FontCacheTexture::bind() {
    platform::GpuDevice* device = engineDevice();
    if (!device) return;
    if (!deviceTexture || textureDevice != device) uploadRect();
    if (deviceTexture) device->bindTexture(deviceTexture);
}

float FontCacheTexture::layoutWidth() const {
    return float(size) / float(FontCache::engineArtScale());
}
