/*
 * Checks the cars of a train: how layout() spaces them along the path, when dropCars() takes one
 * off and what that scores, and how slots decide whether a wagon is finished. A car taken from the
 * middle splits its train in two, and one at the front leaves without a split. With 96 of body and
 * 28 of gap a car occupies 124 units of straight track, the figure behind most of the distances
 * used. Sounds, scores and effects are read from what the fixture recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/maths/MaskedInt.h"
#include "game/track/LeadCar.h"
#include "game/track/TrackFixture.h"
#include "game/track/TrackSpacingTable.h"

using tracktest::TrackTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

int32_t scoreOf(ProfileData& profile) {
    return profile.score.rekey();
}

}  // namespace

// From a front at 1000 the body ends at 904 and the gap at 876, which is where the next car
// begins, and 876 - 124 = 752 is that car's own rear. trackDistance is the middle of the body,
// (1000 + 904) / 2 = 952. The second car is allowed twice the tolerance, since its error adds to
// the first one's.
TEST_F(TrackTest, OnAStraightTrackCarsLieTheirChordsApart) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1000);
    Train& train = *set.firstTrain();
    addWagon(train, 3);
    train.layout();
    const std::vector<Car*> cars = carsOf(train);
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0]->bodyLength, 96);
    EXPECT_EQ(cars[0]->trackFront, 1000);
    EXPECT_NEAR(cars[0]->trackBack, 904, 0.01f);
    EXPECT_NEAR(cars[0]->trackRear, 876, 0.01f);
    EXPECT_NEAR(cars[0]->trackDistance, 952, 0.01f);
    EXPECT_NEAR(cars[1]->trackFront, 876, 0.01f);
    EXPECT_NEAR(cars[1]->trackRear, 752, 0.02f);
    // The car sits between its front and back points (x = distance - 200), heading along the track.
    EXPECT_NEAR(cars[0]->position.x, 752, 0.01f);
    EXPECT_NEAR(cars[0]->rotation.z, 0, 1e-5f);
    EXPECT_EQ(cars[0]->companion->depth, cars[0]->depth + 5);
    // The slots ride on their car.
    auto* slot = static_cast<CargoSlot*>(cars[1]->slots.firstChild);
    // The slot's bounds follow its car once updateVisuals() has run. The 31 is the offset of the
    // first slot in a type 3 wagon.
    slot->updateVisuals();
    EXPECT_NEAR(slot->boundsCentre.x, cars[1]->position.x + 31, 0.01f);
}

// Two points 96 apart in a straight line on this circle are 600 * asin(96 / 600), about 96.41,
// apart along the path. The lower bound of 96.3 therefore fails a table that measures along the
// path. Near the start, where no point lies far enough back, the table holds 0.
TEST_F(TrackTest, OnACircleTheSpacingIsAChordNotAnArc) {
    // A circle of radius 300 in four Bezier quarters (the usual 0.5523 handle).
    const float r = 300, h = 0.5523f * r;
    Track& track = addTrack({{r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}, {r, 0, 0}},
                            {{0, h, 0}, {-h, 0, 0}, {0, -h, 0}, {h, 0, 0}, {0, h, 0}}, 300, 1500);
    TrackSpacingTable& table = *track.getSpacingTable(96);
    ASSERT_EQ(table.table.size(), track.path.samples.size());
    EXPECT_EQ(table.table[5], 0) << "the first 96 units have no point 96 behind";
    for (float s : {400.0f, 777.0f, 1234.0f}) {
        const float back = table.lookup(s);
        // On the circle (radius r), the chord D = 2 r sin(arc / 2r).
        const float arc = s - back;
        EXPECT_NEAR(2 * r * std::sin(arc / (2 * r)), 96, 0.3f) << s;
        EXPECT_NEAR(arc, 2 * r * std::asin(96 / (2 * r)), 0.3f) << s;
        EXPECT_GT(arc, 96.3f) << s;
    }
    // Laid out, the front and back points of a car are 96 apart in the plane.
    TrainSet& set = addSet(track, 800);
    set.firstTrain()->layout();
    Car* engine = set.firstTrain()->firstCar();
    Vector3 p0, p1;
    track.path.pointAtDistance(engine->trackFront, p0, nullptr, nullptr);
    track.path.pointAtDistance(engine->trackBack, p1, nullptr, nullptr);
    // Heights on the path are drawn at 0.8 of their size in the plane, so y is divided by 0.8
    // before the distance is measured. The car's angle uses the drawn heights as they are.
    EXPECT_NEAR(std::hypot(p0.x - p1.x, (p0.y - p1.y) / 0.8f), 96, 0.3f);
    EXPECT_NEAR(engine->rotation.z, std::atan2(p0.y - p1.y, p0.x - p1.x), 1e-5f);
    (void)kPi;
}

// Of five cars the third is filled and taken off, leaving the first two in the old train and the
// last two in a new one that must keep the speed of 77. The list of cars is taken beforehand to
// identify them afterwards, and cars[2] is not touched again once it has been dropped.
TEST_F(TrackTest, TakingTheMiddleCarOutSplitsTheTrainAndKeepsTheVelocity) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1200);
    Train& train = *set.firstTrain();
    for (int i = 0; i < 4; ++i) addWagon(train, 1);
    train.body.velocity.x = 77;
    train.layout();
    std::vector<Car*> cars = carsOf(train);
    fillCar(*cars[2]);
    const int32_t before = scoreOf(level->profile);
    train.dropCars();
    EXPECT_EQ(scoreOf(level->profile), before + 100) << "100 points for its one slot";
    EXPECT_EQ(level->carsDone, 1);
    EXPECT_EQ(tracktest::heardOf(u"handClap").size(), 1u);
    const std::vector<Train*> trains = trainsOf(set);
    ASSERT_EQ(trains.size(), 2u);
    EXPECT_EQ(carsOf(*trains[0]), (std::vector<Car*>{cars[0], cars[1]}));
    EXPECT_EQ(carsOf(*trains[1]), (std::vector<Car*>{cars[3], cars[4]}));
    EXPECT_EQ(trains[1]->body.velocity.x, 77);
    EXPECT_EQ(cars[3]->train, trains[1]);

    // The first car of a piece leaves without splitting: the next one becomes the front.
    fillCar(*cars[3]);
    trains[1]->dropCars();
    EXPECT_EQ(trainsOf(set).size(), 2u);
    EXPECT_EQ(carsOf(*trains[1]), std::vector<Car*>{cars[4]});
}

// A finished wagon scores 100 for a slot, so the treble one gives 300. In a set that is already
// lost it is still taken off, but for nothing. An engine counts as run into when it is not the
// first car, which the test arranges by moving it to the end of the list.
TEST_F(TrackTest, DroppedCarsScoreByTheirSlotsExceptAShuntedEngineAndALostLevel) {
    struct Case {
        const char* what;
        int32_t setState;
        bool shunted;  // the engine follows a wagon
        int32_t wagonType;
        int32_t points;
    } cases[] = {
        {"a finished treble wagon", TrainSet::kRunning, false, 3, 300},
        {"the same when the level is lost", TrainSet::kLost, false, 3, 0},
        {"an engine run into", TrainSet::kRunning, true, 1, 0},
    };
    for (const Case& c : cases) {
        Track& track = straightTrack();
        TrainSet& set = addSet(track, 1200);
        Train& train = *set.firstTrain();
        Car* engine = train.firstCar();
        Car* wagon = addWagon(train, c.wagonType);
        if (c.shunted) {
            train.cars->removeChild(engine);
            train.cars->appendChild(engine);
        } else {
            fillCar(*wagon);
        }
        set.gotoState(c.setState, 0);
        train.layout();
        const int32_t before = scoreOf(level->profile);
        train.dropCars();
        EXPECT_EQ(scoreOf(level->profile) - before, c.points) << c.what;
        EXPECT_EQ(carsOf(train).size(), 1u) << c.what;
    }
}

// The engine's front is placed so that its rear is at 1613, one short of the marker, and two more
// units take it to 1615. Dropping the last car leaves an empty train, which marks itself dead on
// its next tick.
TEST_F(TrackTest, ACarWhoseRearPassesTheDestroyMarkerIsTakenOff) {
    Track& track = straightTrack(260, 1514);
    TrainSet& set = addSet(track, 1614 + 124 - 1);
    Train& train = *set.firstTrain();
    train.layout();
    train.dropCars();
    EXPECT_EQ(carsOf(train).size(), 1u) << "rear just before 1614";
    train.firstCar()->trackFront += 2;
    train.layout();
    train.dropCars();
    EXPECT_TRUE(carsOf(train).empty());
    EXPECT_TRUE(tracktest::heard.empty()) << "an engine leaving at the end goes silently";
    train.tick(0, 0.02);
    EXPECT_TRUE(train.dead);
}

// The first tick sets the point from which the hundreds are counted. The run covers 350 units from
// there, so the bell rings three times at 100 points each and the last 50 units earn nothing.
TEST_F(TrackTest, ACompletedEngineRingsItsBellEveryHundredUnitsAfterTheFirst) {
    Track& track = straightTrack(260, 1514);
    TrainSet& set = addSet(track, 1100);
    set.gotoState(TrainSet::kComplete, 0);
    Train& train = *set.firstTrain();
    auto* engine = static_cast<LeadCar*>(train.firstCar());
    for (float front = 1100; front <= 1100 + 350; front += 5) {
        engine->trackFront = front;
        train.layout();
        engine->tick(0, 0.02);
    }
    int32_t points = 0;
    for (const auto& s : level->scores) points += s.points;
    EXPECT_EQ(points, 300);
    EXPECT_EQ(tracktest::heardOf(u"trainBell").size(), 3u);
}

// Offsets are listed from the first slot to the last, and the slots of a wagon all want the same
// kind. The engine has no slots and yet must not count as complete, because dropCars() takes
// complete cars off. These cars belong to no train, so the test destroys them itself.
TEST_F(TrackTest, WagonTypesCarryTheirSlotsInOneColourAndAnyOtherTypeIsFatal) {
    level->cargoStats.enabledColours = {false, true, false, true, false, true, false, false};
    struct {
        int32_t type;
        std::vector<float> offsets;
    } cases[] = {{0, {}}, {1, {-1}}, {2, {14, -19}}, {3, {31, 0, -31}}};
    for (const auto& c : cases) {
        Car* car = Car::createByType(c.type);
        EXPECT_EQ(car->isEngine, c.type == 0);
        EXPECT_EQ(car->type, c.type);
        std::vector<float> offsets;
        for (BasicLink* n = car->slots.firstChild; n; n = n->next) {
            auto* slot = static_cast<CargoSlot*>(n);
            offsets.push_back(slot->position.x);
            EXPECT_EQ(slot->wantedKind, static_cast<CargoSlot*>(car->slots.firstChild)->wantedKind);
            EXPECT_EQ(slot->color, Cargo::kindColors[static_cast<size_t>(slot->wantedKind)]);
        }
        EXPECT_EQ(offsets, c.offsets) << c.type;
        EXPECT_FALSE(car->isComplete()) << c.type;
        car->destroy();
    }
    std::string output;
    EXPECT_EQ(filetest::runFatal([] { Car::createByType(4); }, output), 255);
    EXPECT_NE(output.find("Should not get here"), std::string::npos) << output;
}

// Matching looks at the kind of item, while completeness also needs it to have docked, so a
// wildcard on its way in satisfies the first and not the second. A bonus neither fills a slot nor
// counts as wrong, and fillOpenSlots() replaces it with a proper item.
TEST_F(TrackTest, AWagonIsCompleteOnlyWhenEverySlotHasDockedItsColour) {
    Track& track = straightTrack();
    TrainSet& set = addSet(track, 1000);
    Car* car = addWagon(*set.firstTrain(), 2);
    auto* first = static_cast<CargoSlot*>(car->slots.firstChild);
    auto* second = static_cast<CargoSlot*>(car->slots.lastChild);
    first->fill(false);
    EXPECT_FALSE(car->isComplete());
    EXPECT_EQ(car->countOpenSlots(), 1);
    Cargo* docking = Cargo::createByType(CargoKind::kWildcard);
    second->dockItem(docking);
    EXPECT_TRUE(second->isMatched()) << "a wildcard still docking already matches";
    EXPECT_FALSE(car->isComplete()) << "but the wagon waits for it to dock";
    docking->gotoState(Cargo::kDocked, 0);
    EXPECT_TRUE(car->isComplete());
    second->setItem(Cargo::createByType(CargoKind::kOrange));
    EXPECT_TRUE(car->hasWrongItem());
    second->setItem(Cargo::createByType(CargoKind::kSpeedShotBonus));
    EXPECT_FALSE(car->hasWrongItem()) << "a bonus is not a wrong item";
    car->fillOpenSlots();
    EXPECT_TRUE(car->isComplete()) << "the bonus was replaced";
}

// Effects pile up within a round, which gives the running totals: three sparks for the treble
// wagon, one puff makes 4, three explosions make 7. Without the setting all of these stay at 0 and
// the booms are silent too, but the clap is still heard because it belongs to play.
TEST_F(TrackTest, VisualExtrasComeOnlyWithTheDetailSetting) {
    for (bool high : {false, true}) {
        qel->pQelGraphics->bHighDetail = high;
        tracktest::heard.clear();
        level->effects.destroyChildren();
        Track& track = straightTrack(260, 1514);
        TrainSet& set = addSet(track, 1000);
        Train& train = *set.firstTrain();
        Car* engine = train.firstCar();
        Car* wagon = addWagon(train, 3);
        fillCar(*wagon);
        train.layout();
        train.dropCars();
        EXPECT_EQ(level->effects.countChildren(), high ? 3 : 0) << high << ": sparks from each slot";
        EXPECT_EQ(tracktest::heardOf(u"handClap").size(), 1u) << high;

        static_cast<LeadCar*>(engine)->smokeTimer = 1;
        engine->tick(0, 0.02);
        EXPECT_EQ(level->effects.countChildren(), high ? 4 : 0) << high << ": a puff from the chimney";

        // An engine run into by the set behind: three explosions along it.
        Car* front = addWagon(train, 1);
        train.cars->removeChild(engine);
        train.cars->appendChild(engine);
        train.layout();
        (void)front;
        train.dropCars();
        EXPECT_EQ(tracktest::heardOf(u"boom").size(), high ? 3u : 0u) << high;
        EXPECT_EQ(level->effects.countChildren(), high ? 7 : 0) << high;
        EXPECT_EQ(carsOf(train).size(), 1u);
    }
}

// The pitch is 12 semitones times the engine's progress from 260 to 1514, kept between 0 and 12:
// at 887 that is 12 * 0.5 = 6, while 100 and 1600 fall outside and take the end values. The engine
// is moved after layout() and split() is called directly, so its own front is all that varies.
TEST_F(TrackTest, AFinishedWagonClapsHigherTheNearerItsEngineIsToTheTunnel) {
    const struct {
        float engineFront;
        int32_t semitones;
    } cases[] = {{260, 0}, {100, 0}, {887, 6}, {1514, 12}, {1600, 12}};
    for (const auto& c : cases) {
        tracktest::heard.clear();
        Track& track = straightTrack(260, 1514);
        TrainSet& set = addSet(track, 1400);
        Car* wagon = addWagon(*set.firstTrain(), 1);
        set.firstTrain()->layout();
        fillCar(*wagon);
        set.firstTrain()->firstCar()->trackFront = c.engineFront;
        set.firstTrain()->split(wagon);
        EXPECT_EQ(tracktest::heardOf(u"handClap"), std::vector<int32_t>{c.semitones}) << c.engineFront;
    }
}

// With the front at 1514 + 124 the rear is exactly at the tunnel, which is not yet inside. One
// unit further hides the car, and its companion has to disappear with it.
TEST_F(TrackTest, ACarVanishesOnceItsRearIsInTheTunnel) {
    Track& track = straightTrack(260, 1514);
    TrainSet& set = addSet(track, 1514 + 124);
    Train& train = *set.firstTrain();
    train.layout();
    Car* engine = train.firstCar();
    engine->tick(0, 0.02);
    EXPECT_FALSE(engine->hidden) << "its rear is at the tunnel mouth";
    engine->trackFront += 1;
    train.layout();
    engine->tick(0, 0.02);
    EXPECT_TRUE(engine->hidden);
    EXPECT_TRUE(engine->companion->hidden);
}
