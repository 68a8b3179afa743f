#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/media/Context.h"
#include "engine/media/Quad.h"
#include "game/PlayFieldFixture.h"
#include "game/level/DepthManager.h"
#include "game/level/DepthSortedRenderable.h"

namespace {

// A depth-sorted object that notes its name when drawn.
class Noted : public DepthSortedRenderable {
public:
    Noted(std::string name, float d, std::vector<std::string>& drawn) : name(std::move(name)), drawn(drawn) {
        depth = d;
    }
    void renderDepthSorted() override { drawn.push_back(name); }
    std::string name;
    std::vector<std::string>& drawn;
};

class DepthManagerTest : public testing::Test {
protected:
    std::vector<std::string> drawOrder() {
        drawn.clear();
        level.manager->render();
        return drawn;
    }

    Qel engine;
    fieldtest::StandInLevel level;
    std::vector<std::string> drawn;
};

using Names = std::vector<std::string>;

TEST_F(DepthManagerTest, DrawsDeepestFirstAndKeepsRegistrationOrderForEqualDepths) {
    Noted a("a", 5, drawn), b("b", 9, drawn), c("c", 5, drawn), d("d", 1, drawn), e("e", 9, drawn);
    EXPECT_EQ(a.depthManager, level.manager.get());
    EXPECT_EQ(drawOrder(), (Names{"a", "b", "c", "d", "e"})) << "registration order until the first tick";
    level.manager->tick(0, 0.02);
    EXPECT_EQ(drawOrder(), (Names{"b", "e", "a", "c", "d"}));
    // A rise in depth moves an object forward from the next tick on.
    d.depth = 7;
    EXPECT_EQ(drawOrder(), (Names{"b", "e", "a", "c", "d"}));
    level.manager->tick(0, 0.02);
    EXPECT_EQ(drawOrder(), (Names{"b", "e", "d", "a", "c"}));
}

TEST_F(DepthManagerTest, DestroyedObjectsLeaveTheListAndTheOthersKeepTheirOrder) {
    Noted a("a", 3, drawn), c("c", 1, drawn);
    {
        Noted b("b", 2, drawn);
        level.manager->tick(0, 0.02);
        EXPECT_EQ(drawOrder(), (Names{"a", "b", "c"}));
    }
    EXPECT_EQ(drawOrder(), (Names{"a", "c"}));
    EXPECT_EQ(level.manager->depthList.size(), 2u);
}

TEST_F(DepthManagerTest, ObjectsOutlivingTheirManagerForgetIt) {
    auto late = std::make_unique<Noted>("late", 1, drawn);
    level.manager.reset();
    EXPECT_EQ(late->depthManager, nullptr);
    late.reset();  // must not reach the destroyed manager (the sanitizer would see it)
}

TEST_F(DepthManagerTest, WithoutALevelInPlayAnObjectRegistersNowhere) {
    PlayLevel::setCurrent(nullptr);
    Noted loose("loose", 1, drawn);
    EXPECT_EQ(loose.depthManager, nullptr);
    EXPECT_TRUE(level.manager->depthList.empty());
    PlayLevel::setCurrent(&level);
}

TEST(DepthManagerFatalTest, RemovingAnObjectNotListedIsFatal) {
    std::string output;
    const int status = filetest::runFatal(
        [] {
            Qel engine;
            DepthManager manager;
            PlayLevel::setCurrent(nullptr);
            DepthSortedRenderable stranger;
            manager.removeDepth(&stranger);
        },
        output);
    EXPECT_EQ(status, 255);
    EXPECT_NE(output.find("Request to remove depth not present in list."), std::string::npos) << output;
    EXPECT_NE(output.find("DepthManager::removeDepth"), std::string::npos) << output;
}

// Play rules read whether an object was on screen in the last drawing: the drawing pass works that out
// whether or not the device shows anything (here a recording device stands in).
class DepthCullingTest : public fieldtest::PlayFieldTest {
protected:
    fieldtest::StandInLevel level;
};

TEST_F(DepthCullingTest, TheManagersDrawingCullsItsObjects) {
    Quad square;
    square.setSize(20, 20);
    DepthSortedRenderable onScreen, offScreen;
    const Vector3 inside{100, 50, 0}, outside{900, 50, 0};
    onScreen.setup(&square, &inside, nullptr, nullptr, nullptr);
    offScreen.setup(&square, &outside, nullptr, nullptr, nullptr);
    // The opposite of what the culling must find.
    onScreen.visible = false;
    offScreen.visible = true;

    // The screen draws its children; the manager is one of them and draws its list.
    Context screen;
    screen.appendChild(level.manager.get());
    screen.render();
    screen.removeChild(level.manager.get());
    EXPECT_TRUE(onScreen.visible);
    EXPECT_FALSE(offScreen.visible);
}

}  // namespace
