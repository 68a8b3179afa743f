/*
 * Tests the graphics service against a fake GPU device that records its calls, so no real display
 * is needed. A test adjusts the prepared fake and settings text, builds the service, then checks
 * its public fields, the settings store, the engine log and the recorded calls. Much of what is
 * checked is arithmetic on a virtual 800x480 screen: which mode or window size is chosen, and
 * where the picture sits inside it. Ownership of the fake passes to the service at construction,
 * so changes to modes or adapter data have to come before that, and each further service needs a
 * newly prepared fake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VideoMode.h"
#include "platform/RecordingGpuDevice.h"
#include "support/TestSupport.h"

namespace {

using platform::GpuDisplayMode;
using platform::RecordingGpuDevice;

// Copies the characters unchanged, without a terminating zero. An empty string gives an empty
// buffer, which is how the fixture makes a settings store with no entries.
ByteBuffer bytesOf(const std::string& s) {
    ByteBuffer b;
    b.append(reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size()));
    return b;
}

// Display modes of one format at 60 Hz.
std::vector<GpuDisplayMode> modesOf(int32_t format, std::vector<std::pair<int32_t, int32_t>> sizes) {
    std::vector<GpuDisplayMode> modes;
    for (auto [w, h] : sizes) modes.push_back({w, h, 60, format});
    return modes;
}

// Mixes shapes on purpose: 4:3 and 5:4 sizes need bars above and below, 1920x1080 is the size a
// first start picks, and 2560x1080 is wide enough to need bars at the sides.
const std::vector<std::pair<int32_t, int32_t>> kCommonSizes{{640, 480},   {800, 600},   {1024, 768},
                                                            {1280, 720},  {1280, 1024}, {1600, 1200},
                                                            {1680, 1050}, {1920, 1080}, {2560, 1080}};

// Holds one engine with a captured log, plus the settings, fake device and service that a test may
// rebuild several times. The usual order is prepare(), changes through pending, start(), then
// checks through device and the returned reference.
class GraphicsTest : public ::testing::Test {
protected:
    // The command line is global state that prepare() clears and one test overwrites, so it is
    // copied here and put back in the destructor, keeping tests independent of each other.
    GraphicsTest() : savedArguments(commandLineArguments) {}
    ~GraphicsTest() override { commandLineArguments = savedArguments; }
    void SetUp() override { prepare(); }
    // A fresh settings store and a fresh fake device with common modes; no graphics service yet.
    void prepare() {
        // The old service goes first, while the settings store and device it was built with still
        // exist. Only then may the store be replaced.
        graphics.reset();
        // Switches such as -safe therefore have to be set after prepare() and before start().
        commandLineArguments.clear();
        settings = std::make_unique<MemoryIniFile>(bytesOf(""));
        // The engine holds a plain pointer, so it must be set again each time the store is
        // replaced; otherwise it would point at the destroyed one.
        e.engine.pUserSettings = settings.get();
        auto fake = std::make_unique<RecordingGpuDevice>();
        fake->modes[D3DFMT_X8R8G8B8] = modesOf(D3DFMT_X8R8G8B8, kCommonSizes);
        // Taken before the move below, because the fixture still needs access to the fake once the
        // service owns it.
        device = fake.get();
        pending = std::move(fake);
    }
    void TearDown() override {
        // Destroys the service before its settings pointer is cleared, so its destructor never
        // runs with the pointer already null.
        graphics.reset();
        e.engine.pUserSettings = nullptr;
    }

    // Sets the settings file's text, then builds the graphics service on the fake device.
    QelGraphics& start(const std::string& settingsText = "") {
        // With no text, the store from prepare() stays in place, including anything a test has
        // already put there.
        if (!settingsText.empty()) {
            settings = std::make_unique<MemoryIniFile>(bytesOf(settingsText));
            e.engine.pUserSettings = settings.get();
        }
        // Empties pending, so a second start() without prepare() would hand over a null device,
        // which ConstructionFailuresAreFatal shows to be a fatal error.
        graphics = std::make_unique<QelGraphics>(std::move(pending));
        return *graphics;
    }

    // Reads the store, not the service's fields, so it shows what has really been written. A
    // changed field is not visible here until something stores it.
    std::u16string setting(const char16_t* key) { return settings->getString(u"QelGraphics", key); }

    bool logHas(const std::string& line) {
        // Searches for a whole line in the log of the entire test. The engine is not rebuilt by
        // prepare(), so a line from an earlier round of a loop also counts as found.
        std::vector<std::string> lines = e.logTexts();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) {
        std::vector<std::string> found;
        // Calling rfind with position 0 can match only at the start of the line, which makes it a
        // prefix test.
        for (const std::string& line : e.logTexts())
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    // Declared first so that it is destroyed last, after the service and the settings that depend
    // on the engine.
    LoggedEngine e;
    std::unique_ptr<MemoryIniFile> settings;
    // Non-owning. Valid while pending or the service holds the fake, and dangling once the service
    // has destroyed it, until prepare() sets it again.
    RecordingGpuDevice* device = nullptr;
    // Owns the fake only between prepare() and start(). Use it to shape what the constructor will
    // see, and use device afterwards.
    std::unique_ptr<RecordingGpuDevice> pending;
    std::unique_ptr<QelGraphics> graphics;
    std::vector<std::u16string> savedArguments;
};

// --- Settings ---

TEST_F(GraphicsTest, FirstStartWritesEveryDefaultAndStartsFullScreenAtTheDesktopSize) {
    QelGraphics& g = start();
    const std::vector<std::pair<const char16_t*, const char16_t*>> defaults{{u"videoModeWidth", u"-1"},
                                                                            {u"videoModeHeight", u"-1"},
                                                                            {u"texelAlignment.x", u"0.50000000"},
                                                                            {u"texelAlignment.y", u"-0.50000000"},
                                                                            {u"texelAlignment.z", u"0.00000000"},
                                                                            {u"bFullScreen", u"Yes"},
                                                                            {u"bBilinearFilter", u"Yes"},
                                                                            {u"bUseHardwareTL", u"Yes"},
                                                                            {u"bUseVSync", u"No"},
                                                                            {u"bEnableFontCache", u"Yes"},
                                                                            {u"bSimulate256x256TextureHW", u"Yes"},
                                                                            {u"bAllowLetterbox", u"Yes"}};
    for (auto [key, value] : defaults) EXPECT_EQ(setting(key), value) << wstringToUtf8(key);
    // The list above has twelve entries, so this count also fails if the constructor stores a key
    // that the list doesn't mention.
    EXPECT_EQ(settings->sections.at(u"QelGraphics").size(), 12u);

    EXPECT_TRUE(g.bFullScreen);
    EXPECT_EQ(g.backBufferWidth, 1920);
    EXPECT_EQ(g.backBufferHeight, 1080);
    EXPECT_FLOAT_EQ(g.texelAlignment[0], 0.5f);
    EXPECT_FLOAT_EQ(g.texelAlignment[1], -0.5f);
    EXPECT_EQ(g.virtualWidth, 800);
    EXPECT_EQ(g.virtualHeight, 480);
    // Height over width, 480 / 800 = 0.6. This is the inverse of the width-over-height ratio that
    // the closest match log prints.
    EXPECT_EQ(g.virtualAspect, 0.6f);

    // Until now the store holds -1 for both sizes. Saving replaces it with the size actually
    // chosen, so a later start asks for 1920x1080 explicitly.
    g.saveSettings();
    EXPECT_EQ(setting(u"videoModeWidth"), u"1920");
    EXPECT_EQ(setting(u"videoModeHeight"), u"1080");
}

TEST_F(GraphicsTest, StoredSettingsAreReadAndOnlyThePlayersOnesAreWrittenBack) {
    QelGraphics& g = start(
        "[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\nbFullScreen=No\nbBilinearFilter=No\n"
        "bUseHardwareTL=No\nbEnableFontCache=No\nbSimulate256x256TextureHW=No\ntexelAlignment.x=0.25\n");
    EXPECT_FALSE(g.bFullScreen);
    EXPECT_FALSE(g.bBilinearFilter);
    EXPECT_FALSE(g.bEnableFontCache);
    EXPECT_FALSE(g.bSimulate256x256TextureHW);
    EXPECT_FLOAT_EQ(g.texelAlignment[0], 0.25f);
    EXPECT_EQ(g.videoModeWidth, 1024);
    EXPECT_TRUE(logHas("QelGraphics::QelGraphics(): Hardware T&L is not available (or disabled)."));

    // Four fields are flipped before saving, but only the vsync change may reach the store. The
    // font cache, hardware T&L and 256x256 texture entries must keep the No they were loaded with.
    g.bEnableFontCache = true;
    g.bUseHardwareTL = true;
    g.bSimulate256x256TextureHW = true;
    g.bUseVSync = true;
    g.saveSettings();
    EXPECT_EQ(setting(u"bEnableFontCache"), u"No");
    EXPECT_EQ(setting(u"bUseHardwareTL"), u"No");
    EXPECT_EQ(setting(u"bSimulate256x256TextureHW"), u"No");
    EXPECT_EQ(setting(u"bUseVSync"), u"Yes");
    // The text supplied was 0.25, so the eight decimals show that the value was stored again in
    // the float format used for the defaults.
    EXPECT_EQ(setting(u"texelAlignment.x"), u"0.25000000");
}

TEST_F(GraphicsTest, AStoredSizeOutsideTheUsableRangeIsClampedAndCorrected) {
    struct Case {
        const char* stored;
        int32_t width, height;
    };
    // Width is held to 320..1920 and height to 240..1080, each on its own: 0 by 100000 becomes 320
    // by 1080, and 99999 by 480 becomes 1920 by 480. The upper ends equal the desktop size.
    const Case cases[] = {
        {"videoModeWidth=1\nvideoModeHeight=1\n", 320, 240},
        {"videoModeWidth=0\nvideoModeHeight=100000\n", 320, 1080},
        {"videoModeWidth=99999\nvideoModeHeight=480\n", 1920, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Nothing calls saveSettings() in this loop, so the corrected numbers read below must have
        // been written during construction.
        QelGraphics& g = start(std::string("[QelGraphics]\nbFullScreen=No\n") + c.stored);
        EXPECT_GT(g.backBufferWidth, 100);  // a window one can play in
        EXPECT_EQ(setting(u"videoModeWidth"), utf8ToWString(std::to_string(c.width)));
        EXPECT_EQ(setting(u"videoModeHeight"), utf8ToWString(std::to_string(c.height)));
        // SetUp() has prepared the first round, so each round ends by preparing the next.
        prepare();
    }
}

TEST_F(GraphicsTest, HardwareTransformNeedsTheSettingAndTheDevice) {
    // The setting keeps its default of Yes, so the device alone causes the message here.
    // StoredSettingsAreReadAndOnlyThePlayersOnesAreWrittenBack covers the opposite case, with the
    // setting off.
    pending->adapter.hardwareTransform = false;
    start();
    EXPECT_TRUE(logHas("QelGraphics::QelGraphics(): Hardware T&L is not available (or disabled)."));
}

TEST_F(GraphicsTest, SafeSwitchStartsInAnEightHundredWideWindowAndIsSaved) {
    // The switch has to win over the stored full screen 1920x1080, which is why the settings text
    // asks for exactly what must not happen.
    commandLineArguments = {u"-safe"};
    QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1920\nvideoModeHeight=1080\nbFullScreen=Yes\n");
    EXPECT_FALSE(g.bFullScreen);
    EXPECT_EQ(g.backBufferWidth, 800);
    EXPECT_EQ(g.backBufferHeight, 480);
    EXPECT_EQ(device->placement.clientWidth, 800);
    EXPECT_EQ(device->placement.clientHeight, 480);
    EXPECT_FALSE(device->placement.fullScreen);
    g.saveSettings();
    EXPECT_EQ(setting(u"videoModeWidth"), u"800");
    // The saved height is 600 although the window is 480 high. Windowed, the height follows from
    // the width, 800 * 0.6 = 480, while the settings keep the requested 800x600.
    EXPECT_EQ(setting(u"videoModeHeight"), u"600");
    EXPECT_EQ(setting(u"bFullScreen"), u"No");
}

// --- Mode list ---

TEST_F(GraphicsTest, ModesOfAllFormatsAreLoggedAndListedOnceInOrder) {
    // 800x600 appears in both formats and the sizes are out of order, so the four raw modes must
    // shrink to three sorted entries.
    pending->modes[D3DFMT_X8R8G8B8] = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}};
    pending->modes[D3DFMT_R5G6B5] = {{800, 600, 60, D3DFMT_R5G6B5}, {1366, 768, 60, D3DFMT_R5G6B5}};
    QelGraphics& g = start();
    std::vector<std::string> expected{
        "QelGraphics::QelGraphics(): Supported adapter modes:",
        "QelGraphics::QelGraphics():  1024x768 D3DFMT_X8R8G8B8 @ 60 Hz.",
        "QelGraphics::QelGraphics():  800x600 D3DFMT_X8R8G8B8 @ 75 Hz.",
        "QelGraphics::QelGraphics():  800x600 D3DFMT_R5G6B5 @ 60 Hz.",
        "QelGraphics::QelGraphics():  1366x768 D3DFMT_R5G6B5 @ 60 Hz.",
        "QelGraphics::QelGraphics(): Sorted adapter modes:",
        "QelGraphics::QelGraphics():  800x600 (4:3)",
        "QelGraphics::QelGraphics():  1024x768 (4:3)",
        "QelGraphics::QelGraphics():  1366x768 (16:9)",
    };
    std::vector<std::string> lines = e.logTexts();
    auto at = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(at, lines.end());
    // Compares one unbroken run of lines, so an extra or reordered line between the raw and the
    // sorted list fails the test.
    EXPECT_EQ(std::vector<std::string>(at, at + expected.size()), expected);
    EXPECT_EQ(g.videoModes.countChildren(), 3);
}

TEST_F(GraphicsTest, UnlockedDebuggingAddsTheTwoSmallModes) {
    // Set before start() because the mode list is filled during construction.
    e.engine.bRelease = false;
    QelGraphics& g = start();
    // The list links nodes by their base type, hence the casts. Both added sizes are smaller than
    // 640x480, the smallest common mode, so they come first.
    auto* first = static_cast<VideoMode*>(g.videoModes.firstChild);
    auto* second = static_cast<VideoMode*>(first->next);
    EXPECT_EQ(first->toString(), u"320x240 (4:3)");
    EXPECT_EQ(second->toString(), u"480x360 (4:3)");
}

TEST_F(GraphicsTest, AddingModesKeepsTheListSortedWithoutDuplicates) {
    pending->modes.clear();
    pending->modes[D3DFMT_X8R8G8B8] = modesOf(D3DFMT_X8R8G8B8, {{640, 480}});
    QelGraphics& g = start();
    // 800x600 is added twice and 1024x768 before 1024x600. The expected order sorts by width and
    // then by height, with the repeated size appearing once.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}, {1024, 600}, {800, 600}})
        g.addVideoMode(w, h);
    std::vector<std::u16string> texts;
    for (BasicLink* node = g.videoModes.firstChild; node; node = node->next)
        texts.push_back(static_cast<VideoMode*>(node)->toString());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"640x480 (4:3)", u"800x600 (4:3)", u"1024x600", u"1024x768 (4:3)"}));
}

TEST(VideoModeTest, AspectNames) {
    struct Case {
        int32_t w, h;
        const char16_t* text;
    };
    // Names allow a small deviation: 1360x768 is 1.771 and still counts as 16:9 (1.778). 1024x600
    // is 1.707, too far from both 5:3 (1.667) and 16:9, so it gets no name, and neither does
    // 3840x1080.
    const Case cases[] = {
        {800, 600, u"800x600 (4:3)"},      {1280, 800, u"1280x800 (16:10)"}, {1366, 768, u"1366x768 (16:9)"},
        {1360, 768, u"1360x768 (16:9)"},   {2048, 1024, u"2048x1024 (2:1)"}, {1024, 600, u"1024x600"},
        {1280, 768, u"1280x768 (5:3)"},    {720, 480, u"720x480 (3:2)"},     {1280, 1024, u"1280x1024 (5:4)"},
        {1920, 1080, u"1920x1080 (16:9)"}, {640, 640, u"640x640 (1:1)"},     {3840, 1080, u"3840x1080"},
    };
    for (const Case& c : cases) EXPECT_EQ(VideoMode(c.w, c.h).toString(), c.text) << c.w << "x" << c.h;
}

// --- Closest match and picture rectangle ---

struct MatchCase {
    // The first four fields are the request, the rest the expected outcome.
    bool fullScreen;
    int32_t width, height;
    bool letterbox;
    int32_t backWidth, backHeight;
    // Mind the order: bottom comes before right here, while the work areas in the windowed tests
    // list right before bottom. The bottom and right edges are exclusive, so {0, 77, 691, 1024} is
    // 1024 wide and 691 - 77 = 614 high.
    IntRect picture;  // left, top, bottom, right
};

TEST_F(GraphicsTest, FullScreenRequestsChooseAModeAndPlaceThePicture) {
    // For 1024x768 the picture is 1024 * 0.6 = 614 high, leaving (768 - 614) / 2 = 77 rows above
    // it. 1920x1080 and 1680x1050 are close enough to 5:3 to be filled completely. 2560x1080 gets
    // side bars of 381, and 381 + 1798 + 381 = 2560. With letterboxing off, the picture fills the
    // whole mode.
    const MatchCase cases[] = {
        {true, 1024, 768, true, 1024, 768, {0, 77, 691, 1024}},
        {true, 1280, 1024, true, 1280, 1024, {0, 128, 896, 1280}},
        {true, 1600, 1200, true, 1600, 1200, {0, 120, 1080, 1600}},
        {true, 1920, 1080, true, 1920, 1080, {0, 0, 1080, 1920}},
        {true, 1280, 720, true, 1280, 720, {0, 0, 720, 1280}},
        {true, 1680, 1050, true, 1680, 1050, {0, 0, 1050, 1680}},
        {true, 2560, 1080, true, 2560, 1080, {381, 0, 1080, 2179}},
        {true, 1024, 768, false, 1024, 768, {0, 0, 768, 1024}},
        {true, 2560, 1080, false, 2560, 1080, {0, 0, 1080, 2560}},
        // no mode of that size: the largest that fits, else the smallest
        {true, 1920, 1200, true, 1920, 1080, {0, 0, 1080, 1920}},
        {true, 1100, 800, true, 1024, 768, {0, 77, 691, 1024}},
        {true, 320, 200, true, 640, 480, {0, 48, 432, 640}},
    };
    // One service handles the whole table, so each request must also replace the results of the
    // one before it.
    QelGraphics& g = start();
    for (const MatchCase& c : cases) {
        g.bAllowLetterbox = c.letterbox;
        g.calcClosestMatchParameters(c.fullScreen, c.width, c.height);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_TRUE(g.bFullScreen) << what;
        EXPECT_EQ(g.backBufferWidth, c.backWidth) << what;
        EXPECT_EQ(g.backBufferHeight, c.backHeight) << what;
        EXPECT_EQ(g.videoModeWidth, c.backWidth) << what;
        EXPECT_EQ(g.videoModeHeight, c.backHeight) << what;
        EXPECT_EQ(g.viewportRect.left, c.picture.left) << what;
        EXPECT_EQ(g.viewportRect.top, c.picture.top) << what;
        EXPECT_EQ(g.viewportRect.bottom, c.picture.bottom) << what;
        EXPECT_EQ(g.viewportRect.right, c.picture.right) << what;
        EXPECT_EQ(g.viewportWidth, c.picture.width()) << what;
        // An exact comparison is possible because the expected value is the same float division of
        // the whole-pixel height by the whole-pixel width, not the ideal 0.6.
        EXPECT_EQ(g.viewportAspect, float(c.picture.height()) / float(c.picture.width())) << what;
        EXPECT_EQ(g.backBufferFormat, D3DFMT_X8R8G8B8);
    }
}

TEST_F(GraphicsTest, ClosestMatchLogsEachStep) {
    QelGraphics& g = start();
    g.calcClosestMatchParameters(true, 2560, 1080);
    const std::string m = "QelGraphics::calcClosestMatchParameters(): ";
    // The two ratios are width over height: 2560 / 1080 = 2.370370 for the mode and 800 / 480 =
    // 1.666667 for the virtual screen. The mode is the wider one, hence bars at the sides.
    std::vector<std::string> expected{
        m + "Requested mode 2560x1080, fullscreen D3DFMT_X8R8G8B8 (32bpp).",
        m + "Checking for video format D3DFMT_X8R8G8B8.",
        m + "Found.",
        m + "Best mode found 2560x1080 (window 2560x1080), fullscreen D3DFMT_X8R8G8B8 (32bpp).",
        m + "Window aspect ratio = 2.370370, fov aspect ratio = 1.666667",
        m + "bCloseEnough=0",
        m + "Pillarboxing.",
        m + "Viewport 1798x1080 (381,0)-(2179,1080)",
    };
    std::vector<std::string> lines = e.logTexts();
    // Construction has already logged a match of its own. Searching from the end for the first
    // expected line finds the run that belongs to the latest call.
    auto at = std::find_end(lines.begin(), lines.end(), expected.begin(), expected.begin() + 1);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, std::min(at + expected.size(), lines.end())), expected);
}

TEST_F(GraphicsTest, WindowedRequestsFitTheWorkArea) {
    struct Case {
        int32_t width;
        platform::GpuScreenRect work;
        int32_t clientWidth, clientHeight;
    };
    // The window may use the work area less 20 in width and 40 in height. For 1920 in 1920x1040
    // that leaves 1900x1000; 1920 * 0.6 = 1152 is too high, so the height becomes 1000 and the
    // width 1000 / 0.6 = 1666. In 800x560 the width is cut to 780, giving 780 * 0.6 = 468. A
    // request of 1025 ends at the same size as 1024.
    const Case cases[] = {
        {1920, {0, 0, 1920, 1040}, 1666, 1000}, {800, {0, 0, 1920, 1040}, 800, 480},
        {800, {0, 0, 800, 560}, 780, 468},      {1024, {0, 0, 1920, 1040}, 1024, 614},
        {1025, {0, 0, 1920, 1040}, 1024, 614},
    };
    QelGraphics& g = start();
    for (const Case& c : cases) {
        g.workArea = c.work;
        // The absurd height shows that a windowed request is sized from its width alone, yet the
        // height is still kept as requested.
        g.calcClosestMatchParameters(false, c.width, 12345);
        EXPECT_FALSE(g.bFullScreen);
        EXPECT_EQ(g.backBufferWidth, c.clientWidth) << c.width;
        EXPECT_EQ(g.backBufferHeight, c.clientHeight) << c.width;
        EXPECT_EQ(g.videoModeWidth, c.width) << "the request is what the settings keep";
        EXPECT_EQ(g.videoModeHeight, 12345);
        EXPECT_EQ(g.backBufferFormat, D3DFMT_X8R8G8B8) << "the desktop's format";
    }
    EXPECT_TRUE(
        logHas("QelGraphics::calcClosestMatchParameters(): Limiting resolution to 780x520, available space "
               "(0,0)-(800,560)."));
    EXPECT_TRUE(
        logHas("QelGraphics::calcClosestMatchParameters(): Running windowed, forcing desktop video mode "
               "D3DFMT_X8R8G8B8."));
}

TEST_F(GraphicsTest, WindowIsCentredInTheWorkArea) {
    // Edges are left, top, right, bottom. The non-zero origin catches a position computed from the
    // size alone: the expected corner is 100 + 240 = 340 and 50 + 240 = 290.
    pending->work = {100, 50, 1380, 1010};  // 1280 x 960, offset by a panel
    start("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=800\n");
    EXPECT_EQ(device->placement.clientWidth, 800);
    EXPECT_EQ(device->placement.clientHeight, 480);
    EXPECT_EQ(device->placement.x, 100 + (1280 - 800) / 2);
    EXPECT_EQ(device->placement.y, 50 + (960 - 480) / 2);
    EXPECT_FALSE(device->placement.fullScreen);
}

TEST_F(GraphicsTest, NoFormatWithModesFallsBackToAWindow) {
    // With no modes in any format, the default full screen request can't be met. The fallback
    // changes bFullScreen itself, so the save below stores No.
    pending->modes.clear();
    QelGraphics& g = start();
    EXPECT_FALSE(g.bFullScreen);
    EXPECT_TRUE(logHas("QelGraphics::calcClosestMatchParameters(): No suitable format found, trying windowed."));
    g.saveSettings();
    EXPECT_EQ(setting(u"bFullScreen"), u"No");
}

TEST_F(GraphicsTest, TheDeviceGetsTheChosenParameters) {
    struct Case {
        const char* text;
        std::string created;
    };
    // Full screen, the interval follows the vsync setting, 0 or 1. The windowed case expects
    // interval 1 although vsync is off. Format 22 is D3DFMT_X8R8G8B8, as the format table further
    // down shows.
    const Case cases[] = {
        {"[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n",
         "create 1024x768 format 22 fullscreen interval 0"},
        {"[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\nbUseVSync=Yes\n",
         "create 1024x768 format 22 fullscreen interval 1"},
        {"[QelGraphics]\nvideoModeWidth=1024\nbFullScreen=No\nbUseVSync=No\n",
         "create 1024x614 format 22 windowed interval 1"},
    };
    for (const Case& c : cases) {
        prepare();
        QelGraphics& g = start(c.text);
        EXPECT_EQ(device->callsStartingWith("create"), std::vector<std::string>{c.created}) << c.text;
        EXPECT_EQ(g.backBufferBits, 32);
        EXPECT_EQ(g.dxDevice, device);
        graphics.reset();
    }
}

TEST_F(GraphicsTest, PresentationScaleFollowsThePictureSize) {
    struct Case {
        const char* text;
        float x, y, z;
    };
    // At 1024x768 the scale is the virtual size over the 1024x614 picture, 800 / 1024 = 0.78125
    // across. The 640x384 window, smaller than the virtual screen, expects that ratio halved, 1.25
    // / 2 = 0.625, with 0.5 as the third value. At 1920x1080 all three are 1.
    const Case cases[] = {
        {"[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n", 800.0f / 1024, 480.0f / 614, 1.0f},
        {"[QelGraphics]\nvideoModeWidth=1920\nvideoModeHeight=1080\n", 1.0f, 1.0f, 1.0f},
        {"[QelGraphics]\nvideoModeWidth=640\nbFullScreen=No\n", 800.0f / 640 / 2, 480.0f / 384 / 2, 0.5f},
    };
    for (const Case& c : cases) {
        prepare();
        QelGraphics& g = start(c.text);
        EXPECT_FLOAT_EQ(g.presentationScale[0], c.x) << c.text;
        EXPECT_FLOAT_EQ(g.presentationScale[1], c.y) << c.text;
        EXPECT_FLOAT_EQ(g.presentationScale[2], c.z) << c.text;
        graphics.reset();
    }
}

// --- Changes, resets and device loss ---

class PresentationListener : public QelBase {
public:
    // Counts calls, so a test can tell one notification from none or from a repeated one.
    void onPresentationChange() override { ++changes; }
    int changes = 0;
};

TEST_F(GraphicsTest, OnlyAChangeOfModeOrPresentationFlagsRestarts) {
    QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n");
    // Construction sets render states too, so the check below compares with this count rather than
    // with a fixed number.
    size_t statesBefore = device->callsStartingWith("setRenderState").size();

    // A size of -1 keeps the current one. The flags are full screen, letterbox, bilinear filter
    // and vsync, in that order. A filter change needs just one render state call, so no restart is
    // requested.
    g.changePresentationParameters(-1, -1, true, true, false, false);  // only the filter
    EXPECT_FALSE(e.engine.bFreezeRequested);
    EXPECT_EQ(device->callsStartingWith("setRenderState").size(), statesBefore + 1);
    EXPECT_EQ(device->renderState.filter, platform::GpuFilter::Point);
    EXPECT_TRUE(logLinesStartingWith("QelGraphics::changePresentationParameters").empty());

    g.changePresentationParameters(-1, -1, true, true, false, false);  // nothing
    EXPECT_FALSE(e.engine.bFreezeRequested);

    struct Change {
        int32_t w, h;
        bool full, letterbox, vsync;
    };
    // Each entry differs from the base configuration in a single respect: size, full screen,
    // letterbox or vsync.
    for (Change c : {Change{800, 600, true, true, false}, Change{-1, -1, false, true, false},
                     Change{-1, -1, true, false, false}, Change{-1, -1, true, true, true}}) {
        // Returns to the base configuration, which may itself request a restart after the previous
        // round. The flag is therefore cleared before the change under test.
        g.changePresentationParameters(1024, 768, true, true, false, false);
        e.engine.bFreezeRequested = false;
        g.changePresentationParameters(c.w, c.h, c.full, c.letterbox, false, c.vsync);
        EXPECT_TRUE(e.engine.bFreezeRequested) << c.w << " " << c.full << c.letterbox << c.vsync;
    }
    EXPECT_TRUE(logHas("QelGraphics::changePresentationParameters(): Restarting to apply configuration."));
}

TEST_F(GraphicsTest, ResetAppliesTheNewModeAndTellsEveryObject) {
    QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n");
    // The listeners are never registered by hand; being constructed is enough for the reset to
    // reach them through the engine's object list.
    PresentationListener a, b;
    // This call records the new configuration; the device is reset by restorePresentation() below.
    // The 800x600 request becomes an 800x480 window, since 800 * 0.6 = 480.
    g.changePresentationParameters(800, 600, false, true, true, false);
    ASSERT_TRUE(g.restorePresentation(true));
    EXPECT_EQ(device->callsStartingWith("reset"),
              std::vector<std::string>{"reset 800x480 format 22 windowed interval 1"});
    EXPECT_EQ(device->placement.clientWidth, 800);
    EXPECT_FALSE(device->placement.fullScreen);
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_TRUE(logHas("QelGraphics::restorePresentation(): dxDevice->Reset() returned S_OK."));
    // The count is read from the live object list, so the check stays correct if the engine gains
    // objects, provided none are created or destroyed after the reset.
    EXPECT_TRUE(logHas("QelGraphics::restorePresentation(): Notifying " +
                       std::to_string(e.engine.objectList.countChildren()) + " objects."));
}

TEST_F(GraphicsTest, AFailedResetLeavesEverythingAsItWas) {
    QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n");
    PresentationListener listener;
    device->resetSucceeds = false;
    // Construction has placed the window already, so only a rise above this count would mean that
    // the failed reset moved it.
    size_t placements = device->callsStartingWith("placeWindow").size();
    g.changePresentationParameters(800, 600, true, true, true, false);
    EXPECT_FALSE(g.restorePresentation(true));
    EXPECT_EQ(listener.changes, 0);
    EXPECT_EQ(device->callsStartingWith("placeWindow").size(), placements);
    // The size is chosen before the device is reset and is not rolled back, so the fields can
    // describe a mode the device doesn't have.
    EXPECT_EQ(g.backBufferWidth, 800) << "the closest match keeps its new values";
    EXPECT_TRUE(logHas("QelGraphics::restorePresentation(): dxDevice->Reset() returned E_FAIL (0x80004005)."));
}

TEST_F(GraphicsTest, DeviceStatesReadAsResultCodes) {
    QelGraphics& g = start();
    EXPECT_EQ(g.testCooperativeLevel(), 0);
    device->simulateState(platform::GpuDeviceState::Lost);
    // Direct3D result codes have the top bit set, so as signed numbers they are negative. The cast
    // gives the literal the same type as the returned value.
    EXPECT_EQ(g.testCooperativeLevel(), static_cast<int32_t>(0x88760868u));
    // The fake is told to fail the present as well, because flip() logs only a failure. The logged
    // code matches the lost state set above.
    device->presentSucceeds = false;
    g.flip();
    EXPECT_TRUE(logHas("QelGraphics::flip(): Present failed with code D3DERR_DEVICELOST (0x88760868)."));
    device->simulateState(platform::GpuDeviceState::NotReset);
    EXPECT_EQ(g.testCooperativeLevel(), static_cast<int32_t>(0x88760869u));
    // A successful reset is what brings the device from the not-reset state back to 0.
    EXPECT_TRUE(g.restorePresentation(true));
    EXPECT_EQ(g.testCooperativeLevel(), 0);
}

TEST_F(GraphicsTest, ClearPaintsTheBarsThenConfinesDrawingToThePicture) {
    for (bool unlocked : {false, true}) {
        prepare();
        // Set after prepare() and before start(), and assigned in both rounds because prepare()
        // doesn't touch it. It decides the bar colour: opaque black in release, opaque red when
        // unlocked.
        e.engine.bRelease = !unlocked;
        QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n");
        // Drops the calls made during construction so the comparison below sees only
        // clearLetterbox().
        device->calls.clear();
        g.clearLetterbox();
        // The order matters. A clear reaches only the current viewport, so the whole back buffer
        // is selected first to paint the bars, and the 614-row picture starting at row 77 is
        // selected last for the drawing that follows.
        EXPECT_EQ(device->calls,
                  (std::vector<std::string>{"setViewport 0,0 1024x768", unlocked ? "clear ffff0000" : "clear ff000000",
                                            "setViewport 0,77 1024x614"}));
        graphics.reset();
    }
}

TEST_F(GraphicsTest, GammaRampIsSetOnlyFullScreenAndMayFail) {
    // A refused gamma ramp must not stop the start, so it is enough that start() returns and that
    // the attempt was recorded.
    pending->gammaSucceeds = false;
    start();
    EXPECT_EQ(device->callsStartingWith("setGammaRamp"), std::vector<std::string>{"setGammaRamp identity"});
    graphics.reset();
    prepare();
    start("[QelGraphics]\nbFullScreen=No\n");
    EXPECT_TRUE(device->callsStartingWith("setGammaRamp").empty());
}

TEST_F(GraphicsTest, DestroyingInFullScreenReturnsToAWindowBeforeRelease) {
    std::vector<std::string> journal;
    // The fake's own call list disappears with it. The journal receives the same calls and
    // outlives the device, which makes the final "destroyed" entry readable. The device must be
    // gone before this local vector is.
    pending->mirror = &journal;
    start();
    EXPECT_NE(ErrorManager::displaySteps.leaveFullScreen, nullptr);
    EXPECT_NE(ErrorManager::displaySteps.releaseDevice, nullptr);
    journal.clear();
    graphics.reset();
    // The window is derived from the 1920x1080 mode in a 1920x1040 work area: 1666x1000, centred
    // at (1920 - 1666) / 2 = 127 and (1040 - 1000) / 2 = 20. The release comes last, after the
    // window is back in place.
    EXPECT_EQ(journal, (std::vector<std::string>{"reset 1666x1000 format 22 windowed interval 1", "setRenderState",
                                                 "placeWindow 127,20 1666x1000 windowed", "destroyed"}));
    // The steps are hooks into this service, so they must be cleared with it; otherwise a later
    // fatal error would call into a destroyed object.
    EXPECT_EQ(ErrorManager::displaySteps.leaveFullScreen, nullptr);
    EXPECT_EQ(ErrorManager::displaySteps.releaseDevice, nullptr);
    EXPECT_EQ(ErrorManager::displaySteps.saveCrashScreenshot, nullptr);
}

TEST_F(GraphicsTest, ConstructionFailuresAreFatal) {
    struct Case {
        const char* what;
        // Takes the owning pointer by reference so that the first case can empty it, while the
        // others only switch off one ability of the fake.
        void (*breakDevice)(std::unique_ptr<RecordingGpuDevice>& device);
        std::string message;
    };
    const Case cases[] = {
        {"no device", [](std::unique_ptr<RecordingGpuDevice>& d) { d.reset(); },
         "Error: Could not start OpenGL graphics. Make sure you have a graphics driver with OpenGL 3.0 (or OpenGL "
         "with ARB_framebuffer_object) installed.\n Function: QelGraphics::QelGraphics()"},
        {"no driver", [](std::unique_ptr<RecordingGpuDevice>& d) { d->adapterOpens = false; },
         "Error: Cannot find a graphics driver with OpenGL 3.0 (or OpenGL with ARB_framebuffer_object) for your "
         "primary display device.\n Function: QelGraphics::QelGraphics()"},
        {"no desktop", [](std::unique_ptr<RecordingGpuDevice>& d) { d->desktopReadable = false; },
         "Error: E_FAIL (0x80004005)\n Statement: dxD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktopMode)\n "
         "Function: QelGraphics::QelGraphics()"},
        {"no device creation", [](std::unique_ptr<RecordingGpuDevice>& d) { d->createSucceeds = false; },
         "Error: E_FAIL (0x80004005)\n Statement: dxD3D->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, "
         "qel->hWindowHandle, bAllowTL ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING, "
         "&d3dpp, &dxDevice)\n Function: QelGraphics::QelGraphics()"},
    };
    for (const Case& c : cases) {
        prepare();
        c.breakDevice(pending);
        // A fatal error ends the process, so construction runs in a child and the test itself
        // survives to check the exit status and the log.
        int status = testsupport::runInChild([&] { start(); });
        EXPECT_EQ(status, 255) << c.what;
        std::vector<std::string> lines = e.logTexts();
        bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // Only the beginning of the line is compared, so text after the function name doesn't
            // matter.
            return line.rfind("ErrorManager::error(): " + c.message, 0) == 0;
        });
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(GraphicsTest, FormatNamesAndBits) {
    struct Case {
        int32_t format;
        const char16_t* name;
        int32_t bits;
    };
    // Only the listed 16 and 32 bit formats report a depth; the others give 0, even D3DFMT_R8G8B8.
    // The two large values are four-character codes: read from the lowest byte up, 0x31545844
    // spells DXT1. A number with no name appears as unknown(999).
    const Case cases[] = {
        {22, u"D3DFMT_X8R8G8B8", 32},    {21, u"D3DFMT_A8R8G8B8", 32},    {31, u"D3DFMT_A2B10G10R10", 32},
        {23, u"D3DFMT_R5G6B5", 16},      {24, u"D3DFMT_X1R5G5B5", 16},    {29, u"D3DFMT_A8R3G3B2", 16},
        {30, u"D3DFMT_X4R4G4B4", 16},    {20, u"D3DFMT_R8G8B8", 0},       {27, u"D3DFMT_R3G3B2", 0},
        {28, u"D3DFMT_A8", 0},           {0, u"D3DFMT_UNKNOWN", 0},       {999, u"unknown(999)", 0},
        {0x31545844, u"D3DFMT_DXT1", 0}, {0x59565955, u"D3DFMT_UYVY", 0}, {80, u"D3DFMT_D16", 0},
        {102, u"D3DFMT_INDEX32", 0},
    };
    for (const Case& c : cases) {
        // Both functions are static, so no service is started. The fixture is still needed for the
        // log that D3DFORMAT2bits() writes to.
        EXPECT_EQ(QelGraphics::D3DFORMAT2string(c.format), c.name) << c.format;
        EXPECT_EQ(QelGraphics::D3DFORMAT2bits(c.format), c.bits) << c.format;
    }
    EXPECT_TRUE(logHas("QelGraphics::D3DFORMAT2bits(): Unhandled pixel format: D3DFMT_R8G8B8"));
    EXPECT_TRUE(logHas("QelGraphics::D3DFORMAT2bits(): Unhandled pixel format: unknown(999)"));
    EXPECT_FALSE(logHas("QelGraphics::D3DFORMAT2bits(): Unhandled pixel format: D3DFMT_X8R8G8B8"));
}

TEST_F(GraphicsTest, AdapterReportAndCapabilityDump) {
    start();
    const std::string m = "QelGraphics::dumpAdapterInfo(): ";
    // Flags are reported in up to two lines, those present and then those marked unsupported. Caps
    // has no flag set, so its first line ends at the colon.
    std::vector<std::string> adapter{
        m + "Adapter information:",
        m + "Driver: Test Vendor",
        m + "Description: Test Renderer",
        m + "DriverVersion (hex): Product(0x0002), Version(0x0001), SubVersion(0x0000), Build(0x0000)",
        m + "DriverVersion (decimal): Product(2), Version(1), SubVersion(0), Build(0)",
        m + "VendorId: 0x0",
        m + "DeviceId: 0x0",
        m + "SubSysId: 0x0",
        m + "Revision: 0x0",
        m + "DeviceIdentifier: 00000000-0000-0000-0000000000000000",
        m + "WHQLLevel: 0x0",
        "\tDeviceType: D3DDEVTYPE_HAL",
        "\tAdapterOrdinal: 0",
        "\tCaps:",
        "\t(unsupported)  D3DCAPS_READ_SCANLINE",
        "\tCaps2: D3DCAPS2_FULLSCREENGAMMA",
        "\t(unsupported)  D3DCAPS2_CANCALIBRATEGAMMA",
        "\tPresentationIntervals: D3DPRESENT_INTERVAL_IMMEDIATE D3DPRESENT_INTERVAL_ONE",
        "\t(unsupported)  D3DPRESENT_INTERVAL_TWO D3DPRESENT_INTERVAL_THREE D3DPRESENT_INTERVAL_FOUR",
    };
    std::vector<std::string> lines = e.logTexts();
    auto at = std::find(lines.begin(), lines.end(), adapter[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, std::min(at + adapter.size(), lines.end())), adapter);

    // A member with every listed flag set has no second line.
    auto z = std::find(lines.begin(), lines.end(),
                       "\tZCmpCaps: D3DPCMPCAPS_ALWAYS D3DPCMPCAPS_EQUAL D3DPCMPCAPS_GREATER D3DPCMPCAPS_GREATEREQUAL "
                       "D3DPCMPCAPS_LESS D3DPCMPCAPS_LESSEQUAL D3DPCMPCAPS_NEVER D3DPCMPCAPS_NOTEQUAL");
    ASSERT_NE(z, lines.end());
    // If an unsupported line were printed for ZCmpCaps, it would stand here in place of the next
    // member.
    EXPECT_EQ((z + 1)->rfind("\tSrcBlendCaps:", 0), 0u);
    for (const char* line : {"\tMaxTextureWidth: 4096", "\tMaxVertexW: 0.000000", "\tMaxPointSize: 1.000000",
                             "\tFVFCaps & D3DFVFCAPS_TEXCOORDCOUNTMASK: 1", "\tVertexShaderVersion: 0x0",
                             "\tPixelShader1xMaxValue: 0.000000"})
        EXPECT_TRUE(logHas(line)) << line;
    // The distance to the end is 1 if this is the last log line and 0 if it is absent. Requiring
    // more than 1 shows that the start went on logging after the dump.
    EXPECT_EQ(lines.end() - std::find(lines.begin(), lines.end(), "\tPixelShader1xMaxValue: 0.000000") > 1, true);
    // The value is 64 * 1024 * 1024 bytes.
    EXPECT_TRUE(logHas("QelGraphics::QelGraphics(): Available texture memory: 67108864"));
}

TEST_F(GraphicsTest, FatalPathStepsShootLeaveFullScreenAndRelease) {
    std::vector<std::string> journal;
    pending->mirror = &journal;
    QelGraphics& g = start("[QelGraphics]\nvideoModeWidth=1024\nvideoModeHeight=768\n");
    e.engine.pQelGraphics = &g;
    journal.clear();
    std::string shot = e.dir.file("crash.jpg");
    // The steps run in the order a fatal error needs: the picture is read while the full screen
    // device still works, then the display returns to a window, and the device is released last.
    ErrorManager::displaySteps.saveCrashScreenshot(utf8ToWString(shot));
    ErrorManager::displaySteps.leaveFullScreen();
    ErrorManager::displaySteps.releaseDevice();
    // The window for 1024x768 is 1024x614, centred at (1920 - 1024) / 2 = 448 and (1040 - 614) / 2
    // = 213. The journal is used because the fake no longer exists at this point.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"readBackBuffer", "reset 1024x614 format 22 windowed interval 1",
                                        "setRenderState", "placeWindow 448,213 1024x614 windowed", "destroyed"}));
    std::vector<uint8_t> jpeg = testsupport::readFileBytes(shot);
    ASSERT_GE(jpeg.size(), 2u);
    // A JPEG file begins with the bytes FF D8, so this shows that an encoded picture was written,
    // not just an empty file.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_FALSE(g.bFullScreen);
    // The service object outlives its device here. TearDown() destroys it later, so its destructor
    // has to cope with a null device.
    EXPECT_EQ(g.dxDevice, nullptr);
    EXPECT_EQ(ErrorManager::displaySteps.leaveFullScreen, nullptr);
    // Cleared because TearDown() destroys the service, which would leave the engine with a
    // dangling pointer.
    e.engine.pQelGraphics = nullptr;
}

}  // namespace
