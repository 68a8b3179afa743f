// The on-screen message log: the lines it keeps (wrapped lines and coloured runs each count), the log line
// of every message, and the fade after the last message.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/AudioEngineFixture.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/widgets/MessageViewer.h"

namespace {

using frontendtest::FrontEnd;

// Runs the viewer on a clock the test sets by hand, so the fade can be checked at exact times.
class MessageViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        // The time source follows the member, so assigning to now moves the engine's time.
        clock = std::make_unique<TimeKeeper>(std::make_unique<SteppedTimeSource>(now));
        fe.qel().pTimeKeeper = clock.get();
    }
    void TearDown() override {
        // Detached first, so the engine does not hold the clock while it stops.
        fe.qel().pTimeKeeper = nullptr;
        fe.stop();
    }
    std::vector<std::u16string> lines(const MessageViewer& viewer) {
        return std::vector<std::u16string>(viewer.lines.begin(), viewer.lines.end());
    }

    FrontEnd fe;
    // Declared before the clock that reads it, and therefore destroyed after it.
    double now = 0;
    std::unique_ptr<TimeKeeper> clock;
};

TEST_F(MessageViewerTest, KeepsTheNineNewestLinesAndAWrappedMessagePushesOutOneLinePerLine) {
    MessageViewer viewer;
    EXPECT_EQ(viewer.maxLines, 9u);
    EXPECT_EQ(viewer.wrapWidth, 790);
    EXPECT_EQ(viewer.font, fe.global->pFontMedium);
    EXPECT_FLOAT_EQ(viewer.lineSpacing, -float(fe.global->pFontMedium->fontHeight));
    for (int i = 1; i <= 10; ++i) viewer.addMessage(format(u"line %d", i));
    std::vector<std::u16string> expected;
    for (int i = 2; i <= 10; ++i) expected.push_back(format(u"line %d", i));
    EXPECT_EQ(lines(viewer), expected) << "the tenth pushes the first out";

    // Glyphs of the fixture's medium font are 8 units wide: "aaaa bbbb cccc" wraps into three lines at 40.
    viewer.wrapWidth = 40;
    viewer.addMessage(u"aaaa bbbb cccc");
    std::vector<std::u16string> kept = lines(viewer);
    EXPECT_EQ(kept.size(), 9u);
    EXPECT_EQ(kept.front(), u"line 5");
    EXPECT_EQ(std::vector<std::u16string>(kept.end() - 3, kept.end()),
              (std::vector<std::u16string>{u"aaaa", u"bbbb", u"cccc"}));

    // A line with a colour change becomes one entry per coloured run.
    viewer.wrapWidth = 790;
    // The colour mark splits the text and is not kept in either run.
    viewer.addMessage(u"ok \x1E{FF0000}red");
    kept = lines(viewer);
    EXPECT_EQ(std::vector<std::u16string>(kept.end() - 2, kept.end()), (std::vector<std::u16string>{u"ok ", u"red"}));

    // The log gets the message once and unwrapped, although the viewer kept it as three lines.
    std::vector<std::string> log = fe.drawing.e.logTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "MessageViewer::addMessage(): > aaaa bbbb cccc"), log.end());
}

TEST_F(MessageViewerTest, WithAShowTimeTheLinesFadeDuringItsLastSecondAndStayGoneUntilTheNextMessage) {
    MessageViewer viewer;
    viewer.tick(0, 0);
    EXPECT_EQ(viewer.opacity, 1) << "no show time: always shown";
    viewer.showTime = 5;
    now = 10;
    viewer.addMessage(u"hello");
    // The message came at 10 and is gone at 15. During the last second the opacity equals the time
    // left: at 14.5 it is 15 - 14.5 = 0.5.
    const std::pair<double, float> steps[] = {{10, 1}, {14, 1}, {14.5, 0.5f}, {15, 0}, {30, 0}};
    for (auto [at, opacity] : steps) {
        now = at;
        // The arguments stay 0 throughout, so the fade must take its time from the engine's clock.
        viewer.tick(0, 0);
        EXPECT_NEAR(viewer.opacity, opacity, 1e-6) << at;
    }
    // Added at 30, long after the fade, it starts a new show time and brings the opacity back to
    // 1.
    viewer.addMessage(u"again");
    viewer.tick(0, 0);
    EXPECT_EQ(viewer.opacity, 1);
}

}  // namespace
