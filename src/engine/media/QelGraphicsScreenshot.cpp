// Screenshots: the back buffer written as an image file, with a real alpha channel for TGA.
#include <algorithm>
#include <cstdint>

#include "engine/media/Context.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"

namespace {

enum class ShotFormat { None, Tga, Bmp, Jpg };

// The file format named by the path's extension (letter case ignored); a folder name that merely contains
// ".tga" or the like does not count.
ShotFormat formatOfPath(const std::u16string& path) {
    struct Extension {
        std::u16string_view text;
        ShotFormat format;
    };
    static constexpr Extension kExtensions[] = {
        {u".tga", ShotFormat::Tga}, {u".bmp", ShotFormat::Bmp}, {u".jpg", ShotFormat::Jpg}};
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (const Extension& e : kExtensions) {
        if (path.size() < e.text.size()) continue;
        const std::u16string_view tail = std::u16string_view(path).substr(path.size() - e.text.size());
        if (std::equal(tail.begin(), tail.end(), e.text.begin(), [&](char16_t a, char16_t b) { return lower(a) == b; }))
            return e.format;
    }
    return ShotFormat::None;
}

}  // namespace

void QelGraphics::applyCoverage(MemoryImageFile& image, const MemoryImageFile& coverage) {
    const int32_t count = std::min(image.width * image.height, coverage.width * coverage.height);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t& pixel = image.pixels[i];
        const uint32_t a = (coverage.pixels[i] >> 16) & 0xFFu;
        pixel = (pixel & 0x00FFFFFFu) | a << 24;
        if (a == 0 || a == 255) continue;
        const float k = 1.0f / (static_cast<float>(a) / 255.0f);
        for (int shift = 0; shift < 24; shift += 8) {
            const float c = static_cast<float>((pixel >> shift) & 0xFFu) * k;
            const uint32_t value = static_cast<uint32_t>(std::min(c, 255.0f));
            pixel = (pixel & ~(0xFFu << shift)) | value << shift;
        }
    }
}

void QelGraphics::saveScreenshot(Context* context, std::u16string path) {
    if (!dxD3D || !dxDevice) return;
    const ShotFormat shot = formatOfPath(path);
    if (shot == ShotFormat::None) return;
    bool copied = false;
    std::unique_ptr<MemoryImageFile> image = grabBackBuffer(&copied);
    // A back buffer that could not be read gives no file rather than a blank picture.
    if (!copied) return;
    switch (shot) {
        case ShotFormat::Tga: {
            bAlphaPass = true;
            setGlobalRenderState();
            dxDevice->clear(0xFF000000u);
            if (context) context->draw();
            bAlphaPass = false;
            setGlobalRenderState();
            std::unique_ptr<MemoryImageFile> coverage = grabBackBuffer(&copied);
            // The coverage picture must not be what this frame presents: draw the frame once more.
            clearLetterbox();
            if (context) context->draw();
            if (!copied) return;
            applyCoverage(*image, *coverage);
            image->saveTGA(path);
            break;
        }
        case ShotFormat::Bmp:
            image->saveBMP(path);
            break;
        case ShotFormat::Jpg:
            image->saveJPG(60, path);
            break;
        case ShotFormat::None:
            break;
    }
}
