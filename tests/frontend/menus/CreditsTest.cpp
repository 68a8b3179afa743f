// The credits: the lines' fade at both edges, the two columns and their swap for right-to-left reading,
// the order and start of the lines, the scroll on the scroller's own clock, and the screen's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/core/SystemUtils.h"
#include "engine/media/Camera.h"
#include "frontend/MenuFixture.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextCredits.h"
#include "frontend/menus/CreditsScroller.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::MenuTest;

// The third argument is the lower edge, since y grows upwards. Below the top edge a line fades
// over 50 units: at 215 it is 25 below 240, and 25 / 50 of 255 is 127.5, cut to 127. Above the
// bottom, the lowest 40 units stay empty and the next 60 fade in: at -170 the line is 30 into that
// band, again 127.
TEST(CreditsFade, LinesFadeInAboveTheBottomAndOutBelowTheTop) {
    struct Case {
        float y;
        int32_t alpha;
    };
    // A view from -240 to 240.
    const Case cases[] = {{240, 0},     {250, 0},      {215, 127}, {190, 255}, {0, 255}, {-140, 255},
                          {-170, 127},  {-200, 0},     {-230, 0},  {-260, 0},  {189.9f, 255}};
    for (const Case& c : cases) EXPECT_EQ(CreditsScroller::alphaAt(c.y, 240, -240), c.alpha) << c.y;
}

class CreditsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
    }
    void TearDown() override {
        // The direction is static and outlives the fixture, so a test that ends with -1 would
        // mirror the layout of the tests after it.
        ContextMenu::xDirection = 1.0f;
        MenuTest::TearDown();
    }
    // Follows the child links, so the result is in the order the lines were added. The cast is
    // unchecked and holds only while the content root has nothing but labels as children.
    static std::vector<TextLabel*> lines(const CreditsScroller& scroller) {
        std::vector<TextLabel*> result;
        for (BasicLink* node = scroller.contentRoot->firstChild; node; node = node->next)
            result.push_back(static_cast<TextLabel*>(node));
        return result;
    }
    // Measures with the medium font, the one the expected column position is worked out from; the
    // height is not used.
    float width(const std::u16string& text) {
        float w = 0, h = 0;
        fe.global->pFontMedium->getTextSize(w, h, false, nullptr, 0, text);
        return w;
    }
};

TEST_F(CreditsTest, TwoColumnsMeetInTheMiddleSwapForRightToLeftAndSingleLinesStayCentred) {
    for (float direction : {1.0f, -1.0f}) {
        ContextMenu::xDirection = direction;
        CreditsScroller scroller;
        // The first argument is an offset from the insert height: 5 puts this line at -235, while
        // the two lines after it stay at -240.
        scroller.addText(5, UColor(0xFF000000u), u"Left", u"Right");
        scroller.addText(0, UColor(0xFF000000u), u"Alone", u"");
        scroller.addText(0, UColor(0xFF000000u), u"", u"");
        const std::vector<TextLabel*> made = lines(scroller);
        ASSERT_EQ(made.size(), 3u);
        const std::u16string first = direction > 0 ? u"Left" : u"Right";
        const std::u16string second = direction > 0 ? u"Right" : u"Left";
        EXPECT_EQ(made[0]->text, first + u"      " + second);
        EXPECT_EQ(made[0]->textFlags, 2);
        // The gap is six spaces wide. The label starts left of the middle by its first column and
        // three of them, so x = 0 falls in the centre of the gap however long the texts are.
        EXPECT_FLOAT_EQ(made[0]->position.x, -width(first + u"   "));
        EXPECT_FLOAT_EQ(made[0]->position.y, -240 + 5);
        EXPECT_EQ(made[1]->text, u"Alone");
        EXPECT_EQ(made[1]->textFlags, 4);
        EXPECT_FLOAT_EQ(made[1]->position.x, 0);
        // An empty pair still makes a label, which is how a blank line keeps its place in the
        // list.
        EXPECT_EQ(made[2]->text, u"");
        // The caller has to move the insert height between lines; otherwise they all land on the
        // same spot.
        EXPECT_FLOAT_EQ(scroller.insertY, -240) << "addText leaves the insert height";
    }
}

TEST_F(CreditsTest, TheCreditsStartWithTheTitleAtTheBottomEdgeAndRunInTheirOrder) {
    CreditsScroller scroller;
    scroller.addCredits();
    const std::vector<TextLabel*> made = lines(scroller);
    // Title, copyright, blank, five pairs, three translators, the libraries' first line and 35 more.
    ASSERT_EQ(made.size(), 47u);
    EXPECT_EQ(made[0]->text, fe.language.getText(TextId::RIMO));
    EXPECT_FLOAT_EQ(made[0]->position.y, -240);
    EXPECT_EQ(made[0]->color.value, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(made[1]->position.y, -240 - 1.15f * 20);
    EXPECT_EQ(made[1]->text, fe.language.getText(TextId::COPYRIGHT));
    EXPECT_EQ(made[1]->color.value, 0xFF000000u);
    EXPECT_FLOAT_EQ(made[2]->position.y, -240 - 1.15f * 20 - 1.15f * 14);
    // Only part of the text is looked for, because a line may join two columns with spaces between
    // them.
    EXPECT_NE(made[3]->text.find(fe.language.getText(TextId::CREDITS1B)), std::u16string::npos);
    EXPECT_NE(made[10]->text.find(fe.language.getText(TextId::CREDITS8B)), std::u16string::npos);
    EXPECT_NE(made[11]->text.find(fe.language.getText(TextId::CREDITS10A)), std::u16string::npos);
    EXPECT_NE(made[46]->text.find(fe.language.getText(TextId::CREDITS45B)), std::u16string::npos);
    // Strictly falling heights mean that no two lines overlap and that earlier lines reach the
    // view first.
    for (size_t i = 1; i < made.size(); ++i) EXPECT_LT(made[i]->position.y, made[i - 1]->position.y) << i;
}

TEST_F(CreditsTest, LinesRiseOnTheScrollersOwnClockAndGoOnceTheyLeaveTheTop) {
    // Made with new because the screen is marked to be deleted when it closes; the test never
    // deletes it.
    auto* screen = new ContextCredits();
    EXPECT_DOUBLE_EQ(screen->duration, 66.0);
    EXPECT_TRUE(screen->skipKeyCloses);
    EXPECT_TRUE(screen->deleteWhenClosed);
    ASSERT_NE(screen->preHook, nullptr);
    auto* version = static_cast<TextLabel*>(screen->firstChild);
    EXPECT_EQ(version->text, getVersionString() + u" 1x");
    EXPECT_FLOAT_EQ(version->position.x, 396);
    EXPECT_FLOAT_EQ(version->position.y, -238);
    EXPECT_EQ(version->textFlags, 0x28);
    fe.stack().push(screen);
    frame();
    TextLabel* title = lines(*screen->scroller).front();
    const float start = title->position.y;
    frames(60);
    // Sixty frames are one second. The tolerance of half a unit is the distance covered in one
    // frame.
    EXPECT_NEAR(title->position.y - start, 30, 0.5f) << "30 units a second";
    screen->scroller->timeScale = 0;
    frames(10);
    EXPECT_NEAR(title->position.y - start, 30, 0.5f) << "a stopped clock stops the lines";
    screen->scroller->timeScale = 1;

    // A line rising past the top is hidden, and goes once it stands more than 64 units above it.
    const float top = screen->scroller->camera->getViewRect(0).top;
    // The clock runs again, so a frame adds half a unit: 63 becomes 63.5, short of the limit of
    // 64, while 64 becomes 64.5 and passes it.
    title->position.y = top + 63;
    frame();
    EXPECT_TRUE(title->hidden);
    EXPECT_FALSE(title->dead);
    title->position.y = top + 64;
    frame();
    EXPECT_TRUE(title->dead);
    // A dead line leaves the list on a later frame, which takes the 47 lines to 46. The title
    // pointer must not be used after this.
    frame();
    EXPECT_EQ(lines(*screen->scroller).size(), 46u);

    // After 66 seconds the screen closes, lines or not.
    screen->time = 65.99;
    // One frame adds 1/60 to 65.99, which passes the 66 seconds; the second frame gives the stack
    // time to take the screen off.
    frame();
    frame();
    // The screen may already be deleted here, so its pointer is only compared and never followed.
    EXPECT_TRUE(fe.stack().getTop() == nullptr || fe.stack().getTop() != screen);
}

}  // namespace
