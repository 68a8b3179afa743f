// libFuzzer harness over the three picture decoders. The first input byte picks the decoder and the size-only
// switch; the rest is the file. A fatal error is the decoders' way of refusing a picture, so this harness
// replaces the fatal routine with an exception caught here (unwinding frees what the refusing frames hold);
// anything the sanitizers report, leaks included, is a finding.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/ErrorManager.h"
#include "engine/media/ImageCodecs.h"

namespace {
struct Refused {};
}  // namespace

void ErrorManager::fatal(const char*, const std::u16string&, const char*, int) {
    throw Refused();
}
void ErrorManager::assertionFailed(const char*, const char16_t*, const char*, int) {
    throw Refused();
}
void ErrorManager::fatalExit(const std::u16string&) {
    throw Refused();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t selector = data[0];
    const uint8_t* bytes = data + 1;
    size_t count = size - 1;
    bool sizeOnly = (selector & 4) != 0;
    DecodedImage image;
    try {
        switch (selector % 3) {
            case 0:
                decodeTGA(bytes, count, sizeOnly, u"fuzz.tga", image);
                break;
            case 1:
                decodeBMP(bytes, count, u"fuzz.bmp", image);
                break;
            default:
                decodeJPG(bytes, count, sizeOnly, u"fuzz.jpg", image);
                break;
        }
    } catch (const Refused&) {
        return 0;
    }
    // Read every decoded pixel so a buffer shorter than width x height shows up.
    volatile uint32_t sum = 0;
    if (image.pixels) {
        for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i) sum = sum + image.pixels[i];
    }
    return 0;
}
