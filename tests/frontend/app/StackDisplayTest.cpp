// The stack's widgets on a real window: a message box over a screen, the iris at a few amounts and a
// fading label, with fixture pictures and a block font made here. With RIMO_TEST_PICTURES set to a folder
// the frames are also written there as PPM pictures for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Camera.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/widgets/TextLabel.h"
#include "platform/Window.h"

namespace {

using frontendtest::FrontEnd;

// These are red, green and blue words with a zero alpha byte, the form frame() returns: 0x00305070
// is red 0x30, green 0x50, blue 0x70. A colour given with its alpha byte would be a different
// number, which matters wherever a pixel is compared with ==.
constexpr uint32_t kBackdrop = 0x00305070u;
constexpr uint32_t kSquare = 0x00203060u;
constexpr uint32_t kButton = 0x00306020u;

// Holds one window, a front end that draws into it and a backdrop context at the bottom of the
// stack. The tests change contexts or the fader, call frame() and then judge the returned pixels
// with at(), near() and count(). Those helpers and the picture writer have 800 x 480 built in.
class StackDisplayTest : public ::testing::Test {
protected:
    // GTEST_SKIP and ASSERT leave SetUp early and the test body is then not run, but TearDown
    // still is, so it can meet a front end that was not started.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        window = platform::Window::create("stack display test", 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        // The adapter is opened before the device is handed to the front end, so a display without
        // a driver gives a skipped test and not a failed start.
        if (!device->openAdapter(info)) GTEST_SKIP() << "no OpenGL driver on this display";
        fe.start(std::move(device));
        // Fatal checks, because at() works out indexes for this size and a smaller back buffer
        // would make it read past the end of the pixels.
        ASSERT_EQ(fe.drawing.graphics->backBufferWidth, 800);
        ASSERT_EQ(fe.drawing.graphics->backBufferHeight, 480);
        fe.drawing.graphics->bHighDetail = true;
        fe.qel().bWindowActive = false;  // no pointer sprite in the pictures
        // The clear colour carries the opaque alpha byte that the expected colour leaves out.
        backdrop.clearColor = 0xFF000000u | kBackdrop;
        backdrop.escapeCloses = false;
        // The stack gets the address of a fixture member, which is why TearDown takes it out again
        // before the front end stops.
        fe.stack().push(&backdrop);
    }
    void TearDown() override {
        // The guard covers the skipped and failed starts. The order afterwards matters too: the
        // device was made from the window, so the front end stops before the window goes.
        if (fe.global && fe.global->pContextManager) fe.stack().removeChild(&backdrop);
        fe.stop();
        window.reset();
    }

    // One ticked frame of the stack, drawn and read back as colour words without alpha, row by row from
    // the top; written as a picture when asked for.
    std::vector<uint32_t> frame(const std::string& name) {
        // The update runs before the drawing, so whatever a test has set gets one more tick before
        // it is seen. Tests that need an exact state have to hold it still against that tick.
        fe.stack().update(0, 0);
        fe.drawing.graphics->clearLetterbox();
        fe.stack().draw();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(fe.drawing.graphics->dxDevice->readBackBuffer(bytes));
        std::vector<uint32_t> pixels(bytes.size() / 4);
        // The bytes come as blue, green, red and a fourth that is dropped: 70 50 30 FF in hex
        // gives 0x00305070.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | uint32_t(bytes[i * 4 + 2]) << 16;
        // The parentheses make "/" + name a std::string first; folder + "/" would be a sum of two
        // pointers, which does not compile.
        if (const char* folder = std::getenv("RIMO_TEST_PICTURES")) writePicture(folder + ("/" + name + ".ppm"), pixels);
        return pixels;
    }
    // Binary PPM: a text header with the size and the highest channel value, then three bytes a
    // pixel with red first. The binary mode keeps bytes that equal a line end as they are.
    static void writePicture(const std::string& path, const std::vector<uint32_t>& pixels) {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n800 480\n255\n";
        // The casts to char write raw bytes; the plain numbers would come out as decimal text.
        for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
    }
    // The pixel at a point of the screen's world (origin in the centre, y up).
    static uint32_t at(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) {
        // x runs from -400 to 399 and y from -240 to 239. The top left, (-400, 239), is index 0;
        // the centre, (0, 0), is 239 * 800 + 400 = 191600.
        return pixels[size_t(239 - y) * 800 + size_t(400 + x)];
    }
    // Compares channel by channel and includes the limit: against 0x30, a channel of 0x36 still
    // passes and 0x37 does not. This leaves room for rounding in the blending.
    static bool near(uint32_t a, uint32_t b, int tolerance = 6) {
        for (int shift : {0, 8, 16}) {
            int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d > tolerance || d < -tolerance) return false;
        }
        return true;
    }
    // Counts with near(), so colours within the tolerance are included: a pixel of 0x060606 counts
    // as black.
    static int count(const std::vector<uint32_t>& pixels, uint32_t colour) {
        int n = 0;
        for (uint32_t p : pixels) n += near(p, colour) ? 1 : 0;
        return n;
    }

    FrontEnd fe;
    std::unique_ptr<platform::Window> window;
    Context backdrop;
};

TEST_F(StackDisplayTest, AMessageBoxIsDrawnOverTheScreenThatAsked) {
    auto* box = new ContextMessageBox();
    box->message = u"Leave the game?";
    box->button1Text = u"Yes";
    box->button2Text = u"No";
    // The texts are set before layout() is called, and the button pointers are checked further
    // down before they are used.
    box->layout();
    fe.stack().update(0, 0);
    fe.stack().push(box);
    std::vector<uint32_t> pixels = frame("messagebox");
    // A point close to the corner must still show the backdrop, so the box covers part of the
    // screen and not the whole.
    EXPECT_TRUE(near(at(pixels, -390, 230), kBackdrop)) << std::hex << at(pixels, -390, 230);
    EXPECT_TRUE(near(at(pixels, 0, 60), kSquare)) << std::hex << at(pixels, 0, 60);
    ASSERT_NE(box->button1, nullptr);
    // The button positions are read from the box, so the samples follow the layout when it moves.
    const Vector3 yes = box->button1->position;
    const Vector3 no = box->button2->position;
    EXPECT_TRUE(near(at(pixels, int32_t(yes.x) - 60, int32_t(yes.y)), kButton)) << std::hex
                                                                                 << at(pixels, int32_t(yes.x) - 60, int32_t(yes.y));
    EXPECT_TRUE(near(at(pixels, int32_t(no.x) + 60, int32_t(no.y)), kButton));
    EXPECT_GT(count(pixels, 0xFFFFFFu), 300) << "the message's glyph blocks";
    // Lower bounds and not exact counts, so a small change of layout or font does not break the
    // test.
    EXPECT_GT(count(pixels, kSquare), 20000);
}

TEST_F(StackDisplayTest, TheIrisClosesFromTheCornersTowardsTheCentre) {
    ScreenFader& fader = *fe.stack().pFader;
    struct Case {
        const char* name;
        float amount;
        bool cornerBlack;
        bool centreBlack;
    };
    const Case cases[] = {{"iris-0", 0, false, false},
                          {"iris-0.3", 0.3f, true, false},
                          {"iris-0.7", 0.7f, true, false},
                          {"iris-1", 1, true, true}};
    // Starts below zero so that the first case, which may have no black pixel, passes the "more
    // than before" check.
    int previousBlack = -1;
    for (const Case& c : cases) {
        fader.amount = c.amount;
        // The target is set with the amount because frame() updates the stack before drawing; with
        // a different target the fader could move off the amount under test.
        fader.target = c.amount;
        std::vector<uint32_t> pixels = frame(c.name);
        // The corner and the centre are compared with exact black, while the count below allows
        // near-black pixels.
        EXPECT_EQ(at(pixels, -399, 239) == 0, c.cornerBlack) << c.name;
        EXPECT_EQ(at(pixels, 0, 0) == 0, c.centreBlack) << c.name;
        const int black = count(pixels, 0);
        EXPECT_GT(black, previousBlack) << c.name << ": more black as it closes";
        previousBlack = black;
    }
    // Fully closed has to blacken the whole picture, 384000 pixels, with no gap left in the
    // middle.
    EXPECT_EQ(previousBlack, 800 * 480);
}

TEST_F(StackDisplayTest, AFadingLabelBlendsIntoTheScreen) {
    auto* label = new TextLabel(0, 0, 0, u"XXXXXXXX", fe.global->pFontLarge, 0xFFFFFFFFu);
    label->shadowed = false;
    // One second of fade, so the two hand-made ticks of 0.5 land on half and on full opacity.
    label->fadeIn = 1;
    backdrop.appendChild(label);
    backdrop.timeScale = 0;  // the backdrop's clock stands; the label is stepped by hand
    std::vector<uint32_t> hidden = frame("label-0");
    EXPECT_EQ(count(hidden, 0xFFFFFFu), 0);
    label->tick(0, 0.5);
    std::vector<uint32_t> half = frame("label-half");
    // Each channel is the mean of the backdrop and 255, rounded down: (0x30 + 0xFF) / 2 = 151 =
    // 0x97, then 0xA7 and 0xB7 in the same way.
    const uint32_t mixed = 0x0097A7B7u;  // half white over the backdrop
    EXPECT_GT(count(half, mixed), 500) << std::hex << at(half, 0, 5);
    // No white yet: this tells a half-faded label from one that appeared at once.
    EXPECT_EQ(count(half, 0xFFFFFFu), 0);
    label->tick(0, 0.5);
    std::vector<uint32_t> full = frame("label-full");
    EXPECT_GT(count(full, 0xFFFFFFu), 500);
    // The label is removed here, while the front end whose font it uses is still running.
    backdrop.destroyChildren();
}

}  // namespace
