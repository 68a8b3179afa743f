// Every picture the loader and the level builders read, checked in the built archives with the engine's own
// readers: the file and its ".preload" record in the right archive, the record matching the decoded picture,
// enough frames, the file headers the decoders demand, and the sizes that keep a picture from being tiled.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PictureTable.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/TextureFixture.h"

namespace {

using namespace datatest;

bool isJpeg(const std::string& file) {
    return file.find(".jpg") != std::string::npos;
}

// The number of components in the JPEG's baseline frame header, or -1 when it has none (a progressive or
// other frame type, or no frame at all).
int baselineComponents(const std::string& bytes) {
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (uint8_t(bytes[i]) != 0xFF) return -1;
        const uint8_t marker = uint8_t(bytes[i + 1]);
        if (marker == 0xC0) return uint8_t(bytes[i + 9]);
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return -1;
        i += 2 + (size_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]));
    }
    return -1;
}

class PictureTable : public texturetest::TextureEngine, public ::testing::WithParamInterface<PictureRow> {
protected:
    void SetUp() override {
        TextureEngine::SetUp();
        fe.files->bUseWad = true;
        for (Archive archive : {kMain, kLanguage}) {
            const std::string path = testsupport::buildPath(archiveFile(archive));
            ASSERT_TRUE(testsupport::pathExists(path)) << path << " is not built";
            fe.files->useWad(utf8ToWString(path));
        }
    }

    // The archive an entry was found in, by its file name; "" when no archive holds it.
    std::string holder(const std::string& entry) {
        const auto found = fe.files->entries.find(utf8ToWString(entry));
        if (found == fe.files->entries.end()) return "";
        return std::filesystem::path(wstringToUtf8(found->second.wadName)).filename().string();
    }
};

TEST_P(PictureTable, IsPackedAsTheGameReadsIt) {
    const PictureRow& row = GetParam();
    const std::u16string file = utf8ToWString(row.file);
    ASSERT_EQ(holder(row.file), archiveFile(row.archive));
    ASSERT_EQ(holder(std::string(row.file) + ".preload"), archiveFile(row.archive));

    const std::string bytes = fe.read(file);
    if (isJpeg(row.file)) {
        EXPECT_EQ(baselineComponents(bytes), 3) << "a baseline JPEG with three components";
    } else {
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(uint8_t(bytes[0]), 0) << "ID length";
        EXPECT_EQ(uint8_t(bytes[1]), 0) << "colour-map type";
        EXPECT_EQ(uint8_t(bytes[2]), 2) << "image type";
        EXPECT_EQ(uint8_t(bytes[16]), 32) << "bits per pixel";
        EXPECT_EQ(uint8_t(bytes[17]), 0x08) << "descriptor";
    }

    MemoryFile recordFile(0, file + u".preload");
    SkinTable record;
    ASSERT_TRUE(record.parse(recordFile.buffer));
    MemoryImageFile picture(0, file);
    EXPECT_EQ(record.width, picture.width);
    EXPECT_EQ(record.height, picture.height);
    EXPECT_EQ(record.hasAlpha, !isJpeg(row.file));
    EXPECT_GE(record.skins.size(), row.minFrames);
    for (const SkinTableEntry& f : record.skins) {
        EXPECT_TRUE(f.left >= 0 && f.top >= 0 && f.width > 0 && f.height > 0 && f.left + f.width <= record.width &&
                    f.top + f.height <= record.height)
            << "frame " << f.left << "," << f.top << " " << f.width << "x" << f.height;
    }
    if (row.width) {
        EXPECT_EQ(record.width, row.width);
    }
    if (row.height) {
        EXPECT_EQ(record.height, row.height);
    }
    if (row.flags & Texture::kHalveToFit || row.rule != kAny) {
        EXPECT_LE(record.width, 256);
        EXPECT_LE(record.height, 256);
    }
    if (row.rule == kStrip) {
        EXPECT_EQ(record.width, 256);
        ASSERT_EQ(record.skins.size(), 1u);
        EXPECT_EQ(record.skins[0].left, 0);
        EXPECT_EQ(record.skins[0].top, 0);
        EXPECT_EQ(record.skins[0].width, 256);
    }

    // The engine's own texture: built from the record, uploaded from the decoded picture, and not cut into
    // tiles where the picture's use needs one texture.
    Texture texture(row.flags, file);
    EXPECT_EQ(texture.skins.size(), record.skins.size());
    if (row.rule != kAny) {
        EXPECT_EQ(texture.tileGroup->firstChild, nullptr) << "the picture was cut into tiles";
    }
}

std::string rowName(const ::testing::TestParamInfo<PictureRow>& info) {
    std::string name;
    for (const char* c = info.param.file + 4; *c && *c != '.'; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Loader, PictureTable, ::testing::ValuesIn(pictures()), rowName);

}  // namespace
