// The bear and its speech bubble, headless: the blinking face, the waving hand and the bubble's panel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/maths/Random.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/Renderable.h"
#include "game/PlayFieldFixture.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"

namespace {

// Supplies the pictures that Bear and SpeechBubble look up by name. They have to be registered
// before either object is built, so the tests create theirs in the body and not as members.
class BearTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        sheets->add("bear", 64, 64, {0xFF806040u, 0xFF000000u, 0xFFFFFFFFu});
        Texture* hand = sheets->add("bearHand", 16, 48, {0xFF806040u});
        // The bendable hand, made from the hand picture as the loader makes it.
        auto* bend = new ArcQuad();
        bend->vertical = true;
        bend->setFromQuad(resources.find<Quad>(true, u"bearHand:0"));
        // The number of segments is set before setupSegments, which prepares the strip from it.
        bend->segments = 8;
        bend->setupSegments();
        hand->skins.push_back(bend);
        resources.addResource(bend, u"bearHand:bend");
        sheets->add("speechBubble", 128, 96, {0xFFFFFFFFu});
    }

    // Gives the registered skin itself, so the tests can tell which picture is shown by comparing
    // pointers.
    Skin* frame(const char16_t* name) { return resources.find<Skin>(true, name); }
};

TEST_F(BearTest, TheFaceBlinksAtRandomMomentsForATenthOfASecond) {
    sharedRandom.setSeed(12345);
    // A second generator with the same seed foretells the bear's first draw, so the shared one
    // must be seeded before the bear is built. A draw of 32768 would give 0.2 + 1.8 * 0.5 = 1.1
    // seconds. The sum is made in float and widened afterwards, to match the stored value exactly.
    Random expected(12345);
    const double firstBlink = double(0.2f + 1.8f * (float(expected.next()) / 65536.0f));
    auto bear = std::make_unique<Bear>();
    EXPECT_EQ(bear->face->pSkin, frame(u"bear:1")) << "eyes open at once";
    EXPECT_EQ(bear->state, Bear::kEyesOpen);
    EXPECT_EQ(bear->stateGoto, Bear::kEyesShut);
    EXPECT_DOUBLE_EQ(bear->stateLeft, firstBlink);
    EXPECT_GE(firstBlink, 0.2);
    EXPECT_LT(firstBlink, 2.0);
    bear->tick(firstBlink - 0.01, firstBlink - 0.01);
    EXPECT_EQ(bear->face->pSkin, frame(u"bear:1"));
    bear->tick(firstBlink + 0.01, 0.02);
    EXPECT_EQ(bear->face->pSkin, frame(u"bear:2")) << "blinking";
    bear->tick(firstBlink + 0.06, 0.05);
    EXPECT_EQ(bear->face->pSkin, frame(u"bear:2"));
    // The eyes shut in the tick that passed firstBlink; the 0.05 and 0.06 seconds since then make
    // 0.11, just over the tenth.
    bear->tick(firstBlink + 0.12, 0.06);
    EXPECT_EQ(bear->face->pSkin, frame(u"bear:1")) << "open again after a tenth of a second";
    EXPECT_GE(bear->stateLeft, 0.2) << "and the next blink is due";
}

TEST_F(BearTest, TheHandWavesWithTheScreenClockAndTheChildrenDrawInOrder) {
    auto bear = std::make_unique<Bear>();
    auto* arc = dynamic_cast<ArcQuad*>(bear->hand->pSkin);
    ASSERT_NE(arc, nullptr);
    struct Case {
        double time;
        float bend;
    } cases[] = {{0, 0}, {0.39269908, 0.5f}, {1.17809724, -0.5f}, {1.5707963, 0}};
    // The cases fit 0.5 * sin(4 * time), a full wave in about 1.57 seconds. The step stays at 0.01
    // throughout, so the bend has to come from the clock and not from steps added up.
    for (const Case& c : cases) {
        bear->tick(c.time, 0.01);
        EXPECT_NEAR(arc->value, c.bend, 0.0001f) << c.time;
    }
    // Children draw in list order: the hand lies behind the body, and the face, at the body's own
    // position, covers it.
    EXPECT_EQ(bear->firstChild, bear->hand);
    auto* body = static_cast<Renderable*>(bear->hand->next);
    EXPECT_EQ(body->pSkin, frame(u"bear:0"));
    EXPECT_EQ(body->next, bear->face);
    EXPECT_EQ(bear->hand->position, Vector3(325, -185, 0));
    EXPECT_NEAR(bear->hand->rotation.z, 3.337942f, 1e-6f);
    EXPECT_EQ(body->position, Vector3(0, 60, 0));
    EXPECT_EQ(bear->face->position, body->position);
}

TEST_F(BearTest, ABubbleStretchesItsMiddleAndKeepsItsCorners) {
    auto bubble = std::make_unique<SpeechBubble>(600.0f, 320.0f);
    auto* panel = dynamic_cast<FrameQuad*>(bubble->pSkin);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(bubble->ownsSkin);
    EXPECT_EQ(panel->width, 600);
    EXPECT_EQ(panel->height, 320);
    // The first band's vertices: the four column edges at the top and below the top border.
    const Vertex* v = panel->vertexBuffer.vertices.get();
    // The left border is 20 wide and the right one 50; the 530 units between them take up the
    // stretching. Each column has two vertices, the upper one first, so a band takes eight and the
    // third starts at index 16.
    const float columns[] = {-300, -280, 250, 300};
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(v[2 * c].x, columns[c]) << c;
        EXPECT_EQ(v[2 * c].y, 160);
        EXPECT_EQ(v[2 * c + 1].y, 140);
    }
    // The last band ends on the bottom border, 40 units up from the bottom edge.
    EXPECT_EQ(v[16].y, -120);
    EXPECT_EQ(v[17].y, -160);
}

}  // namespace
