/*
 * Mirrors a square picture held in memory onto a texture of the current graphics device. Uploading
 * sends pixels of the picture to the device, and binding selects the texture for drawing; both
 * create it when the device has none yet. The handle, its device and the byte count change
 * together, so a handle is not used with a device that did not make it.
 */
#include "engine/media/FontCacheTexture.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/FontCache.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Texture.h"

namespace {

constexpr int32_t kGenericFailure = static_cast<int32_t>(0x80004005u);

platform::GpuDevice* engineDevice() {
    return qel && qel->pQelGraphics ? qel->pQelGraphics->dxDevice : nullptr;
}

}  // namespace

FontCacheTexture::FontCacheTexture(int32_t size, uint32_t flags, const std::u16string& name)
    : size(size), flags(flags), name(name), sourceImage(std::make_unique<MemoryImageFile>(size, size)) {}

FontCacheTexture::~FontCacheTexture() {
    // The stored device is called only while it is still the engine's, since the pointer to a
    // replaced one may no longer be valid.
    if (deviceTexture && textureDevice == engineDevice()) textureDevice->destroyTexture(deviceTexture);
    forgetDeviceTexture();
}

void FontCacheTexture::forgetDeviceTexture() {
    // Subtracts before the handle is cleared; a second call finds 0 and leaves the count alone.
    if (deviceTexture) textureBytes -= size * size * 4;
    deviceTexture = 0;
    textureDevice = nullptr;
}

void FontCacheTexture::createDeviceTexture(platform::GpuDevice* device) {
    // A texture of another (released) device is gone with it.
    forgetDeviceTexture();
    deviceTexture = device->createTexture(size, size);
    // Like any texture's: text that silently went missing would be worse than the clear end.
    if (!deviceTexture)
        QEL_FATAL_STATEMENT("Texture::createEmptyTexture", ErrorManager::getDXErrorString(kGenericFailure),
                            u"D3DXCreateTexture( qel->pQelGraphics->dxDevice, realWidth, realHeight, 1, 0, "
                            u"D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &dxTexture)");
    textureDevice = device;
    textureBytes += size * size * 4;
}

void FontCacheTexture::uploadRect(const IntRect* rect) {
    platform::GpuDevice* device = engineDevice();
    if (!device) return;
    if (device != textureDevice) createDeviceTexture(device);
    IntRect r = rect ? *rect : IntRect{0, 0, size, size};
    // The picture's words (0xAARRGGBB) lie in memory as blue, green, red, alpha bytes, as the device takes them.
    const uint32_t* first = sourceImage->pixels.get() + static_cast<ptrdiff_t>(r.top) * size + r.left;
    // The last argument is the byte length of a whole picture row, not of the rectangle. With size
    // 256, a rectangle at left 20, top 10 starts at word 10 * 256 + 20 = 2580, and its rows lie
    // 1024 bytes apart.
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
