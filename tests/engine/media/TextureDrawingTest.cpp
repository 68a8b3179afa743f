/*
 * Loads a small picture from disk, draws it in a real window and reads the frame back to find its
 * pixels. It then freezes and resumes the engine and requires an identical frame, which shows that
 * the released texture is restored faithfully. The fixture supplies the file manager and a
 * temporary working folder that the picture's relative name depends on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"
#include "support/TestSupport.h"

namespace {

// A picture read from the disk, drawn point-filtered one texel per pixel on a real window.
class TextureDrawingTest : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here.
        // TearDown still runs after a skip, which is why it checks files before undoing this
        // setup.
        if (IsSkipped()) return;
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        files = std::make_unique<FileManager>();
        files->bUseWad = false;
        qel->pFileManager = files.get();
        qel->hq2x = 1;
    }
    void TearDown() override {
        screen.destroyChildren();
        if (files) {
            // The engine's pointer is cleared before the file manager it refers to is destroyed.
            qel->pFileManager = nullptr;
            files.reset();
            std::filesystem::current_path(oldCwd);
        }
        PixelDrawingTest::TearDown();
    }
    std::vector<uint32_t> drawFrame() {
        graphics().clearLetterbox();
        screen.render();
        return readBack();
    }
    // Whether the picture appears texel for texel somewhere in the frame.
    static bool showsPicture(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& picture, int32_t size) {
        for (int32_t y = 0; y + size <= 480; ++y) {
            for (int32_t x = 0; x + size <= 800; ++x) {
                // The first texel rules out most positions cheaply. Alpha is masked off, so only
                // the colours have to match.
                if (rgb(frame, x, y) != (picture[0] & 0xFFFFFFu)) continue;
                bool all = true;
                for (int32_t py = 0; py < size && all; ++py)
                    for (int32_t px = 0; px < size && all; ++px)
                        all = rgb(frame, x + px, y + py) == (picture[size_t(py) * size + px] & 0xFFFFFFu);
                if (all) return true;
            }
        }
        return false;
    }

    testsupport::TempDir dir;
    std::filesystem::path oldCwd;
    std::unique_ptr<FileManager> files;
    Context screen;
};

TEST_F(TextureDrawingTest, RebuiltTextureDrawsTheSamePixelsAfterFreezing) {
    std::vector<uint32_t> pixels;
    // Red grows with y up to 0xB8 and green with x up to 0x98, so every texel is different and a
    // shifted, mirrored or rotated picture would not match.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            pixels.push_back(0xFF000000u | (0x40 + y * 8) << 16 | (0x20 + x * 8) << 8 | 0x80);
    texturetest::writeBytes("pic.tga", texturetest::tgaBytes(16, 16, pixels));
    Texture texture(0, u"pic.tga");
    auto* sprite = new Renderable;
    Vector3 at{0, 0, 0};
    sprite->setup(texture.skins[0], &at, nullptr, nullptr, nullptr);
    screen.appendChild(sprite);
    screen.clearColor = 0xFF000000u;

    std::vector<uint32_t> before = drawFrame();
    EXPECT_TRUE(showsPicture(before, pixels, 16));

    qel->changeQELmode(FROZEN);
    // Without this check the frames could agree simply because the texture had never been
    // released.
    ASSERT_EQ(texture.dxTexture, 0u);
    qel->changeQELmode(MODE_OK);
    std::vector<uint32_t> after = drawFrame();
    // Checked after drawing, so the texture may be rebuilt either on the mode change or on the
    // first draw.
    EXPECT_NE(texture.dxTexture, 0u);
    EXPECT_TRUE(after == before) << "the rebuilt texture draws the same frame";
}

}  // namespace
