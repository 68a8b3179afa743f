// The application object against the engine's real services: the settings it applies, the user data it
// writes, and the start-up that pushes the screens of the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelGraphics.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/intro/ContextIntro.h"
#include "frontend/loading/ContextSplash.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/widgets/GUIthemeMinimal.h"
#include "frontend/widgets/GUIthemeStandard.h"
#include "platform/AudioSystem.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::FrontEnd;

class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        fe.addStartPictures();
        audio = std::make_unique<QelAudio>();
        fe.qel().pQelAudio = audio.get();
    }
    void TearDown() override {
        // The registry is shared by the whole program, so screens added by one test would still be
        // there in the next. The audio object is detached from the engine before it is destroyed,
        // and both happen before the front end stops.
        ScreenRegistry::clear();
        fe.qel().pQelAudio = nullptr;
        audio.reset();
        fe.stop();
    }
    GameConfiguration& config() { return fe.global->gameConfiguration; }
    float classVolume(platform::AudioClass cls) { return audio->audioSystem().classVolume(cls); }

    FrontEnd fe;
    std::unique_ptr<QelAudio> audio;
};

TEST(VolumeLevel, MapsTheTwentyFiveStepsOntoTheAudioLayersRange) {
    // The level is volume * 10000 / 24 with the fraction dropped: 1 gives 416 rather than 417, and
    // 23 gives 9583. The end points 0 and 24 are met exactly.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 416}, {12, 5000}, {15, 6250}, {23, 9583}, {24, 10000}};
    for (auto [volume, level] : cases) EXPECT_EQ(Global::volumeLevel(volume), level) << volume;
}

TEST_F(GlobalTest, VolumesReachTheAudioLayerAndMuteSilencesEverything) {
    struct Case {
        int32_t sound, music;
        bool mute;
        float samples, streams;
    };
    // The expected factors are the levels divided by 10000: 15 becomes 6250 and then 0.625. The
    // muted case has volumes above zero, so its silence can come only from the mute setting. Music
    // has no column of its own because it follows the streams.
    const Case cases[] = {
        {24, 15, false, 1.0f, 0.625f},
        {1, 0, false, 0.0416f, 0.0f},
        {12, 24, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        config().soundVolume = c.sound;
        config().musicVolume = c.music;
        config().bMuteAudio = c.mute;
        fe.global->applySettings(-1, -1);
        EXPECT_FLOAT_EQ(classVolume(platform::AudioClass::Samples), c.samples) << c.sound;
        EXPECT_FLOAT_EQ(classVolume(platform::AudioClass::Streams), c.streams) << c.music;
        EXPECT_FLOAT_EQ(classVolume(platform::AudioClass::Music), c.streams) << c.music;
    }
}

TEST_F(GlobalTest, RatePeriodPresentationAndDetailFollowTheConfiguration) {
    const std::pair<int32_t, int32_t> rates[] = {{0, 11025}, {1, 22050}, {2, 44100}};
    for (auto [quality, rate] : rates) {
        config().soundQuality = quality;
        fe.global->applySettings(-1, -1);
        EXPECT_EQ(audio->frequency, rate) << quality;
    }

    config().maximumFps = 50;
    config().detail = 0;
    // A value the timer would not hold after a restart; without it the comparison below could pass
    // although nothing had been reset.
    fe.qel().frameTimer.previousTick = -5;
    fe.global->applySettings(-1, -1);
    // The period is the inverse of the rate: 1 / 50 gives 0.02 seconds.
    EXPECT_DOUBLE_EQ(fe.qel().frameTimer.period, 0.02);
    EXPECT_EQ(fe.qel().frameTimer.previousTick, fe.qel().frameTimer.currentTick) << "the timer restarts now";
    EXPECT_FALSE(fe.drawing.graphics->bHighDetail);
    // Loading would turn a 2 into 1, but here it is set directly on the object; applying it still
    // switches high detail on.
    config().detail = 2;
    fe.global->applySettings(-1, -1);
    EXPECT_TRUE(fe.drawing.graphics->bHighDetail);

    QelGraphics& graphics = *fe.drawing.graphics;
    const int32_t width = graphics.videoModeWidth;
    // Letterbox is inverted so that applying it is a real change. The two settings after it repeat
    // what the graphics object already has, so they ask for no new video mode while the width is
    // being checked.
    config().bLetterbox = !graphics.bAllowLetterbox;
    config().bVSync = graphics.bUseVSync;
    config().bFullScreen = graphics.bFullScreen;
    config().bBilinearFilter = true;
    fe.global->applySettings(-1, -1);
    EXPECT_EQ(graphics.videoModeWidth, width) << "a negative size keeps the mode";
    EXPECT_EQ(graphics.bAllowLetterbox, config().bLetterbox != 0);
    EXPECT_TRUE(graphics.bBilinearFilter);
    fe.global->applySettings(1024, 768);
    EXPECT_EQ(graphics.videoModeWidth, 1024);
    EXPECT_EQ(graphics.videoModeHeight, 768);
}

TEST_F(GlobalTest, SavingLogsAndWritesProfilesConfigurationAndSettings) {
    fe.global->profileManager.addProfile(u"Ada");
    fe.global->saveUserData();
    const std::string folder = fe.drawing.e.dir.path() + "/Vantorel studios/Vivadevi/1.47/";
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.pro"));
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.hst"));
    std::vector<std::string> lines = fe.drawing.e.logTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Global::saveUserData(): Saving."), lines.end());
}

// A save that fails (here a folder stands where the profile file goes) is told to the player in a message
// box naming the folder and the reason, once in a run however often saving fails again.
TEST_F(GlobalTest, AFailedSaveIsToldOnceInAMessageBox) {
    const std::string folder = fe.drawing.e.dir.path() + "/Vantorel studios/Vivadevi/1.47/";
    // The folder is given a child so that it is not empty. A file cannot be renamed onto a
    // directory, so the last step of writing the profiles fails, which is why the message is
    // searched for the word rename.
    std::filesystem::create_directories(folder + "Vivadevi.pro/blocked");
    ASSERT_TRUE(fe.global->pContextManager);
    // Walks the stack anew on each call, so the count after the second save includes a box that
    // the save might have added.
    auto boxes = [&] {
        std::vector<ContextMessageBox*> found;
        for (BasicLink* node = fe.global->pContextManager->firstChild; node; node = node->next)
            if (auto* box = dynamic_cast<ContextMessageBox*>(node)) found.push_back(box);
        return found;
    };
    fe.global->saveUserData();
    ASSERT_EQ(boxes().size(), 1u);
    const std::string message = wstringToUtf8(boxes()[0]->message);
    EXPECT_NE(message.find(folder), std::string::npos) << message;
    EXPECT_NE(message.find("rename"), std::string::npos) << message;
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.hst")) << "the other files are still written";
    // The blocking folder is still there, so this save fails as well; the count must stay at one.
    fe.global->saveUserData();
    EXPECT_EQ(boxes().size(), 1u);
}

// A screen made by the registry, which notes the order of the pushes.
std::vector<std::string>* pushes = nullptr;

// Each construction is noted through the global pointer, so pushes must point at a living vector
// before the registry makes such a screen.
class NamedScreen : public Context {
public:
    explicit NamedScreen(std::string name) { pushes->push_back(std::move(name)); }
};

// The screens on the stack from the bottom, by kind.
std::vector<std::string> stackKinds(ContextManager& stack) {
    std::vector<std::string> kinds;
    for (BasicLink* node = stack.firstChild; node; node = node->next) {
        if (dynamic_cast<ContextIntro*>(node))
            kinds.push_back("intro");
        else if (dynamic_cast<ContextSplash*>(node))
            kinds.push_back("splash");
        else
            kinds.push_back("other");
    }
    return kinds;
}

TEST_F(GlobalTest, AfterLoadingTheFirstScreensThenIntroSplashAndAfterACrashTheReportAreStacked) {
    std::vector<std::string> order;
    pushes = &order;
    // Registered before the first start although no crash file exists yet, so the empty order
    // after it shows that being registered is not enough for the report to be pushed.
    ScreenRegistry::add(kScreenErrorReport, [] { return static_cast<Context*>(new NamedScreen("report")); });

    fe.global->initPostLoader();
    EXPECT_EQ(fe.global->firstContextCalls, 1);
    EXPECT_NE(fe.global->pLogoLayer, nullptr);
    EXPECT_NE(fe.global->pIntroBackdrop, nullptr);
    ASSERT_NE(fe.global->pThemeStandard, nullptr);
    ASSERT_NE(fe.global->pThemeMinimal, nullptr);
    EXPECT_EQ(fe.global->pThemeStandard->pFont, fe.global->pFontSmall);
    EXPECT_EQ(stackKinds(fe.stack()), (std::vector<std::string>{"intro", "splash"}));
    EXPECT_TRUE(order.empty());

    // Only one of the two crash files is enough.
    testsupport::writeFileBytes(wstringToUtf8(getCrashMiniDumpPath()), {1, 2, 3});
    // Removes the screens of the first start, so the stack seen after the second holds only what
    // that one pushed.
    fe.stack().destroyChildren();
    fe.global->initPostLoader();
    EXPECT_EQ(stackKinds(fe.stack()), (std::vector<std::string>{"intro", "splash", "other"}));
    EXPECT_EQ(order, (std::vector<std::string>{"report"}));
    std::vector<std::string> lines = fe.drawing.e.logTexts();
    // Only the beginning of the line is compared, because the time behind it differs from run to
    // run.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Global::initPostLoader(): Global initialization complete at t=", 0) == 0;
    }));
    fe.stack().destroyChildren();
    // The vector lives in this function, so the pointer must not keep its address after the test
    // ends.
    pushes = nullptr;
}

TEST_F(GlobalTest, TheRegistryCreatesByNameAndLeavesOutWhatNoLayerRegistered) {
    // Relies on TearDown emptying the registry, since another test of this fixture adds the same
    // screen.
    EXPECT_FALSE(ScreenRegistry::has(kScreenErrorReport));
    fe.global->initPostLoader();
    EXPECT_EQ(fe.stack().countChildren(), 2) << "intro and splash, no report";
    fe.stack().destroyChildren();
    ScreenRegistry::add(u"Plain", [] { return new Context(); });
    // create hands back a new object that is not on the stack, so the test has to own and delete
    // it.
    std::unique_ptr<Context> made(ScreenRegistry::create(u"Plain"));
    EXPECT_NE(made, nullptr);
}

// Without the audio service, whose threads a forked child would wait for at its exit.
TEST(ScreenRegistry, AskingForAScreenNoLayerRegisteredIsAnAssertion) {
    LoggedEngine e;
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // The assertion ends its process, so the call is made in a child and judged by exit code 255.
    // The test itself goes on and finds the assertion's text in the log of the engine created
    // above.
    EXPECT_EQ(testsupport::runInChild([] { ScreenRegistry::create(u"Missing"); }), 255);
    bool named = false;
    for (const std::string& line : e.logTexts()) named |= line.find("ScreenRegistry::create") != std::string::npos;
    EXPECT_TRUE(named) << "the assertion names where the screen was asked for";
}

}  // namespace
