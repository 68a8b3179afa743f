// The tutorial's pointing balloon, headless: where box and arrow go for a point, the box growing with the
// text, and nothing drawn while the text is empty.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/UColor.h"
#include "engine/media/FrameQuad.h"
#include "game/PlayFieldFixture.h"
#include "game/level/SpeechArrow.h"

namespace {

class SpeechArrowTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        sheets->add("speechArrow", 32, 24, {0xFFFFFFFFu, 0xFFFFFFFFu});
        balloon = std::make_unique<SpeechArrow>();
    }
    void TearDown() override {
        balloon.reset();
        PlayFieldTest::TearDown();
    }

    std::unique_ptr<SpeechArrow> balloon;
};

TEST_F(SpeechArrowTest, TheBoxGoesAboveThePointUnlessItIsTooNearTheTop) {
    balloon->setText(u"Click!");
    const float boxHeight = balloon->pSkin->height;
    struct Case {
        float y;
        bool flipped;
    } cases[] = {{-200, false}, {176, false}, {176.5f, true}, {230, true}};
    for (const Case& c : cases) {
        balloon->pointAt(40, c.y, 0);
        EXPECT_EQ(balloon->arrow.position, Vector3(40, c.y, 0)) << c.y;
        EXPECT_EQ(balloon->arrow.scale.y, c.flipped ? -1 : 1) << c.y;
        // The arrow frame is 24 high; box and arrow overlap by 4.
        const float boxY = c.flipped ? c.y - (24 + boxHeight - 4) : c.y + 24 - 4;
        EXPECT_EQ(balloon->position, Vector3(40, boxY, 0)) << c.y;
    }
}

TEST_F(SpeechArrowTest, TheBoxStaysWithinTheScreenEdgesWhileTheArrowStaysOnThePoint) {
    // The fixture has no font: the box is given the size a long tip's text would have.
    auto* box = static_cast<FrameQuad*>(balloon->pSkin);
    struct Case {
        float x, y, boxWidth;
        float boxX;  // where the box's centre goes
    } cases[] = {
        {0, -100, 300, 0},        // room on both sides: centred on the point
        {390, -100, 300, 246},    // near the right edge: the box ends 4 inside it
        {390, 200, 300, 246},     // the same with the box hanging below the point
        {-380, -100, 300, -246},  // near the left edge
        {500, -100, 300, 246},    // a point off screen still leaves the box on it
        {390, -100, 820, 0},      // wider than the screen: centred on it
    };
    for (const Case& c : cases) {
        balloon->setText(u"Left-click to throw here!");
        box->setSize(c.boxWidth, 36);
        balloon->pointAt(c.x, c.y, 0);
        EXPECT_EQ(balloon->arrow.position, Vector3(c.x, c.y, 0)) << c.x;
        EXPECT_FLOAT_EQ(balloon->position.x, c.boxX) << c.x << " " << c.boxWidth;
        if (c.boxWidth < 792) {
            EXPECT_GE(balloon->position.x - c.boxWidth / 2, -396) << c.x;
            EXPECT_LE(balloon->position.x + c.boxWidth / 2, 396) << c.x;
        }
    }
}

TEST_F(SpeechArrowTest, TheBoxFramesItsTextAndRestsOnItsPosition) {
    auto* box = dynamic_cast<FrameQuad*>(balloon->pSkin);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->margins.left, 10);
    EXPECT_EQ(balloon->color.value, 0xFFFFECBFu);
    EXPECT_EQ(balloon->arrow.color.value, 0xFFFFECBFu);
    EXPECT_EQ(balloon->color.scaleRGB(0.5f).value, 0xFF7F765Fu) << "the text colour";
    balloon->setText(u"");
    EXPECT_EQ(box->width, 16) << "16 units around an empty text";
    EXPECT_EQ(box->origin, Vector3(0, -box->height / 2, 0)) << "anchored at its bottom centre";
}

TEST_F(SpeechArrowTest, NothingIsDrawnWhileTheTextIsEmpty) {
    balloon->pointAt(0, 0, 0);
    const auto before = qel->statRenderablesVisited;
    balloon->render();
    EXPECT_EQ(qel->statRenderablesVisited, before) << "neither box nor arrow";
    balloon->setText(u"x");
    balloon->pointAt(0, 0, 0);
    balloon->render();
    EXPECT_EQ(qel->statRenderablesVisited, before + 2) << "the box and the arrow";
}

}  // namespace
