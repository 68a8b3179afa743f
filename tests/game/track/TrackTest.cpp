/*
 * Checks how a track looks after its train sets: the markers it derives, what it hides, when it
 * asks for another train, how sets merge and how everything is saved and read back. The fixture
 * supplies straight tracks and a level that counts the calls made on it. Cars are placed by
 * writing trackFront of the leading car and calling layout(), which works out the other distances,
 * so that call comes before a rear distance is relied on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/serialise/Packet.h"
#include "game/track/HiddenSection.h"
#include "game/track/TrackFixture.h"

using tracktest::TrackTest;

// The expected numbers follow from 260 and 1514: 1614 is 100 past the tunnel, 1214 is 300 short of
// it, 887 is the middle of the two, 1200.5 the middle of 887 and 1514, and 636.2 is 260 + 0.3 *
// 1254.
TEST_F(TrackTest, InitDerivesTheMarkersFromTheGivenOnes) {
    Track& track = straightTrack(260, 1514);
    EXPECT_FLOAT_EQ(track.destroyLambda, 1614);
    EXPECT_FLOAT_EQ(track.dangerLambda, 1214);
    EXPECT_FLOAT_EQ(track.sprintLambda, 887);
    EXPECT_FLOAT_EQ(track.refillLambda, 1200.5f);
    EXPECT_FLOAT_EQ(track.resistanceLambda, 636.2f);
    EXPECT_NEAR(track.path.length, 3200, 0.5f);
    EXPECT_EQ(track.countChildren(), 1) << "the train-set list is the track's only child";
}

// Each case spoils an otherwise valid track just before init(). The expected text includes where
// the assertion stands in the source, so moving the checks in Track::init() means updating the
// table. In the last case the sprint marker becomes (300 + 100) / 2 = 200 and the refill marker
// (200 + 100) / 2 = 150, which breaks their order.
TEST_F(TrackTest, BrokenMarkersStopTheProgramWithTheirAssertion) {
    struct Case {
        const char* what;
        void (*spoil)(Track&);
        const char* statement;
        const char* line;
    } cases[] = {
        {"no start", [](Track& t) { t.createLambda = -1; }, "createLambda >= 0", "Line: 37"},
        {"no help marker", [](Track& t) { t.helpLambda = -1; }, "helpLambda >= 0", "Line: 39"},
        {"destroy marker given", [](Track& t) { t.destroyLambda = 2000; }, "destroyLambda < 0", "Line: 41"},
        {"refill before sprint", [](Track& t) { t.resistanceLambda = -1, t.tunnelLambda = 100, t.createLambda = 300; },
         "refillLambda > sprintLambda", "Line: 53"},
    };
    for (const Case& c : cases) {
        std::string output;
        const int status = filetest::runFatal(
            [&] {
                Track track;
                track.path.points = {{0, 0, 0}, {100, 0, 0}};
                track.path.tangents = {{30, 0, 0}, {30, 0, 0}};
                track.createLambda = 10;
                track.tunnelLambda = 90;
                track.helpLambda = 90;
                c.spoil(track);
                track.init();
            },
            output);
        EXPECT_EQ(status, 255) << c.what;
        EXPECT_NE(output.find(std::string("Statement: ") + c.statement), std::string::npos) << c.what << output;
        EXPECT_NE(output.find("Function: Track::init()"), std::string::npos) << c.what << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.what << output;
    }
}

// A section covers its start but not its end, so 400 is hidden and 500 visible again. The tunnel
// is the other way round: 1514 itself is still visible.
TEST_F(TrackTest, HiddenFromASectionStartUpToItsEndAndBeyondTheTunnel) {
    Track& track = straightTrack();
    track.hiddenSections.appendChild(new HiddenSection(400, 500));
    track.hiddenSections.appendChild(new HiddenSection(700, 720));
    struct {
        float distance;
        bool hidden;
    } cases[] = {{399.9f, false}, {400, true},   {499.9f, true},  {500, false},
                 {710, true},     {1514, false}, {1514.1f, true}, {5000, true}};
    for (const auto& c : cases) EXPECT_EQ(track.isHidden(c.distance), c.hidden) << c.distance;
}

TEST_F(TrackTest, FirstTickMeasuresEveryCarTypeAndAsksForATrainWhileNoneIsOut) {
    Track& track = straightTrack();
    sharedRandom.setSeed(7);
    const uint32_t before = sharedRandom.getState();
    track.tick(0, 0.02);
    EXPECT_NE(sharedRandom.getState(), before) << "measuring the wagons draws their colours";
    EXPECT_EQ(track.spacingTables.size(), 2u) << "every car here is 96 long with a gap of 28";
    EXPECT_EQ(track.spacingTables.count(96.0f), 1u);
    EXPECT_EQ(track.spacingTables.count(28.0f), 1u);
    EXPECT_EQ(level->spawnRequests, 1);
    track.tick(0, 0.02);
    EXPECT_EQ(level->spawnRequests, 2) << "with no set on the track every tick asks";

    // An engine takes up 124 units, 96 of body and 28 of gap, so a front at 1400 puts the rear at
    // 1276 and one at 900 puts it at 776. The request depends on that rear, hence the layout()
    // after the move.
    TrainSet& set = addSet(track, 1400);
    set.firstTrain()->layout();
    track.tick(0, 0.02);
    EXPECT_EQ(level->spawnRequests, 3) << "the last set's rear is beyond the refill marker";
    set.firstTrain()->firstCar()->trackFront = 900;
    set.firstTrain()->layout();
    track.tick(0, 0.02);
    EXPECT_EQ(level->spawnRequests, 3);
}

// The unfinished set at 887 has come (887 - 260) / 1254 = 0.5 of the way. The one at 1200 is
// further on, but with its slot filled and no quota left it is passed over.
TEST_F(TrackTest, ProgressSkipsFinishedSetsAndCouplingMergesASetThatCaughtUp) {
    Track& track = straightTrack(260, 1514);
    TrainSet& ahead = addSet(track, 1200);
    addWagon(*ahead.firstTrain(), 1);
    fillCar(*ahead.firstTrain()->lastCar());
    TrainSet& behind = addSet(track, 887, 10);
    addWagon(*behind.firstTrain(), 2);
    behind.createdSlots = 2;
    for (TrainSet* set : {&ahead, &behind}) set->firstTrain()->layout();
    EXPECT_FLOAT_EQ(track.getProgress(), (887.0f - 260) / (1514 - 260)) << "the finished set does not count";

    track.coupleTrainSets();
    EXPECT_EQ(track.countTrainSets(), 2) << "apart";
    // One unit past the other set's rear counts as caught up. The piece is remembered first
    // because its old set leaves the track in the merge, while the Train object itself is carried
    // over. The quota moves as a difference: 10 planned - 2 created = 8.
    behind.firstTrain()->firstCar()->trackFront = ahead.rearDistance() + 1;
    behind.firstTrain()->layout();
    Train* moving = behind.firstTrain();
    track.coupleTrainSets();
    ASSERT_EQ(track.countTrainSets(), 1);
    EXPECT_EQ(trainsOf(ahead).size(), 2u);
    EXPECT_EQ(trainsOf(ahead)[1], moving);
    EXPECT_EQ(moving->trainSet, &ahead);
    EXPECT_EQ(ahead.plannedSlots, 8) << "the quota the merged set had left goes with it";
}

TEST_F(TrackTest, StopAllSendsEverySetIntoItsLastState) {
    Track& track = straightTrack();
    TrainSet& a = addSet(track, 1000);
    TrainSet& b = addSet(track, 600);
    track.stopAll();
    EXPECT_EQ(a.state, TrainSet::kLost);
    EXPECT_EQ(b.state, TrainSet::kLost);
}

// One serialize() both writes and reads, depending on the packet's direction. The saved set has
// two pieces and slots that are docked, empty or holding a bonus, so a field handled in one
// direction alone shows up as a wrong value or as unread bytes.
TEST_F(TrackTest, SavedFormReadsBackIntoTheSameSetsTrainsCarsAndSlots) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1100, 9);
    set.createdSlots = 5;
    set.comboCount = 2;
    set.entryPush = 1234.5f;
    set.gotoState(TrainSet::kRunning, 0);
    set.timeInState = 1.5;
    Train& front = *set.firstTrain();
    addWagon(front, 2, 3);
    front.body.velocity.x = 321;
    auto* rear = new Train();
    set.insertTrain(rear, &front);
    rear->addCar(Car::createByType(3), true);
    Car* filled = rear->firstCar();
    static_cast<CargoSlot*>(filled->slots.firstChild)->fill(false);
    static_cast<CargoSlot*>(filled->slots.lastChild)->setItem(Cargo::createByType(CargoKind::kStopBonus));
    rear->firstCar()->trackFront = 700;
    for (Train* t : {&front, rear}) t->layout();

    Packet out(5, 65536);
    track.serialize(out);
    out.rewindToRead();
    Packet& in = out;

    // The first track has to stay alive during the read, because the checks below compare the new
    // cars with front.
    Track& copy = straightTrack();
    copy.serialize(in);
    ASSERT_FALSE(in.hasError());
    ASSERT_EQ(copy.countTrainSets(), 1);
    TrainSet& read = *copy.firstTrainSet();
    EXPECT_EQ(read.track, &copy);
    EXPECT_EQ(read.state, TrainSet::kRunning);
    EXPECT_FLOAT_EQ(static_cast<float>(read.timeInState), 1.5f);
    EXPECT_EQ(read.entryPush, 1234.5f);
    EXPECT_EQ(read.plannedSlots, 9);
    EXPECT_EQ(read.createdSlots, 5);
    EXPECT_EQ(read.comboCount, 2);
    const std::vector<Train*> trains = trainsOf(read);
    ASSERT_EQ(trains.size(), 2u);
    EXPECT_EQ(trains[0]->body.velocity.x, 321);
    EXPECT_EQ(trains[0]->body.damping, 5);
    const std::vector<Car*> first = carsOf(*trains[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first[0]->isEngine);
    EXPECT_EQ(first[0]->type, 0);
    EXPECT_EQ(first[1]->type, 2);
    EXPECT_EQ(first[1]->trackFront, front.lastCar()->trackFront);
    EXPECT_EQ(first[1]->trackRear, front.lastCar()->trackRear);
    EXPECT_EQ(first[1]->train, trains[0]);
    EXPECT_EQ(static_cast<CargoSlot*>(first[1]->slots.firstChild)->wantedKind, 3);
    const std::vector<Car*> second = carsOf(*trains[1]);
    ASSERT_EQ(second.size(), 1u);
    auto* slot = static_cast<CargoSlot*>(second[0]->slots.firstChild);
    ASSERT_TRUE(slot->pItem);
    EXPECT_EQ(slot->pItem->type, 0);
    EXPECT_TRUE(slot->isDocked());
    ASSERT_TRUE(static_cast<CargoSlot*>(second[0]->slots.lastChild)->pItem);
    EXPECT_EQ(static_cast<CargoSlot*>(second[0]->slots.lastChild)->pItem->type, 11);
    EXPECT_FALSE(static_cast<CargoSlot*>(second[0]->slots.firstChild->next)->pItem);
    EXPECT_TRUE(second[0]->companion) << "a read car gets its companion";
    EXPECT_EQ(in.getPosition(), in.getSize()) << "everything written was read";
}

// The packet is built by hand in the order the reader takes it, so that the 7 lands where the
// first car's type is expected. Types run from 0 to 3. A bad one in saved data must end in a
// packet error, whereas Car::createByType() stops the program on it.
TEST_F(TrackTest, ADamagedCarTypeInASavedSetEndsTheReadWithAnError) {
    Packet out(5, 1024);
    int32_t sets = 1;
    out.doInt(sets);
    auto state = std::make_unique<PropertyContainer>(u"StateBase", 0);
    StateBase s;
    s.state = 2;
    s.addProperties(state.get());
    state->serializeValue(out);
    float push = 0;
    out.doRaw32(push);
    int32_t planned = 0, created = 0, combo = 0, trains = 1;
    for (int32_t* v : {&planned, &created, &combo, &trains}) out.doInt(*v);
    SavedPhysicsBody body;
    body.serialize(out);
    int32_t cars = 1, type = 7;
    out.doInt(cars);
    out.doInt(type);
    out.rewindToRead();

    Track& track = straightTrack();
    track.serialize(out);
    EXPECT_TRUE(out.hasError());
}
