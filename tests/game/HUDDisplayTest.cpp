// The HUD of a level on a real window: the bar, the score, lives and stars with their icons, the level's
// name, MENU and the progress bar with its percentage, and the score counting up. With RIMO_TEST_PICTURES
// set to a folder the frame is also written there as a PPM picture for a person to look at.
#include <cstdlib>
#include <fstream>

#include "LevelFixture.h"
#include "platform/Window.h"

namespace {

using leveltest::LevelTest;

class HUDDisplayTest : public LevelTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        window = platform::Window::create("HUD display test", 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        if (!device->openAdapter(info)) GTEST_SKIP() << "no OpenGL driver on this display";
        start(std::move(device));
        fe.qel().bWindowActive = false;  // no pointer sprite in the picture
        started = true;
    }
    void TearDown() override {
        if (started) stop();
        window.reset();
    }
    // One frame of the stack, read back as colour words without alpha, row by row from the top.
    std::vector<uint32_t> picture(const std::string& name) {
        frame();
        fe.drawing.graphics->clearLetterbox();
        fe.stack().draw();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(fe.drawing.graphics->dxDevice->readBackBuffer(bytes));
        std::vector<uint32_t> pixels(bytes.size() / 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | uint32_t(bytes[i * 4 + 2]) << 16;
        if (const char* folder = std::getenv("RIMO_TEST_PICTURES")) {
            std::ofstream out(folder + ("/" + name + ".ppm"), std::ios::binary);
            out << "P6\n800 480\n255\n";
            for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
        }
        return pixels;
    }
    // How many pixels of the colour lie in the box (screen units, origin in the centre, y up).
    static int count(const std::vector<uint32_t>& pixels, uint32_t colour, int left, int bottom, int right, int top) {
        int n = 0;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x)
                if (pixels[size_t(239 - y) * 800 + size_t(400 + x)] == (colour & 0xFFFFFFu)) ++n;
        return n;
    }

    std::unique_ptr<platform::Window> window;
    bool started = false;
};

TEST_F(HUDDisplayTest, TheLevelHUDShowsScoreLivesStarsNameMenuAndProgress) {
    profile().score.set(12345);
    profile().stars.set(42);
    GameController* level = makeLevel(5, true);
    level->progress = 0.5f;
    fe.stack().push(level);
    for (int i = 0; i < 12; ++i) frame();  // the score has counted up
    const std::vector<uint32_t> pixels = picture("hud");
    const uint32_t white = 0xFFFFFFu;
    EXPECT_GT(count(pixels, white, -398, 200, -330, 240), 40) << "score";
    EXPECT_GT(count(pixels, white, 290, 200, 370, 240), 40) << "MENU";
    EXPECT_GT(count(pixels, kLivesColour, -226, 212, -194, 240), 100) << "lives icon";
    EXPECT_GT(count(pixels, white, -200, 200, -170, 240), 20) << "lives";
    EXPECT_GT(count(pixels, kStarsColour, -176, 212, -144, 240), 100) << "stars icon";
    EXPECT_GT(count(pixels, white, -150, 200, -120, 240), 20) << "stars";
    EXPECT_GT(count(pixels, white, 100, 200, 220, 240), 40) << "level name";
    const int fill = count(pixels, kFillColour, -16, 200, 16, 240);
    EXPECT_GT(fill, 100) << "progress fill";
    EXPECT_EQ(count(pixels, kFillColour, 1, 200, 16, 240), 0) << "half the bar is empty";
    EXPECT_GT(count(pixels, 0x404040u, -20, 200, 20, 240), 10) << "percentage";
    fe.stack().removeChild(level);
    delete level;
}

}  // namespace
