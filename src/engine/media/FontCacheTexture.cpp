#include "engine/media/FontCacheTexture.h"

FontCacheTexture::Uploader FontCacheTexture::uploader = nullptr;

FontCacheTexture::FontCacheTexture(int32_t size, uint32_t flags, const std::u16string& name)
    : size(size), flags(flags), name(name), sourceImage(std::make_unique<MemoryImageFile>(size, size)) {}

FontCacheTexture::~FontCacheTexture() = default;

void FontCacheTexture::uploadRect(const IntRect* rect) {
    IntRect whole{0, 0, size, size};
    if (uploader) uploader(*this, rect ? *rect : whole);
}
