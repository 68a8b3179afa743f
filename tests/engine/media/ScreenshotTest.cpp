// Screenshots: the coverage arithmetic, the choice of format by extension, the alpha pass and the frame
// drawn again after it (recording device), and real pictures read back from an OpenGL window.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <string>
#include <vector>

#include "KeyWindowFixture.h"
#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/WMhooks.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/ImageCodecs.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelInput.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

using namespace drawingtest;

namespace {

std::string dataFolder(const LoggedEngine& e) { return e.dir.path() + "/Vantorel studios/Vivadevi/1.47/"; }

// Whether the name is "Vivadevi <UTC date> <engine seconds with three decimals>.<extension>".
bool isShotName(const std::string& name, const std::string& extension) {
    const std::string head = "Vivadevi ####-##-## ##.##.## ";
    const std::string tail = "." + extension;
    if (name.size() < head.size() + 5 + tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail))
        return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (head[i] == '#' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != head[i]) return false;
    const std::string seconds = name.substr(head.size(), name.size() - head.size() - tail.size());
    const size_t dot = seconds.find('.');
    return dot != std::string::npos && dot > 0 && seconds.size() - dot == 4 &&
           seconds.find_first_not_of("0123456789.") == std::string::npos;
}

// The names of the screenshot files of the extension in a folder.
std::vector<std::string> filesMatching(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (isShotName(entry->d_name, extension)) names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

DecodedImage decodeFile(const std::string& path, char kind) {
    std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    DecodedImage image;
    if (kind == 'b') decodeBMP(bytes.data(), bytes.size(), u"shot", image);
    if (kind == 't') decodeTGA(bytes.data(), bytes.size(), false, u"shot", image);
    if (kind == 'j') decodeJPG(bytes.data(), bytes.size(), false, u"shot", image);
    return image;
}

// A screen that paints rectangles of the picture by clearing them: two colours in the normal pass, and
// in the alpha pass the coverage each would leave (opaque white, half grey).
class PaintedScreen : public Context {
public:
    PaintedScreen() = default;
    void renderContents() override {
        ++renders;
        QelGraphics& g = *qel->pQelGraphics;
        const bool alpha = g.bAlphaPass;
        paint(g, 0, 0, 400, 480, alpha ? 0xFFFFFFFFu : 0xFF204080u);
        paint(g, 400, 0, 200, 480, alpha ? 0xFF808080u : 0xFF402010u);
        g.dxDevice->setViewport(g.viewportRect.left, g.viewportRect.top, g.viewportRect.width(),
                                g.viewportRect.height());
    }
    static void paint(QelGraphics& g, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        g.dxDevice->setViewport(x, y, w, h);
        g.dxDevice->clear(color);
    }
    int renders = 0;
};

TEST(ScreenshotCoverage, AlphaFromTheRedByteAndColourDividedByIt) {
    struct Case {
        uint32_t pixel, coverage, expected;
    };
    const Case cases[] = {
        {0x00402010u, 0xFF808080u, 0x807F3F1Fu},  // 64 * 255 / 128 = 127.5 -> 127, and so on
        {0x00C8C8C8u, 0xFF646464u, 0x64FFFFFFu},  // 200 / (100 / 255) is over 255: limited
        {0x00123456u, 0xFF000000u, 0x00123456u},  // no coverage: colour kept, alpha 0
        {0x00123456u, 0xFFFFFFFFu, 0xFF123456u},  // full coverage: colour kept
        {0x00FF0000u, 0xFF01FFFFu, 0x01FF0000u},  // only the red byte of the coverage counts
    };
    for (const Case& c : cases) {
        MemoryImageFile image(1, 1), coverage(1, 1);
        image.pixels[0] = c.pixel;
        coverage.pixels[0] = c.coverage;
        QelGraphics::applyCoverage(image, coverage);
        EXPECT_EQ(image.pixels[0], c.expected) << std::hex << c.pixel << " over " << c.coverage;
    }
}

// A recording device whose back buffer cannot be read.
class UnreadableDevice : public CapturingGpuDevice {
public:
    bool readBackBuffer(std::vector<uint8_t>& pixels) override {
        CapturingGpuDevice::readBackBuffer(pixels);
        return false;
    }
};

class RecordingScreenshotTest : public RecordingDrawingTest {
protected:
    std::string folder() { return dataFolder(engine.e); }
    std::u16string path(const std::string& name) { return utf8ToWString(folder() + name); }
};

TEST_F(RecordingScreenshotTest, TheExtensionAloneChoosesTheFormat) {
    struct Case {
        std::string name;
        char written;  // 'b' BMP, 't' TGA, 'j' JPEG, 0 none
    };
    const Case cases[] = {
        {"plain.bmp", 'b'},       {"plain.tga", 't'},     {"plain.jpg", 'j'},       {"UPPER.BMP", 'b'},
        {"a.tga.d/in.bmp", 'b'},  {"x.jpg.bmp", 'b'},     {"shot.png", 0},          {"tga", 0},
        {"not.tga.txt", 0},
    };
    ::mkdir((folder() + "a.tga.d").c_str(), 0700);
    for (const Case& c : cases) {
        engine.graphics->saveScreenshot(nullptr, path(c.name));
        const bool exists = testsupport::pathExists(folder() + c.name);
        EXPECT_EQ(exists, c.written != 0) << c.name;
        if (!exists || !c.written) continue;
        DecodedImage image = decodeFile(folder() + c.name, c.written);
        EXPECT_EQ(image.width, 800) << c.name;
        EXPECT_EQ(image.height, 480) << c.name;
    }
}

TEST_F(RecordingScreenshotTest, TheAlphaPassDrawsWhiteOnBlackThenTheFrameAgain) {
    PaintedScreen screen;
    device->calls.clear();
    device->draws.clear();
    engine.graphics->saveScreenshot(&screen, path("shot.tga"));
    EXPECT_TRUE(testsupport::pathExists(folder() + "shot.tga"));
    EXPECT_EQ(screen.renders, 2);
    EXPECT_FALSE(engine.graphics->bAlphaPass);
    // Grab, black, coverage drawing, grab, then the frame again under the normal state.
    std::vector<std::string> order;
    for (const std::string& call : device->calls)
        if (call.rfind("readBackBuffer", 0) == 0 || call.rfind("clear", 0) == 0) order.push_back(call);
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], "readBackBuffer");
    EXPECT_EQ(order[1], "clear ff000000");
    EXPECT_EQ(order[2], "clear ffffffff");
    EXPECT_EQ(order[4], "readBackBuffer");
    EXPECT_EQ(order.back(), "clear ff402010");
    EXPECT_EQ(device->renderState.colorOp, platform::GpuTextureOp::Modulate);
}

TEST_F(RecordingScreenshotTest, NoDeviceOrNoCopyGivesNoFile) {
    engine.stop();
    auto unreadable = std::make_unique<UnreadableDevice>();
    engine.e.engine.pUserSettings = &engine.settings;
    engine.start(std::move(unreadable));
    for (const char* name : {"shot.bmp", "shot.tga", "shot.jpg"}) {
        engine.graphics->saveScreenshot(nullptr, path(name));
        EXPECT_FALSE(testsupport::pathExists(folder() + name)) << name;
    }
    engine.graphics->releaseDevice();
    engine.graphics->saveScreenshot(nullptr, path("late.bmp"));
    EXPECT_FALSE(testsupport::pathExists(folder() + "late.bmp"));
}

TEST_F(RecordingScreenshotTest, AFatalErrorWritesTheCrashPictureAsJpeg) {
    const std::string crash = folder() + "crash.Vivadevi.jpg";
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    const int status = testsupport::runInChild([] { QEL_FATAL("ScreenshotTest", u"Stop here."); });
    EXPECT_NE(status, 0);
    ASSERT_TRUE(testsupport::pathExists(crash));
    DecodedImage image = decodeFile(crash, 'j');
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
}

TEST(ScreenshotFatal, NoCrashPictureBeforeTheDeviceExists) {
    LoggedEngine e;
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    const int status = testsupport::runInChild([] { QEL_FATAL("ScreenshotTest", u"Too early."); });
    EXPECT_NE(status, 0);
    EXPECT_FALSE(testsupport::pathExists(dataFolder(e) + "crash.Vivadevi.jpg"));
}

// On a real window: what the screens drew, read back through the screenshot files.
class PixelScreenshotTest : public PixelDrawingTest {
protected:
    std::string folder() { return dataFolder(engine.e); }
    std::vector<uint32_t> frame() {
        graphics().clearLetterbox();
        screen.draw();
        return readBack();
    }
    PaintedScreen screen;
};

TEST_F(PixelScreenshotTest, TgaCarriesCoverageAndTheFrameKeepsItsColours) {
    frame();
    graphics().saveScreenshot(&screen, utf8ToWString(folder() + "shot.tga"));
    DecodedImage image = decodeFile(folder() + "shot.tga", 't');
    ASSERT_EQ(image.width, 800);
    auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * 800 + x]; };
    EXPECT_EQ(at(10, 10), 0xFF204080u);
    EXPECT_EQ(at(450, 300), 0x807F3F1Fu);
    EXPECT_EQ(at(700, 100) >> 24, 0u);  // nothing drawn there
    // The back buffer that will be presented shows the frame, not the coverage picture.
    std::vector<uint32_t> after = readBack();
    EXPECT_EQ(rgb(after, 10, 10), 0x204080u);
    EXPECT_EQ(rgb(after, 450, 300), 0x402010u);
}

// F9 sent with xdotool through the window, the input service and the frame's screenshot step.
class F9ScreenshotTest : public KeyWindowTest {
protected:
    const char* windowTitle() const override { return "Rimo screenshot keys"; }
    void setUpServices() override { screen = std::make_unique<PaintedScreen>(); }
    void tearDownServices() override { screen.reset(); }
    // The screen drawn, then the frame's screenshot step.
    void drawFrame() override {
        screen->draw();
        hooks.takeScreenshot(screen.get());
    }
    void frames(int count) { runFrames(count); }
    std::vector<std::string> shots(const char* extension) {
        return filesMatching(dataFolder(engine.e), extension);
    }

    std::unique_ptr<PaintedScreen> screen;
};

TEST_F(F9ScreenshotTest, OnePressWritesOneBmpOfTheFrame) {
    ASSERT_EQ(xdotool("keydown --window " + windowId + " F9"), 0);
    frames(30);  // held over many frames
    ASSERT_EQ(xdotool("keyup --window " + windowId + " F9"), 0);
    frames(10);
    std::vector<std::string> names = shots("bmp");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(shots("tga").empty());
    DecodedImage image = decodeFile(dataFolder(engine.e) + names[0], 'b');
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.pixels[10 * 800 + 10] & 0xFFFFFFu, 0x204080u);
    EXPECT_EQ(image.pixels[300 * 800 + 450] & 0xFFFFFFu, 0x402010u);
    EXPECT_EQ(image.pixels[100 * 800 + 700] & 0xFFFFFFu, 0u);  // the frame's black clear

    // Right Shift held: the next press writes a TGA.
    ASSERT_EQ(xdotool("keydown --window " + windowId + " Shift_R keydown --window " + windowId + " F9"), 0);
    frames(20);
    ASSERT_EQ(xdotool("keyup --window " + windowId + " F9 keyup --window " + windowId + " Shift_R"), 0);
    frames(10);
    EXPECT_EQ(shots("tga").size(), 1u);
    EXPECT_EQ(shots("bmp").size(), 1u);
}

}  // namespace
