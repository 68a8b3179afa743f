/*
 * Checks what a train set does with its pieces: pushing them, adding wagons, joining pieces that
 * touch and rewarding the player for it. controlSpeed(), addCars() and joinTrains() are mostly
 * called directly, so that one step can be seen without the others, and the last test runs them
 * all together through Track::tick(). Sounds collect in a list shared by the tests, which is why
 * some clear it between rounds. A set begins in kRunningIn, so tests of the later states switch to
 * them first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/maths/MaskedInt.h"
#include "game/track/TrackFixture.h"

using tracktest::TrackTest;

// Between the danger marker at 1214 and the tunnel at 1514 the push falls evenly from 100 to 40,
// so 1364 gives 70. The clock stands at 50: a bonus lasting until 60 is active, one until 49 is
// over. The two sprint rows are 2500 on top of what remains, 100 in the first and 0 under the stop
// bonus. The quota of 1 has no wagon yet, which keeps controlSpeed() from changing the state.
TEST_F(TrackTest, SpeedControlPushesOnePieceByDangerBonusesAndState) {
    level->pushFar = 100;
    level->pushNear = 40;
    level->clock = 50;
    struct Case {
        const char* what;
        float front;
        double slow, stop, reverse;
        int32_t state;
        float force;
    } cases[] = {
        {"far from the tunnel", 900, 0, 0, 0, TrainSet::kRunning, 100},
        {"at the danger marker", 1214, 0, 0, 0, TrainSet::kRunning, 100},
        {"halfway to the tunnel", 1364, 0, 0, 0, TrainSet::kRunning, 70},
        {"at the tunnel", 1514, 0, 0, 0, TrainSet::kRunning, 40},
        {"slow", 900, 60, 0, 0, TrainSet::kRunning, 25},
        {"stop over slow", 900, 60, 60, 0, TrainSet::kRunning, 0},
        {"reverse over stop", 900, 60, 60, 60, TrainSet::kRunning, -150},
        {"a bonus that has run out", 900, 49, 49, 49, TrainSet::kRunning, 100},
        {"complete: the sprint push", 900, 0, 0, 0, TrainSet::kComplete, 2600},
        {"lost: the sprint push", 900, 0, 60, 0, TrainSet::kLost, 2500},
    };
    for (const Case& c : cases) {
        Track& track = straightTrack(260, 1514);
        TrainSet& set = addSet(track, c.front, 1);
        set.gotoState(c.state, 0);
        level->slowUntil = c.slow;
        level->stopUntil = c.stop;
        level->reverseUntil = c.reverse;
        set.controlSpeed();
        EXPECT_FLOAT_EQ(set.firstTrain()->body.force.x, c.force) << c.what;
        EXPECT_EQ(set.state, c.state) << c.what << ": the quota is not out";
    }
}

// While a set is in two pieces, the crowd push replaces the ordinary one: -1500 reaches the front
// piece although a reverse bonus, worth -150 otherwise, is running. The rear piece gets no force
// and waits to be met.
TEST_F(TrackTest, ASplitSetPullsItsFrontPieceBackAndIgnoresTheBonuses) {
    level->crowdPush = -1500;
    level->reverseUntil = 100;
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1000);
    auto* rear = new Train();
    set.insertTrain(rear, nullptr);
    addWagon(*rear, 1);
    set.controlSpeed();
    EXPECT_EQ(set.firstTrain()->body.force.x, -1500);
    EXPECT_EQ(rear->body.force.x, 0);
}

// Completion needs both the quota used up and no slot left open. The state changes after the push
// has been worked out, so the first call still applies 100 and the sprint push has to wait for the
// next one. The second set has created its whole quota of 1 but stays in kRunning until that slot
// is filled.
TEST_F(TrackTest, ASetWithItsQuotaFilledTurnsCompleteAndToots) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1000, 0);
    set.gotoState(TrainSet::kRunning, 0);
    set.controlSpeed();
    EXPECT_EQ(set.state, TrainSet::kComplete) << "a quota of 0 with an engine only";
    EXPECT_EQ(tracktest::heardOf(u"toot").size(), 1u);
    EXPECT_FLOAT_EQ(set.firstTrain()->body.force.x, 100) << "the sprint push starts on the next frame";

    TrainSet& waiting = addSet(track, 600, 1);
    addWagon(*waiting.firstTrain(), 1);
    waiting.createdSlots = 1;
    waiting.gotoState(TrainSet::kRunning, 0);
    waiting.controlSpeed();
    EXPECT_EQ(waiting.state, TrainSet::kRunning) << "its slot is open";
    fillCar(*waiting.firstTrain()->lastCar());
    waiting.controlSpeed();
    EXPECT_EQ(waiting.state, TrainSet::kComplete);
}

// A velocity of 0 already counts as no longer rolling back. The sound number is the combo less
// one, at most 3, so 7 joins play applause3 and a single join plays nothing. The count returns to
// 0 even in the silent case, otherwise the next join would carry on an old combo.
TEST_F(TrackTest, TheApplauseSoundsWhenTheRejoinedPieceRollsForward) {
    const struct {
        int32_t combo;
        const char16_t* applause;
    } cases[] = {{1, nullptr}, {2, u"applause1"}, {3, u"applause2"}, {4, u"applause3"}, {7, u"applause3"}};
    for (const auto& c : cases) {
        tracktest::heard.clear();
        Track& track = straightTrack();
        TrainSet& set = addSet(track, 900);
        set.comboCount = c.combo;
        set.firstTrain()->body.velocity.x = -5;
        set.controlSpeed();
        EXPECT_TRUE(tracktest::heard.empty()) << c.combo << ": still rolling back";
        EXPECT_EQ(set.comboCount, c.combo);
        set.firstTrain()->body.velocity.x = 0;
        set.controlSpeed();
        if (c.applause)
            EXPECT_EQ(tracktest::heardOf(c.applause).size(), 1u) << c.combo;
        else
            EXPECT_TRUE(tracktest::heard.empty()) << c.combo;
        EXPECT_EQ(set.comboCount, 0);
    }
}

// Up to the sprint marker the entry push stays at 6000. After that it depends on the front alone,
// falling evenly from the start marker to the resistance marker: at 448.1, half of the 376.2 units
// between them, it is 3000. The tiny step keeps the front short of 887 in the first tick, and the
// ramp uses a step of 0 so that nothing moves.
TEST_F(TrackTest, ANewSetRunsInAtFullPushUntilTheSprintMarker) {
    Track& track = straightTrack(260, 1514);  // sprint 887, resistance 636.2
    TrainSet& set = addSet(track, 886, 1);
    EXPECT_EQ(set.state, TrainSet::kRunningIn);
    set.tick(0, 0.001);
    EXPECT_EQ(set.entryPush, 6000);
    EXPECT_EQ(level->trainsArrived, 0);
    set.firstTrain()->firstCar()->trackFront = 888;
    set.tick(0, 0.001);
    EXPECT_EQ(set.state, TrainSet::kRunning);
    EXPECT_EQ(set.entryPush, 0) << "the sprint marker lies beyond the resistance marker";
    EXPECT_EQ(level->trainsArrived, 1);
    struct {
        float front;
        float push;
    } ramp[] = {{260, 6000}, {448.1f, 3000}, {636.2f, 0}, {700, 0}};
    for (const auto& r : ramp) {
        set.firstTrain()->firstCar()->trackFront = r.front;
        set.tick(0, 0.0);
        EXPECT_NEAR(set.entryPush, r.push, 0.5f) << r.front;
    }
}

// The rear piece overlaps the front one by 2 units. Its cars move over to the front train, and the
// reaction fills the open slots of the colour 3 wagons on both sides of the joint but stops at c,
// which wants colour 5. The front must be laid out before rearDistance() is read, because the rear
// piece is placed from it.
TEST_F(TrackTest, TouchingPiecesJoinWithAChainReactionWhenTheirColoursMeet) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1200);
    Train& front = *set.firstTrain();
    Car* a = addWagon(front, 2, 3);
    static_cast<CargoSlot*>(a->slots.firstChild)->fill(false);
    auto* rear = new Train();
    set.insertTrain(rear, &front);
    Car* b = addWagon(*rear, 1, 3);
    Car* c = addWagon(*rear, 1, 5);
    front.body.velocity.x = -300;
    rear->body.velocity.x = 100;
    front.layout();
    rear->firstCar()->trackFront = front.rearDistance() + 2;
    rear->layout();
    level->profile.stars.set(5);
    const int32_t score = level->profile.score.rekey();

    set.joinTrains();
    ASSERT_EQ(trainsOf(set).size(), 1u);
    EXPECT_EQ(carsOf(front), (std::vector<Car*>{front.firstCar(), a, b, c}));
    EXPECT_EQ(b->train, &front);
    EXPECT_EQ(front.body.velocity.x, -100) << "the mean of the two";
    EXPECT_TRUE(a->isComplete());
    EXPECT_TRUE(b->isComplete());
    EXPECT_FALSE(c->isComplete());
    EXPECT_EQ(set.comboCount, 1);
    EXPECT_EQ(tracktest::heardOf(u"vibe"), std::vector<int32_t>{0});
    EXPECT_EQ(tracktest::heardOf(u"segmentImpact").size(), 1u);
    EXPECT_EQ(tracktest::heardOf(u"fireworkBangShort").size(), 1u);
    EXPECT_EQ(level->profile.stars.rekey(), 6);
    EXPECT_EQ(level->profile.score.rekey(), score + 1000);
    EXPECT_EQ(level->effects.countChildren(), 1) << "the heart at the joint";
}

// The pitch is 3 * (combo - 1) semitones, at most 12, so the sixth join stays at 12 instead of
// reaching 15. A join is worth 1000 times its combo. The count keeps growing here because
// controlSpeed(), which resets it, is not called between joins.
TEST_F(TrackTest, ComboPitchRisesThreeSemitonesAJoinUpToAnOctave) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1400);
    for (int32_t combo = 1; combo <= 6; ++combo) {
        Train& front = *set.firstTrain();
        addWagon(front, 1, 2);
        auto* rear = new Train();
        set.insertTrain(rear, &front);
        addWagon(*rear, 1, 2);
        front.layout();
        rear->firstCar()->trackFront = front.rearDistance() + 1;
        rear->layout();
        set.joinTrains();
        EXPECT_EQ(set.comboCount, combo);
    }
    EXPECT_EQ(tracktest::heardOf(u"vibe"), (std::vector<int32_t>{0, 3, 6, 9, 12, 12}));
    EXPECT_EQ(level->profile.score.rekey(), 1000 * (1 + 2 + 3 + 4 + 5 + 6));
}

// The first join takes the stars from 99 to 100. In the second, a yellow item sits in a slot that
// wants kind 4, so the pieces still join but nothing reacts, and the combo stays at the 1 left by
// the first join.
TEST_F(TrackTest, TheHundredthStarOfAJoinIsAnExtraLifeAndAWrongItemStopsTheReaction) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1200);
    auto join = [&](bool wrongItem) {
        Train& front = *set.firstTrain();
        Car* a = addWagon(front, 1, 4);
        auto* rear = new Train();
        set.insertTrain(rear, &front);
        addWagon(*rear, 1, 4);
        if (wrongItem) static_cast<CargoSlot*>(a->slots.firstChild)->setItem(Cargo::createByType(CargoKind::kYellow));
        front.layout();
        rear->firstCar()->trackFront = front.rearDistance() + 1;
        rear->layout();
        set.joinTrains();
        EXPECT_EQ(trainsOf(set).size(), 1u);
    };
    level->profile.stars.set(99);
    const int32_t lives = level->profile.lives.rekey();
    join(false);
    ASSERT_EQ(level->scores.size(), 1u);
    EXPECT_EQ(level->scores[0].points, 10000);
    EXPECT_EQ(tracktest::heardOf(u"extraLife").size(), 1u);
    EXPECT_EQ(level->profile.lives.rekey(), lives + 1);

    tracktest::heard.clear();
    join(true);
    EXPECT_TRUE(tracktest::heardOf(u"vibe").empty());
    EXPECT_EQ(tracktest::heardOf(u"segmentImpact").size(), 1u) << "joined all the same";
    EXPECT_EQ(set.comboCount, 1);
}

// The weights let in type 2 alone, which brings two slots. A wagon is added once the last car's
// rear has passed 260: the engine at 400 ends at 276, and with the front at 700 the first wagon
// ends at 452. After the third car the rear is at 328, which would leave room, but the quota of 4
// is used up.
TEST_F(TrackTest, NewWagonsEnterOneATimeAtTheStartMarkerUntilTheQuotaIsOut) {
    Track& track = straightTrack(260, 1514);
    TrainSet& set = addSet(track, 400, 4);
    level->cargoStats.wagonWeights = {0, 0, 1, 0};
    set.firstTrain()->layout();
    set.addCars();
    EXPECT_EQ(carsOf(*set.firstTrain()).size(), 2u) << "one wagon per call";
    EXPECT_EQ(set.createdSlots, 2);
    EXPECT_EQ(level->slotsCreated, 2);
    set.addCars();
    EXPECT_EQ(carsOf(*set.firstTrain()).size(), 2u) << "the new wagon's rear is 0 until laid out";
    set.firstTrain()->firstCar()->trackFront = 700;
    set.firstTrain()->layout();
    set.addCars();
    set.firstTrain()->layout();
    set.addCars();
    EXPECT_EQ(set.createdSlots, 4);
    EXPECT_EQ(carsOf(*set.firstTrain()).size(), 3u) << "the quota is out";
}

// A synthetic level with one track: train sets come when the track asks for them, run in, get their slots
// filled (by the test, as a player would) and leave into the tunnel.
TEST_F(TrackTest, TrainsRunInFillAndLeaveIntoTheTunnel) {
    level->pushFar = 100;
    level->pushNear = 40;
    level->sprintPush = 2500;
    int32_t sent = 0;
    // Sets enter the track through this callback alone. It ignores requests after the second, so
    // that the track can run empty and end the loop.
    level->onSpawn = [&](Track* t) {
        if (sent == 2) return;
        ++sent;
        auto* set = new TrainSet(nullptr);
        set->plannedSlots = 4;
        t->addTrainSet(set);
        set->firstTrain()->firstCar()->trackFront = t->createLambda;
    };
    Track& track = straightTrack(260, 1514);
    bool sawRunning = false, sawComplete = false;
    double t = 0;
    // The limit of 3000 frames, 60 seconds of play, ends the loop if a set gets stuck. Wagons are
    // filled once their front is past 1000, well before the tunnel at 1514, which leaves time for
    // the set to turn complete.
    for (int frame = 0; frame < 3000 && (sent < 2 || track.countTrainSets() > 0); ++frame, t += 0.02) {
        for (BasicLink* n = track.trainSets->firstChild; n; n = n->next) {
            auto* set = static_cast<TrainSet*>(n);
            sawRunning = sawRunning || set->state == TrainSet::kRunning;
            sawComplete = sawComplete || set->state == TrainSet::kComplete;
            for (BasicLink* p = set->trains->firstChild; p; p = p->next)
                for (Car* car = static_cast<Train*>(p)->firstCar(); car; car = car->carBehind())
                    if (car->trackFront > 1000 && !car->isEngine) fillCar(*car);
        }
        track.tick(t, 0.02);
    }
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(level->trainsArrived, 2);
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawComplete);
    EXPECT_EQ(track.countTrainSets(), 0) << "both sets have gone into the tunnel";
    EXPECT_GE(level->slotsCreated, 8);
    EXPECT_EQ(level->slotsDone, level->slotsCreated) << "every wagon was finished and taken off";
    EXPECT_GT(level->profile.score.rekey(), 0);
}
