// A test menu on a real window, driven with xdotool as a player would: the arrow keys move the highlight
// in the expected order, Enter and a mouse click activate, a confirming button asks in a box and acts only
// on YES, and a toggle flips once on each fresh press. With RIMO_TEST_PICTURES set to a folder the frames
// are also written there as PPM pictures for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/WMhooks.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/Sound.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuItemBool.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::FrontEnd;

// The test's screen: three buttons and a toggle in a column, the third button asking first; it counts
// the clicks it polls, as the game's screens do.
class TestMenu : public ContextMenu {
public:
    TestMenu() {
        clearColor = 0xFF305070u;
        one = addButton(120, u"One");
        two = addButton(60, u"Two");
        reset = addButton(0, u"Reset");
        reset->confirmMessage = u"Really reset?";
        toggle = new MenuItemBool(-40, -60, 0, &value, u"Toggle", u"Flips on a press");
        addItem(toggle);
    }
    void tickContents(double time, double dt) override {
        ContextMenu::tickContents(time, dt);
        for (MenuButton* button : {one, two, reset}) {
            if (!button->bClicked) continue;
            button->bClicked = false;
            ++clicks[button == one ? 0 : button == two ? 1 : 2];
        }
    }
    MenuButton* addButton(float y, const std::u16string& caption) {
        auto* button = new MenuButton(-40, y, 0, caption, caption + u" hint");
        addItem(button);
        return button;
    }

    MenuButton* one;
    MenuButton* two;
    MenuButton* reset;
    MenuItemBool* toggle;
    bool value = false;
    int clicks[3] = {0, 0, 0};
};

class MenuDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        if (testsupport::firstLineOf("command -v xdotool").empty())
            RIMO_STAND_IN_MISSING() << "xdotool is not installed";
        const std::string title = "Rimo menu keys " + std::to_string(getpid());
        window = platform::Window::create(title, 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        if (!device->openAdapter(info)) RIMO_STAND_IN_MISSING() << "no OpenGL driver on this display";
        fe.start(std::move(device));
        fe.drawing.graphics->bHighDetail = true;
        fe.addTexture(u"gui-game-button-speech", {0xFFE0E0E0u, 0xFFFFFFFFu});
        click = new Sound(0, 4, u"sfx/mouseclick.ogg");
        fe.global->pRoot->appendChild(click);
        fe.resources.addResource(click, u"mouseClick");
        fe.qel().hWindowHandle = window.get();
        previousHooks = qelHooks;
        qelHooks = &hooks;
        input = std::make_unique<QelInput>();
        fe.qel().pQelInput = input.get();
        ContextMenu::navigationMode = ContextMenu::NAVIGATION_POINTER;
        ContextMenu::navigationModeFrame = -1;
        menu = new TestMenu();
        menu->deleteWhenClosed = true;
        fe.stack().push(menu);
        runFrames(10);
        windowId = testsupport::firstLineOf("xdotool search --sync --name '^" + title + "$' 2>/dev/null");
        ASSERT_FALSE(windowId.empty()) << "xdotool did not find the window";
        ASSERT_EQ(xdotool("windowfocus --sync " + windowId), 0);
    }
    void TearDown() override {
        fe.stop();
        input.reset();
        if (previousHooks) qelHooks = previousHooks;
        window.reset();
    }

    int xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }

    // Frames as the engine runs them: window events, input, the stack's tick and drawing, present.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            platform::WindowEvent event;
            while (window->pollEvent(event)) WMhooks::dispatch(event);
            ++fe.qel().frameCounter;
            fe.qel().frameTimer.previousTick = fe.qel().frameTimer.currentTick;
            fe.qel().frameTimer.currentTick += 1.0 / 60;
            input->update();
            fe.stack().update(0, 0);
            fe.drawing.graphics->clearLetterbox();
            fe.stack().draw();
            fe.drawing.graphics->flip();
            platform::sleepMilliseconds(10);
        }
    }
    // A key goes down and, some frames later, up again: the keyboard's state follows the window's events,
    // so a press and release within one frame would never be seen.
    void key(const std::string& name) {
        ASSERT_EQ(xdotool("keydown --window " + windowId + " " + name), 0);
        runFrames(5);
        ASSERT_EQ(xdotool("keyup --window " + windowId + " " + name), 0);
        runFrames(5);
    }
    void moveTo(float x, float y) {
        ASSERT_EQ(xdotool("mousemove --window " + windowId + " " + windowPoint(x, y)), 0);
        runFrames(8);
    }
    // A world point of the screen in window pixels.
    std::string windowPoint(float x, float y) {
        return std::to_string(int(x + 400)) + " " + std::to_string(int(240 - y));
    }
    void clickAt(float x, float y) {
        moveTo(x, y);
        ASSERT_EQ(xdotool("mousedown 1"), 0);
        runFrames(5);
        ASSERT_EQ(xdotool("mouseup 1"), 0);
        runFrames(5);
    }
    // The item that the pointer is on, by the items' own hover.
    MenuItem* highlighted() {
        MenuItem* found = nullptr;
        int count = 0;
        for (MenuItem* item : std::vector<MenuItem*>{menu->one, menu->two, menu->reset, menu->toggle})
            if (item->bHovered) {
                found = item;
                ++count;
            }
        return count == 1 ? found : nullptr;
    }
    void picture(const std::string& name) {
        const char* folder = std::getenv("RIMO_TEST_PICTURES");
        if (!folder) return;
        std::vector<uint8_t> bytes;
        fe.drawing.graphics->clearLetterbox();
        fe.stack().draw();
        if (!fe.drawing.graphics->dxDevice->readBackBuffer(bytes)) return;
        fe.drawing.graphics->flip();
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n800 480\n255\n";
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            out << char(bytes[i + 2]) << char(bytes[i + 1]) << char(bytes[i]);
    }

    FrontEnd fe;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QelInput> input;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
    std::string windowId;
    Sound* click = nullptr;
    TestMenu* menu = nullptr;
};

TEST_F(MenuDisplayTest, KeysMoveTheHighlightEnterAndClicksActivateConfirmAsksAndTheToggleFlips) {
    // The mouse rests on the first button at its navigation point, a quarter of its height below its centre
    // (from the centre itself the first Down would only step onto that point): pointer mode.
    moveTo(-40, 112);
    EXPECT_EQ(highlighted(), menu->one);
    picture("menu-pointer");

    // Down, down, down walks the column; up comes back.
    const MenuItem* expected[] = {menu->two, menu->reset, menu->toggle};
    for (const MenuItem* item : expected) {
        key("Down");
        EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
        EXPECT_EQ(highlighted(), item);
    }
    picture("menu-keys");
    key("Down");
    EXPECT_EQ(highlighted(), menu->toggle) << "no wrap-around";
    key("Up");
    key("Up");
    EXPECT_EQ(highlighted(), menu->two);

    // Enter clicks the highlighted button, a mouse click another one.
    key("Return");
    EXPECT_EQ(menu->clicks[1], 1);
    clickAt(-40, 120);
    EXPECT_EQ(menu->clicks[0], 1);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_POINTER) << "the mouse moved";
    EXPECT_EQ(menu->clicks[1], 1);

    // The confirming button asks; NO leaves it be, YES acts once.
    clickAt(-40, 0);
    auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    ASSERT_NE(box, nullptr);
    picture("menu-confirm");
    EXPECT_EQ(menu->clicks[2], 0);
    clickAt(box->button2->position.x, box->button2->position.y);
    EXPECT_EQ(fe.stack().getTop(), menu);
    EXPECT_EQ(menu->clicks[2], 0);
    moveTo(-40, 0);
    EXPECT_EQ(highlighted(), menu->reset);
    key("Return");
    box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->button1->bHovered) << "a box opened by keys starts on its first button";
    key("Return");
    EXPECT_EQ(fe.stack().getTop(), menu);
    EXPECT_EQ(menu->clicks[2], 1);

    // The toggle flips on each fresh press, by key and by mouse.
    key("Down");
    EXPECT_EQ(highlighted(), menu->toggle);
    key("Return");
    EXPECT_TRUE(menu->value);
    ASSERT_EQ(xdotool("keydown --window " + windowId + " Return"), 0);
    runFrames(20);
    EXPECT_TRUE(menu->value) << "held down, nothing yet: the tap comes with the release";
    ASSERT_EQ(xdotool("keyup --window " + windowId + " Return"), 0);
    runFrames(5);
    EXPECT_FALSE(menu->value) << "flipped once by the fresh tap";
    runFrames(10);
    EXPECT_FALSE(menu->value);
    clickAt(-40, -60);
    EXPECT_TRUE(menu->value);
    picture("menu-toggle");
    EXPECT_EQ(menu->clicks[0], 1);
    EXPECT_EQ(menu->clicks[1], 1);
    EXPECT_EQ(menu->clicks[2], 1);
}

}  // namespace
