// The launcher: the order it refills its queue in, where the queued items sit as the reload runs, throwing
// speeds and sounds, reload times, the speed-shot beam and the pointer colour, and hopping between launch
// points.
#include <cmath>

#include "engine/media/QelGraphics.h"
#include "game/CargoFixture.h"
#include "game/level/MousePointer.h"

namespace {

using cargotest::CargoTest;
using cargotest::heardOf;

// The aim is straight up in these tests unless one moves the pointer, so distances along the aim
// and throwing speeds can be read from y alone. The launcher belongs to the screen.
class LauncherTest : public CargoTest {
protected:
    void SetUp() override {
        CargoTest::SetUp();
        launcher = screen->launcher;
        pointAt({0, 200, 0});  // straight up from the launch point at (0, -120)
        launcher->gotoState(Launcher::STATE_READY, 0);
    }
    // Lists the types from the loaded item, which is the queue's first child, to the one waiting
    // behind it.
    std::vector<int32_t> queuedTypes() const {
        std::vector<int32_t> types;
        for (BasicLink* n = launcher->queue.firstChild; n; n = n->next) types.push_back(static_cast<Cargo*>(n)->type);
        return types;
    }
    // Throws, then runs frames until the launcher is ready again; the reload's length.
    double throwAndReload() {
        // The frame that throws is not counted in the result, only the 0.005 steps after it. The
        // answer can therefore be off by one step, hence the tolerance of 0.0051 in the tests. The
        // loop gives up after two seconds.
        launcherFrame(GameController::ACTION_THROW);
        double reload = 0;
        while (launcher->state == Launcher::STATE_RELOADING && reload < 2) {
            launcherFrame(GameController::ACTION_NONE, 0.005);
            reload += 0.005;
        }
        return reload;
    }
    // A throw appends its item to the flight group, so the newest one is the last child.
    Cargo* lastThrown() const { return static_cast<Cargo*>(screen->flightGroup->lastChild); }

    Launcher* launcher = nullptr;
};

TEST_F(LauncherTest, TheQueueTakesFireballsThenWildcardsThenTheColoursTheSlotsNeed) {
    Train& t = train(600, {{0, 5, 5}, {5, 3}});
    launcher->fireballShots = 2;
    launcher->wildcardShots = 1;
    std::vector<int32_t> thrown;
    for (int i = 0; i < 6; ++i) {
        // Slots are registered anew each round because the launcher picks its colours from them.
        // The frame that follows does the refill, so the loaded item can be read before it is
        // thrown.
        registerSlots(t);
        launcherFrame(GameController::ACTION_NONE);
        thrown.push_back(launcher->getLoadedItem()->type);
        throwAndReload();
    }
    // Two fireballs (14) and one wildcard (9) use up the special shots set above. From the fourth
    // throw on, only the colours wanted by the train, 0, 5 and 3, may come.
    EXPECT_EQ(std::vector<int32_t>(thrown.begin(), thrown.begin() + 3), (std::vector<int32_t>{14, 14, 9}));
    for (size_t i = 3; i < thrown.size(); ++i) EXPECT_TRUE(thrown[i] == 0 || thrown[i] == 5 || thrown[i] == 3) << i;
    EXPECT_EQ(screen->shotsFired, 6);

    // In danger the most urgent colour comes: the open slot nearest the tunnel wants red.
    registerSlots(t);
    screen->dangerAssist = 1.0f;
    // Items already queued were chosen without the danger setting, so they are cleared to have
    // both places filled under it.
    launcher->clearQueue();
    launcherFrame(GameController::ACTION_NONE);
    EXPECT_EQ(queuedTypes(), (std::vector<int32_t>{0, 0}));
    // Idle: no refill, and entering it empties the queue.
    launcher->gotoState(Launcher::STATE_IDLE, 0);
    launcherFrame(GameController::ACTION_NONE);
    EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(LauncherTest, QueuedItemsMoveBetweenTheirPlacesAsTheReloadRuns) {
    struct Place {
        float behind;  // distance behind the launcher's centre along the aim
        float scale;
    };
    auto places = [&] {
        std::vector<Place> out;
        for (BasicLink* n = launcher->queue.firstChild; n; n = n->next) {
            auto* item = static_cast<Cargo*>(n);
            // Only y is needed, as the aim is straight up. A positive value lies behind the
            // launcher and a negative one in front of it.
            out.push_back({(launcher->position - item->position).y, item->scale.x});
        }
        return out;
    };
    auto expectPlaces = [&](const char* when, std::vector<Place> expected) {
        SCOPED_TRACE(when);
        std::vector<Place> actual = places();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].behind, expected[i].behind, 1e-3f) << i;
            EXPECT_NEAR(actual[i].scale, expected[i].scale, 1e-6f) << i;
        }
    };
    launcherFrame(GameController::ACTION_NONE);
    expectPlaces("ready", {{0, 1}, {34, 0.55f}});
    Cargo* next = static_cast<Cargo*>(launcher->queue.firstChild->next);
    launcherFrame(GameController::ACTION_THROW, 0);
    // The throw only takes the loaded item away. This second frame of zero length refills the
    // queue and places the items while the reload is still at its start.
    launcherFrame(GameController::ACTION_NONE, 0);
    EXPECT_EQ(launcher->queue.firstChild, next);
    // The former next item starts from its waiting place, 34 behind at scale 0.55, and the
    // newcomer starts 25 behind at scale 0.
    expectPlaces("just thrown", {{34, 0.55f}, {25, 0}});
    launcherFrame(GameController::ACTION_NONE, 0.125);
    launcherFrame(GameController::ACTION_NONE, 0);  // the placement runs before the reload step
    // After 0.125 of 0.25 seconds each value is midway: 34 to 0 gives 17, 0.55 to 1 gives 0.775,
    // 25 to 34 gives 29.5 and 0 to 0.55 gives 0.275.
    expectPlaces("half reloaded", {{17, 0.775f}, {29.5f, 0.275f}});

    // The claw brings an item back: it comes from the claw's rest point, the next item goes.
    while (launcher->state != Launcher::STATE_READY) launcherFrame(GameController::ACTION_NONE);
    Cargo* loaded = launcher->getLoadedItem();
    Cargo* returned = Cargo::createByType(CargoKind::kGreen);
    // The item is put in the queued state by hand, the state a returned item has when the claw
    // delivers it.
    returned->gotoState(Cargo::kQueued, 0);
    launcher->takeBack(returned);
    launcherFrame(GameController::ACTION_NONE, 0);
    EXPECT_EQ(queuedTypes().size(), 2u);
    EXPECT_EQ(launcher->getLoadedItem(), returned);
    EXPECT_EQ(launcher->queue.lastChild, loaded);
    // The returned item starts 45 units in front, the claw's rest distance, at scale 0. The item
    // it displaces starts from the loaded place at full size.
    expectPlaces("taken back", {{-45, 0}, {0, 1}});
    double reload = 0;
    while (launcher->state == Launcher::STATE_RELOADING) {
        launcherFrame(GameController::ACTION_NONE, 0.005);
        reload += 0.005;
    }
    // Taking an item back needs half the time of an ordinary reload.
    EXPECT_NEAR(reload, 0.125, 0.0051);
    launcherFrame(GameController::ACTION_NONE, 0);
    expectPlaces("back in place", {{0, 1}, {34, 0.55f}});
}

TEST_F(LauncherTest, ThrowsFlyAtSixHundredFortyOrAThousandAndReloadInAQuarterOrAnEighthSecond) {
    launcherFrame(GameController::ACTION_NONE);
    Cargo* loaded = launcher->getLoadedItem();
    const Vector3 from = loaded->position;
    EXPECT_NEAR(throwAndReload(), 0.25, 0.0051);
    EXPECT_EQ(lastThrown(), loaded);
    EXPECT_EQ(loaded->state, Cargo::kFlying);
    // Launcher frames do not move items in flight, so after the whole reload the body still stands
    // where it was thrown from.
    EXPECT_EQ(loaded->body.position, from);
    EXPECT_NEAR(loaded->body.velocity.x, 0, 1e-3f);
    EXPECT_NEAR(loaded->body.velocity.y, 640, 1e-3f);
    EXPECT_EQ(heardOf(u"bowSound").size(), 1u);

    launcher->speedShotTime = 5;
    EXPECT_NEAR(throwAndReload(), 0.125, 0.0051);
    EXPECT_NEAR(lastThrown()->body.velocity.y, 1000, 1e-3f);
    // The sounds add up over the test: one from the ordinary throw and two from the speed shot.
    EXPECT_EQ(heardOf(u"bowSound").size(), 3u) << "twice during a speed shot";

    // A throw during the reload is ignored.
    launcherFrame(GameController::ACTION_THROW);
    const int32_t fired = screen->shotsFired;
    launcherFrame(GameController::ACTION_THROW);
    EXPECT_EQ(screen->shotsFired, fired);
    EXPECT_EQ(launcher->state, Launcher::STATE_RELOADING);

    launcher->fireballShots = 1;
    // Without clearing, the colours already queued would be thrown first. The refill that follows
    // takes the fireball, and after the frames needed to get ready the sounds are cleared, so only
    // the fireball's own throw is heard.
    launcher->clearQueue();
    while (launcher->state != Launcher::STATE_READY) launcherFrame(GameController::ACTION_NONE);
    launcherFrame(GameController::ACTION_NONE);
    cargotest::heard.clear();
    launcherFrame(GameController::ACTION_THROW);
    EXPECT_EQ(lastThrown()->type, 14);
    EXPECT_EQ(heardOf(u"fireballLaunch").size(), 1u);
    EXPECT_TRUE(heardOf(u"bowSound").empty());
}

TEST_F(LauncherTest, TheBeamShowsDuringASpeedShotFadesOutAndTakesThePointerColour) {
    const Vector3 up{0, 200, 0};
    struct Case {
        bool colourise;
        int32_t loaded;
        uint32_t colour;
    };
    // A colour item lends its own colour, while the fireball (14) and the wildcard (9) give grey.
    // With the setting off the result is white whatever is loaded.
    for (const Case& c : {Case{true, 0, Cargo::kindColors[0]}, Case{true, 14, 0xFF808080u},
                          Case{true, 9, 0xFF808080u}, Case{false, 0, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.loaded);
        game().gameConfiguration.bColorizeMouse = c.colourise;
        launcher->clearQueue();
        Cargo* item = Cargo::createByType(c.loaded);
        item->gotoState(Cargo::kQueued, 0);
        // Appended to a queue just emptied, the item becomes the first child and so the loaded
        // one, which decides the colour.
        launcher->queue.appendChild(item);
        launcher->speedShotTime = 5;
        pointAt(up);
        launcherFrame(GameController::ACTION_NONE);
        EXPECT_FALSE(launcher->beam.hidden);
        EXPECT_EQ(screen->mousePointer->color, UColor(c.colour));
        EXPECT_EQ(launcher->beam.color, UColor(c.colour));
    }
    launcher->speedShotTime = 1.0;
    launcherFrame(GameController::ACTION_NONE);
    // With about a second left the beam is already partly transparent, 214 of 255, where the grey
    // and white cases above were fully opaque.
    EXPECT_EQ(launcher->beam.color.getA(), 214);
    launcher->speedShotTime = 0;
    launcherFrame(GameController::ACTION_NONE);
    EXPECT_TRUE(launcher->beam.hidden);
}

TEST_F(LauncherTest, TheNextLaunchPointIsTakenOnlyWhenThereIsOneAndTheClawIsHome) {
    launcherFrame(GameController::ACTION_NEXT_LAUNCH_POINT);
    EXPECT_EQ(launcher->launchPointIndex, 0);
    EXPECT_EQ(launcher->position, Vector3(0, -120, 0));
    EXPECT_TRUE(heardOf(u"pop").empty()) << "one launch point: nothing happens";

    qel->pQelGraphics->bHighDetail = true;
    screen->level->launchPoints = {{0, -120, 0}, {200, -120, 0}};
    launcherFrame(GameController::ACTION_NEXT_LAUNCH_POINT);
    EXPECT_EQ(launcher->launchPointIndex, 1);
    EXPECT_EQ(launcher->position, Vector3(200, -120, 0));
    EXPECT_EQ(heardOf(u"pop").size(), 1u);
    EXPECT_EQ(countChildren(*screen->effectsGroup), 2) << "sparks at both places";

    launcher->pChain->launch(200, 200, 0);
    ASSERT_EQ(launcher->pChain->state, Chain::STATE_OUT);
    launcherFrame(GameController::ACTION_NEXT_LAUNCH_POINT);
    EXPECT_EQ(launcher->launchPointIndex, 1) << "refused while the claw is out";
    // The claw is brought home first, so that the next refusal can only come from the idle state.
    launcher->pChain->gotoState(Chain::STATE_REST, 0);
    launcher->gotoState(Launcher::STATE_IDLE, 0);
    launcherFrame(GameController::ACTION_NEXT_LAUNCH_POINT);
    EXPECT_EQ(launcher->launchPointIndex, 1) << "refused while idle";
    launcher->gotoState(Launcher::STATE_READY, 0);
    // From index 1 of two points the step wraps to 0.
    launcherFrame(GameController::ACTION_NEXT_LAUNCH_POINT);
    EXPECT_EQ(launcher->launchPointIndex, 0) << "round to the first";
}

}  // namespace
