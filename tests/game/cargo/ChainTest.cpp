// The claw: its launch speed to the screen's edge, the trip out and back, what it grabs from the slots
// (wrong items and bonuses, one per trip, never from hidden or correctly filled slots), what happens at
// home, and the swing with the mouse.
#include <cmath>

#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "game/CargoFixture.h"

namespace {

using cargotest::CargoTest;
using cargotest::heardOf;

// Holds raw pointers to the launcher and its claw, both owned by the level screen that the base
// fixture sets up. The claw has no tick of its own here: it moves only when a launcher frame runs,
// and it catches items only when a slot ticks.
class ChainTest : public CargoTest {
protected:
    void SetUp() override {
        CargoTest::SetUp();
        launcher = screen->launcher;
        claw = launcher->pChain.get();
        launcher->gotoState(Launcher::STATE_READY, 0);
    }
    // The distance from the launcher to the screen's edge along the direction to the world point.
    float edgeDistance(const Vector3& towards) const {
        // The ray starts at the launcher's centre, not at the claw's head, so the result includes
        // the 45 units the claw already stands out at rest.
        const Vector3& from = launcher->position;
        const ViewRect view = screen->worldLayer->camera->getViewRect(0);
        const float a = std::atan2(towards.y - from.y, towards.x - from.x);
        return vec3Distance(from, Global::rayToRectEdge(from.x, from.y, from.z, a, view.left, view.top, view.right,
                                                        view.bottom));
    }
    // Frames of the launcher (which ticks the claw) and the slots until the claw is home; the time taken.
    double untilHome(Train* t = nullptr, double dt = 0.01) {
        // Slots tick before the launcher in each step, so a catch is made at the claw's present
        // place before it moves on. The five-second cap ends the loop if the claw never returns.
        // Nothing is asserted here, so callers check the outcome themselves.
        double elapsed = 0;
        while (claw->state == Chain::STATE_OUT && elapsed < 5) {
            if (t)
                for (CargoSlot* slot : slotsOf(*t)) slot->tick(clock, dt);
            launcherFrame(GameController::ACTION_NONE, dt);
            elapsed += dt;
        }
        return elapsed;
    }

    Launcher* launcher = nullptr;
    Chain* claw = nullptr;
};

TEST_F(ChainTest, TheClawShootsToTheScreensEdgeAndFallsBack) {
    const Vector3 target{300, 100, 0};
    pointAt(target);
    launcherFrame(GameController::ACTION_NONE);
    EXPECT_EQ(claw->state, Chain::STATE_REST);
    EXPECT_NEAR(vec3Distance(claw->position, launcher->position), 45, 1e-3f) << "at rest in front of the bow";
    // A frame of zero length fires the claw without moving it, so the checks below see the
    // untouched launch values.
    launcherFrame(GameController::ACTION_CLAW, 0);
    ASSERT_EQ(claw->state, Chain::STATE_OUT);
    const float edge = edgeDistance(target);
    EXPECT_NEAR(claw->targetDistance, edge, 1e-3f);
    // This is v² = 2·a·d with a pull of 2000 over the distance still to go, edge - 45: the speed
    // that runs out just at the edge. An edge 405 units away would give sqrt(4000 · 360) = 1200.
    const float v = std::sqrt(4000 * (edge - 45));
    EXPECT_NEAR(claw->body.velocity.x, v, 1e-2f);
    // The body moves along the claw's own line, not in world axes: x is the distance travelled
    // beyond the rest point. The pull is therefore plain -2000 on x although the target lies at a
    // slant, and 45 is added below to compare with the edge.
    EXPECT_EQ(claw->body.force.x, -2000);
    claw->launch(-300, 100, 0);
    EXPECT_NEAR(claw->body.velocity.x, v, 1e-2f) << "firing while out does nothing";

    float furthest = 0;
    double elapsed = 0;
    while (claw->state == Chain::STATE_OUT && elapsed < 5) {
        launcherFrame(GameController::ACTION_NONE, 0.01);
        elapsed += 0.01;
        furthest = std::max(furthest, claw->body.position.x);
    }
    EXPECT_NEAR(furthest + 45, edge, 10.0f) << "it turns at the edge";
    // Slowing from v to zero takes v / 2000 seconds and falling back takes as long again. The
    // tolerance is three steps of the loop.
    EXPECT_NEAR(elapsed, 2 * v / 2000, 0.03);
    EXPECT_EQ(claw->body.force.x, 0) << "the pull ends at home";
    const size_t clicks = heardOf(u"chainClick").size();
    EXPECT_NEAR(double(clicks), elapsed * 10, 2.0) << "ten clicks a second";
}

// With the edge closer than 45 units, edge - 45 is negative and no launch speed exists for it, so
// the claw must refuse to leave. The target distance is still updated, which shows the shot was
// worked out and then turned down.
TEST_F(ChainTest, AnEdgeNearerThanTheRestDistanceLeavesTheClawAtRest) {
    screen->level->launchPoints = {{380, 0, 0}};
    // Starting from -1 makes the step land on index 0, the only point in the new list.
    launcher->launchPointIndex = -1;
    launcher->nextLaunchPoint();
    pointAt({600, 0, 0});
    launcherFrame(GameController::ACTION_CLAW);
    EXPECT_LT(claw->targetDistance, 45);
    EXPECT_EQ(claw->state, Chain::STATE_REST);
}

TEST_F(ChainTest, TheClawTakesOneWrongItemHomeWhereItBecomesTheLoadedItem) {
    Train& t = train(500, {{0, 5, 0}});
    std::vector<CargoSlot*> slots = slotsOf(t);
    slots[0]->fill(false);                         // correctly filled: passed over
    slots[1]->setItem(Cargo::createByType(CargoKind::kRed));     // wrong: taken
    slots[2]->setItem(Cargo::createByType(CargoKind::kYellow));  // wrong too, but only one per trip
    // This frame fills the queue, so there is a loaded item for the returning one to displace.
    launcherFrame(GameController::ACTION_NONE);
    Cargo* loaded = launcher->getLoadedItem();
    Cargo* wrong = slots[1]->pItem;
    Cargo* other = slots[2]->pItem;
    // Aim along the train so the claw sweeps over all three slots.
    const Vector3 at = slots[1]->boundsCentre;
    pointAt(at);
    launcherFrame(GameController::ACTION_CLAW, 0);
    ASSERT_EQ(claw->state, Chain::STATE_OUT);
    bool grabbed = false;
    // The launcher frame is skipped once a slot has handed its item over, which leaves the claw as
    // it was at the moment of the catch. The limit of 500 steps of 0.005 is 2.5 seconds.
    for (int i = 0; i < 500 && claw->state == Chain::STATE_OUT && !grabbed; ++i) {
        for (CargoSlot* slot : slots) slot->tick(clock, 0.005);
        grabbed = claw->pItem != nullptr;
        if (!grabbed) launcherFrame(GameController::ACTION_NONE, 0.005);
    }
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(claw->pItem, wrong);
    EXPECT_EQ(slots[1]->pItem, nullptr);
    EXPECT_EQ(wrong->pSlot, nullptr);
    EXPECT_EQ(wrong->state, Cargo::kCarried);
    EXPECT_EQ(claw->body.force.x, -8000) << "a catch pulls four times as hard";
    EXPECT_NE(slots[0]->pItem, nullptr);
    untilHome(&t, 0.005);
    EXPECT_EQ(slots[2]->pItem, other) << "one item per trip";
    EXPECT_EQ(claw->pItem, nullptr);
    EXPECT_EQ(launcher->getLoadedItem(), wrong);
    EXPECT_EQ(wrong->state, Cargo::kQueued);
    EXPECT_EQ(launcher->queue.lastChild, loaded) << "the former loaded item is next, the former next one went";
    // A direction of -1 runs the reload the other way: the loaded item moves back to the waiting
    // place while the returned one comes in from the claw's side.
    EXPECT_EQ(launcher->reloadDirection, -1);
}

TEST_F(ChainTest, ABonusIsCollectedWhenTheClawBringsItHomeNotWhenItIsGrabbed) {
    Train& t = train(500, {{3}});
    CargoSlot* slot = slotsOf(t)[0];
    slot->setItem(Cargo::createByType(CargoKind::kStopBonus));
    pointAt(slot->boundsCentre);
    launcherFrame(GameController::ACTION_CLAW, 0);
    for (int i = 0; i < 500 && claw->state == Chain::STATE_OUT && !claw->pItem; ++i) {
        slot->tick(clock, 0.005);
        if (!claw->pItem) launcherFrame(GameController::ACTION_NONE, 0.005);
    }
    ASSERT_NE(claw->pItem, nullptr);
    EXPECT_EQ(screen->stopUntil, 0.0);
    EXPECT_TRUE(heardOf(u"railSqueak").empty());
    untilHome(&t, 0.005);
    // untilHome stops with the frame that brings the claw home, so the five seconds can be
    // compared with the screen's time exactly.
    EXPECT_EQ(screen->stopUntil, screen->time + 5.0);
    EXPECT_EQ(heardOf(u"railSqueak").size(), 1u);
    EXPECT_EQ(screen->bonusesCollected, 1);
    EXPECT_EQ(claw->pItem, nullptr) << "used up and deleted";
}

TEST_F(ChainTest, HiddenAndCorrectlyFilledSlotsOfferNothingAndACarriedItemGoesWithTheClaw) {
    Train& t = train(500, {{0, 5}});
    std::vector<CargoSlot*> slots = slotsOf(t);
    slots[0]->fill(false);
    slots[1]->setItem(Cargo::createByType(CargoKind::kRed));
    Cargo* wrong = slots[1]->pItem;
    pointAt(slots[1]->boundsCentre);
    launcherFrame(GameController::ACTION_CLAW, 0);
    ASSERT_EQ(claw->state, Chain::STATE_OUT);
    // The claw head held still right over a slot while the slot ticks.
    claw->body.velocity = Vector3();
    claw->body.force = Vector3();
    // Sets the head on the slot's centre, brings what depends on its position up to date, then
    // lets the slot offer its item. The zero step keeps the slot from moving away from under the
    // claw.
    auto holdOver = [&](CargoSlot* slot) {
        claw->position = slot->boundsCentre;
        claw->updateVisuals();
        slot->tick(clock, 0);
    };
    track->tunnelLambda = 0;  // every slot lies beyond the tunnel: hidden
    holdOver(slots[1]);
    EXPECT_TRUE(slots[1]->bHidden);
    EXPECT_EQ(claw->pItem, nullptr) << "nothing from a hidden slot";
    track->tunnelLambda = 1500;
    // The correctly filled slot must come before the wrong one: once the claw carries something it
    // refuses everything, and this check would pass for the wrong reason.
    holdOver(slots[0]);
    EXPECT_EQ(claw->pItem, nullptr) << "nothing from a correctly filled slot";
    holdOver(slots[1]);
    EXPECT_EQ(claw->pItem, wrong);
    EXPECT_FALSE(claw->tryGrab(slots[0]->pItem)) << "the claw holds one item";
    // The level screen goes with the claw still out carrying the item: the claw deletes it, nothing leaks.
}

TEST_F(ChainTest, WithTheMouseTheClawSwingsWithTheAimAndWithTouchItFliesStraight) {
    for (int32_t mode : {QelInput::MOUSE, QelInput::TOUCH}) {
        SCOPED_TRACE(mode);
        fe.input.inputMode = mode;
        // The first pass leaves the claw out, and a claw that is out ignores a launch, so it is
        // put back to rest for each mode.
        claw->gotoState(Chain::STATE_REST, 0);
        pointAt({0, 200, 0});
        launcherFrame(GameController::ACTION_CLAW, 0);
        const float launched = claw->angle;
        pointAt({200, 200, 0});
        launcherFrame(GameController::ACTION_NONE, 0.05);
        // The pointer moves right after the launch. With the mouse the claw takes on the
        // launcher's new aim, with touch it keeps the angle it was launched at.
        const float expected = mode == QelInput::MOUSE ? launcher->aimAngle : launched;
        EXPECT_NEAR(claw->angle, expected, 1e-6f);
        EXPECT_NEAR(claw->rotation.z, claw->angle, 1e-6f);
    }
}

}  // namespace
