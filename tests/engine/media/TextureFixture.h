#pragma once
// An engine with a file manager in a temporary folder and a graphics service on a device that keeps the
// pixels written into its textures, plus helpers that write fixture pictures and pack them into an archive
// with the archive packer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/ImageCodecs.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Texture.h"
#include "platform/RecordingGpuDevice.h"
#include "support/TestSupport.h"

namespace texturetest {

// A recording device that also keeps every texture's pixels (colour words, row by row).
class PixelDevice : public platform::RecordingGpuDevice {
public:
    struct Image {
        int32_t width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    };
    std::map<platform::GpuTexture, Image> images;

    platform::GpuTexture createTexture(int32_t width, int32_t height) override {
        platform::GpuTexture handle = RecordingGpuDevice::createTexture(width, height);
        images[handle] = Image{width, height, std::vector<uint32_t>(size_t(width) * height, 0xDEADBEEFu)};
        return handle;
    }
    void updateTexture(platform::GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint8_t* pixels, int32_t pitch) override {
        RecordingGpuDevice::updateTexture(texture, x, y, width, height, pixels, pitch);
        Image& image = images.at(texture);
        EXPECT_LE(x + width, image.width);
        EXPECT_LE(y + height, image.height);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t col = 0; col < width; ++col)
                std::memcpy(&image.pixels[size_t(y + row) * image.width + x + col],
                            pixels + size_t(row) * pitch + size_t(col) * 4, 4);
    }
    void destroyTexture(platform::GpuTexture texture) override {
        RecordingGpuDevice::destroyTexture(texture);
        images.erase(texture);
    }
};

// A w x h picture whose pixels encode their position (x in blue and green, y in red), opaque unless noted.
inline std::vector<uint32_t> positionPixels(int32_t w, int32_t h, uint32_t alpha = 0xFF) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) pixels.push_back(alpha << 24 | uint32_t(y & 0xFF) << 16 | uint32_t(x & 0xFFFF));
    return pixels;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string tgaBytes(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes = encodeTGA(w, h, pixels.data());
    return std::string(bytes.begin(), bytes.end());
}

inline std::string recordBytes(const SkinTable& table) {
    ByteBuffer bytes = table.toBytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Packs the folder into the archive with the archive packer; false when the packer failed.
inline bool packFolder(const std::string& archive, const std::string& folder) {
    std::string command =
        "'" + testsupport::buildPath("tools/wadpack") + "' '" + archive + "' '" + folder + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class TextureEngine : public ::testing::Test {
protected:
    void SetUp() override {
        savedTextureBytes = textureBytes;
        qel->hq2x = 1;
        settings = std::make_unique<MemoryIniFile>(ByteBuffer());
        qel->pUserSettings = settings.get();
        startGraphics(true);
    }
    void TearDown() override {
        qel->pQelGraphics = nullptr;
        graphics.reset();
        qel->pUserSettings = nullptr;
    }

    // (Re)builds the graphics service with the simulated texture size cap on or off.
    void startGraphics(bool simulate256) {
        qel->pQelGraphics = nullptr;
        graphics.reset();
        settings->setBool(u"QelGraphics", u"bSimulate256x256TextureHW", simulate256);
        settings->setBool(u"QelGraphics", u"bFullScreen", false);
        auto fake = std::make_unique<PixelDevice>();
        fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
        device = fake.get();
        graphics = std::make_unique<QelGraphics>(std::move(fake));
        qel->pQelGraphics = graphics.get();
    }

    // Writes a TGA picture into the current folder (the disk source) and returns its pixels.
    std::vector<uint32_t> writePicture(const std::string& name, int32_t w, int32_t h, uint32_t alpha = 0xFF) {
        std::vector<uint32_t> pixels = positionPixels(w, h, alpha);
        writeBytes(name, tgaBytes(w, h, pixels));
        return pixels;
    }

    // Packs the files into the archive with the packer (from a folder of their own) without mounting it.
    void packArchive(const filetest::Files& files, const std::string& archive) {
        const std::string folder = archive + ".contents";
        for (const auto& [name, bytes] : files) writeBytes(folder + "/" + wstringToUtf8(name), bytes);
        ASSERT_TRUE(packFolder(archive, folder));
    }
    // Packs the files into "data.wad" and mounts it.
    void mountArchive(const filetest::Files& files) {
        packArchive(files, "data.wad");
        fe.files->useWad(u"data.wad");
    }

    PixelDevice::Image& imageOf(const Texture& texture) { return device->images.at(texture.dxTexture); }

    filetest::FileEngine fe;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<QelGraphics> graphics;
    PixelDevice* device = nullptr;
    int32_t savedTextureBytes = 0;
};

}  // namespace texturetest
