// Writes one small valid picture per decoder into the given folder, each with its selector byte in front.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/media/ImageCodecs.h"

static void writeSeed(const std::string& path, uint8_t selector, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fputc(selector, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string dir = argv[1];
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 12 * 9; ++i) pixels.push_back(0x80000000u | i * 0x020305u);
    writeSeed(dir + "/seed.tga", 0, encodeTGA(12, 9, pixels.data()));
    writeSeed(dir + "/seed.bmp", 1, encodeBMP(12, 9, pixels.data()));
    writeSeed(dir + "/seed.jpg", 2, encodeJPG(12, 9, pixels.data(), 60));
    return 0;
}
