// The three picture decoders. The first input byte picks the decoder and the size-only switch; the rest is
// the file.
#include "FuzzSupport.h"
#include "engine/media/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const uint8_t* bytes = data + 1;
    const size_t count = size - 1;
    const bool sizeOnly = (selector & 4) != 0;
    DecodedImage image;
    fuzz::refusing([&] {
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
        if (image.pixels) fuzz::touch(image.pixels.get(), size_t(image.width) * size_t(image.height) * 4);
    });
    return 0;
}
