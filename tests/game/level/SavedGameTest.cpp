// The saved game: the stream's order and encodings, a level in play written and read back (the same bytes
// again after the first narrowing), the moments that save (destructor, engine pause) and the has-saved-game
// flag, a failed write keeping the old file, and a table of damaged files (values play never gives among
// them) that each fail cleanly: false, the flag cleared on disk, the file set aside, no level resumed.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/serialise/Packet.h"
#include "frontend/players/ProfileManager.h"
#include "game/LevelFixture.h"
#include "game/bonuses/Bonus.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Launcher.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/level/LiveChildren.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"
#include "game/worldmap/WorldManager.h"
#include "game/worldmap/WorldMapPlayButton.h"
#include "language/Language.h"
#include "platform/AtomicFile.h"

namespace {

using leveltest::LevelTest;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kLevel = 5;

std::vector<TrainSet*> setsOf(Track& track) {
    std::vector<TrainSet*> sets;
    for (TrainSet* set = track.firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set)) sets.push_back(set);
    return sets;
}

std::vector<Car*> carsOf(TrainSet& set) {
    std::vector<Car*> cars;
    for (Train* train = set.firstTrain(); train; train = LiveChildren<Train>::after(*train))
        for (Car* car = train->firstCar(); car; car = car->carBehind()) cars.push_back(car);
    return cars;
}

std::vector<CargoSlot*> slotsOf(Car& car) {
    std::vector<CargoSlot*> slots;
    for (BasicLink* node = car.slots.firstChild; node; node = node->next) slots.push_back(static_cast<CargoSlot*>(node));
    return slots;
}

class SavedGameTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game().gameConfiguration.bTutorial = 0;
    }
    void TearDown() override {
        delete controller;
        controller = nullptr;
        platform::setAtomicWriteFault(platform::AtomicWriteFault::None);
        LevelTest::TearDown();
    }

    // The level in play for a while: trains on the track, wagons with slots, a wrong item and a bonus docked.
    GameController* playing(int32_t levelNumber, int frames) {
        controller = makeLevel(levelNumber, true);
        controller->gotoState(GameController::STATE_PLAYING, 0);
        for (int i = 0; i < frames; ++i) controller->update(0, 0);
        return controller;
    }
    // Slots of the level in play, front set first.
    std::vector<CargoSlot*> allSlots() {
        std::vector<CargoSlot*> slots;
        for (Track* track : controller->level->getTracks())
            for (TrainSet* set : setsOf(*track))
                for (Car* car : carsOf(*set))
                    for (CargoSlot* slot : slotsOf(*car)) slots.push_back(slot);
        return slots;
    }
    // A fresh level screen for the profile's level, as the world map builds it to resume.
    GameController* fresh() {
        delete controller;
        controller = makeLevel(kLevel, false);
        return controller;
    }
    // Deletes the level screen without its saving on the way (it is not in play any more).
    void discardUnsaved() {
        controller->state = GameController::STATE_CREATED;
        delete controller;
        controller = nullptr;
    }

    std::string savedPath() { return wstringToSystemUtf8(profile().getSavedGamePath()); }
    Bytes savedFile() { return testsupport::readFileBytes(savedPath()); }
    void plantFile(const Bytes& bytes) {
        game().profileManager.save();  // the user-data folder exists from here on
        testsupport::writeFileBytes(savedPath(), bytes);
        profile().bHasSavedGame = 1;
        game().profileManager.save();
    }
    // The has-saved-game flag of the current profile as the profile file holds it.
    bool flagOnDisk() {
        ProfileManager stored;
        return stored.profiles[stored.currentProfile].bHasSavedGame != 0;
    }
    std::string logText() {
        const Bytes bytes = testsupport::readFileBytes(wstringToSystemUtf8(getLogFilePath()));
        return std::string(bytes.begin(), bytes.end());
    }
    // The saved game planted, the world map finds it unusable: it sets the file aside (what was planted lies
    // beside it), clears the flag and starts the level afresh, and the next save of the level leaves the
    // player's copy alone.
    void expectSetAsideAndStartedAfresh(const std::function<void()>& plant) {
        std::filesystem::remove_all(savedPath());
        std::filesystem::remove_all(savedPath() + ".damaged");
        plant();
        const std::filesystem::file_type planted = std::filesystem::status(savedPath()).type();

        auto* map = new WorldManager();
        EXPECT_EQ(game().gameController, nullptr) << "the level starts afresh";
        EXPECT_FALSE(profile().bHasSavedGame);
        EXPECT_FALSE(flagOnDisk());
        EXPECT_FALSE(std::filesystem::exists(savedPath()));
        EXPECT_EQ(std::filesystem::status(savedPath() + ".damaged").type(), planted);
        delete map;

        playing(kLevel, 20);
        delete controller;  // in play: it saves on the way
        controller = nullptr;
        EXPECT_TRUE(std::filesystem::is_regular_file(savedPath())) << "the next save is written beside it";
        EXPECT_EQ(std::filesystem::status(savedPath() + ".damaged").type(), planted);
        std::error_code none;  // nothing to open up when nothing was set aside
        std::filesystem::permissions(savedPath() + ".damaged", std::filesystem::perms::owner_all, none);
    }
    bool loggedCannotBeOpened() {
        return logText().find("FileManager::loadUserFile(): '" + savedPath() + "' cannot be opened; kept as '" +
                              savedPath() + ".damaged', defaults used.") != std::string::npos;
    }

    GameController* controller = nullptr;
};

// The level screen's fields in the stream's order, each with a value of its own, read back from the bytes
// with the packet's operations: the order and the encodings (ints as varints, floats and narrowed doubles as
// raw words) are the format other builds read.
TEST_F(SavedGameTest, TheStreamIsTheLevelItsLayoutTheTracksTheThirtyTwoFieldsInOrderAndTheEndMarker) {
    controller = makeLevel(kLevel, true);
    GameController& c = *controller;
    c.time = 10.25;
    c.worldLayer->time = 9.75;
    const std::vector<float*> floatsA = {&c.trainSpeedMax, &c.trainSpeedMin, &c.dangerAssist, &c.mixedWagonChance};
    const std::vector<double*> doublesA = {&c.slowUntil, &c.stopUntil, &c.reverseUntil};
    const std::vector<float*> floatsB = {&c.pushFar, &c.pushNear, &c.sprintPush, &c.crowdPush, &c.sprintFraction,
                                         &c.refillFraction};
    const std::vector<int32_t*> intsA = {&c.shotsFired, &c.correctPlacements, &c.incorrectPlacements,
                                         &c.placementStreak, &c.bonusesSpawned, &c.bonusesCollected};
    const std::vector<double*> doublesB = {&c.startTime, &c.endTime};
    const std::vector<float*> floatsC = {&c.difficulty, &c.progress};
    const std::vector<int32_t*> intsB = {&c.trainsTotal, &c.trainsSent, &c.slotBudget, &c.slotsCreated, &c.slotsDone};
    const std::vector<double*> doublesC = {&c.bonusInterval, &c.nextBonusTime};
    float f = 1.5f;
    int32_t n = -3;
    // A double narrowed to a float on the way: 0.1 is not a float, its narrowed form is.
    for (auto* group : {&floatsA, &floatsB, &floatsC})
        for (float* v : *group) *v = (f += 1.0f);
    for (auto* group : {&doublesA, &doublesB, &doublesC})
        for (double* v : *group) *v = (f += 1.0f) + 0.1;
    for (auto* group : {&intsA, &intsB})
        for (int32_t* v : *group) *v = (n += 70);

    const Bytes bytes = c.saveToBytes();
    EXPECT_EQ(bytes.front(), kLevel) << "the level number leads as a varint";
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x78, 0x56, 0x34, 0x12}));

    Packet in(Packet::PERSISTENT | Packet::TRANSFER, int32_t(bytes.size()));
    in.doRaw(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    in.rewindToRead();
    int32_t levelNumber = -1;
    in.doInt(levelNumber);
    EXPECT_EQ(levelNumber, kLevel);
    uint32_t layout = 0;
    in.doRaw32(layout);
    EXPECT_EQ(layout, levelLayoutStamp(kLevel));
    for (size_t t = 0; t < c.level->getTracks().size(); ++t) {
        int32_t sets = -1;
        in.doInt(sets);
        EXPECT_EQ(sets, 0) << "no trains before play";
    }
    const auto rawFloat = [&] {
        float v = 0;
        in.doRaw32(v);
        return v;
    };
    const auto varint = [&] {
        int32_t v = 0;
        in.doInt(v);
        return v;
    };
    EXPECT_EQ(rawFloat(), 10.25f);
    EXPECT_EQ(rawFloat(), 9.75f);
    for (float* v : floatsA) EXPECT_EQ(rawFloat(), *v);
    for (double* v : doublesA) EXPECT_EQ(rawFloat(), float(*v));
    for (float* v : floatsB) EXPECT_EQ(rawFloat(), *v);
    for (int32_t* v : intsA) EXPECT_EQ(varint(), *v);
    for (double* v : doublesB) EXPECT_EQ(rawFloat(), float(*v));
    for (float* v : floatsC) EXPECT_EQ(rawFloat(), *v);
    for (int32_t* v : intsB) EXPECT_EQ(varint(), *v);
    for (double* v : doublesC) EXPECT_EQ(rawFloat(), float(*v));
    uint32_t marker = 0;
    in.doRaw32(marker);
    EXPECT_EQ(marker, 0x12345678u);
    EXPECT_FALSE(in.hasError());
    EXPECT_EQ(in.getPosition(), in.getSize()) << "no header, no length, nothing after the marker";
}

// A train set written by hand in the file's order (state machine, entry push, slot counts, combo, pieces;
// a piece's body, its cars with their types, car fields, engine bit and slots), then the level's fields, is
// read into the right places, and the game writes the very same bytes back.
TEST_F(SavedGameTest, AHandWrittenStreamReadsIntoTheRightFieldsAndIsWrittenBackByteForByte) {
    controller = makeLevel(kLevel, true);
    const size_t tracks = controller->level->getTracks().size();
    // The level's tuning as the set-up gives it; a stream with any other is damaged.
    const GameController& c = *controller;
    const float limits[] = {c.trainSpeedMax, c.trainSpeedMin, 0, c.mixedWagonChance};  // 0: no danger assist
    const float drives[] = {c.pushFar, c.pushNear, c.sprintPush, c.crowdPush, c.sprintFraction, c.refillFraction};
    const float difficulty = c.difficulty, bonusInterval = float(c.bonusInterval);
    const int32_t trainsTotal = c.trainsTotal, slotBudget = c.slotBudget;
    discardUnsaved();

    Packet out(Packet::PERSISTENT | Packet::TRANSFER, 64);
    int32_t level = kLevel, sets = 1;
    out.doInt(level);
    uint32_t layout = levelLayoutStamp(kLevel);
    out.doRaw32(layout);
    out.doInt(sets);
    int32_t state = TrainSet::kRunning;
    out.doInt(state);
    float timeInState = 1.5f;
    out.doFloat16(timeInState);
    float entryPush = 250.5f;
    out.doRaw32(entryPush);
    int32_t planned = 9, created = 2, combo = 1, trains = 1;
    for (int32_t* v : {&planned, &created, &combo, &trains}) out.doInt(*v);
    // Five vectors, then mass, friction, the two speed limits and damping.
    float body[20];
    for (int i = 0; i < 20; ++i) body[i] = float(i) + 0.25f;
    // A train's mass, friction and damping are the game's constants: a stream with others is damaged.
    body[15] = 1.0f;
    body[16] = 0.0f;
    body[19] = 5.0f;
    for (int i = 0; i < 15; i += 3) out.doRaw3(&body[i]);
    for (int i = 15; i < 20; ++i) out.doRaw32(body[i]);
    int32_t cars = 2;
    out.doInt(cars);
    // The engine, then a wagon with two slots: the first wants kind 4 and holds a stop bonus, the second
    // wants kind 2 and is empty.
    for (int32_t type : {0, 2}) {
        out.doInt(type);
        for (int i = 0; i < 6; ++i) {
            float f = float(type * 100 + i);
            out.doRaw32(f);
        }
        uint8_t engine = type == 0;
        out.doBit(engine, 0);
        if (type == 0) continue;
        int32_t kind = 4, item = 11;
        uint8_t has = 1;
        out.doInt(kind);
        out.doBit(has, 0);
        out.doInt(item);
        kind = 2;
        has = 0;
        out.doInt(kind);
        out.doBit(has, 0);
    }
    for (size_t t = 1; t < tracks; ++t) {
        int32_t none = 0;
        out.doInt(none);
    }
    // The level's own fields, each a value play can give: 40.5 s on both clocks, a slow bonus running and a
    // reverse bonus over, some throws, a streak of 7 and 12 of the budget's slots done.
    const auto raw = [&](float v) { out.doRaw32(v); };
    const auto whole = [&](int32_t v) { out.doInt(v); };
    raw(40.5f);
    raw(40.5f);
    for (float f : limits) raw(f);
    for (float f : {42.5f, 0.0f, 30.0f}) raw(f);  // slow, stop and reverse until
    for (float f : drives) raw(f);
    for (int32_t i : {30, 20, 5, 7, 3, 2}) whole(i);  // shots, right, wrong, streak, bonuses made and taken
    raw(3.25f);                                       // the first arrival
    raw(0);                                           // won at
    raw(difficulty);
    raw(12.0f / float(slotBudget));  // progress
    for (int32_t i : {trainsTotal, 2, slotBudget, 20, 12}) whole(i);
    raw(bonusInterval);
    raw(55.5f);  // the next bonus
    uint32_t marker = 0x12345678u;
    out.doRaw32(marker);
    out.rewindToRead();
    const Bytes bytes(out.getData(), out.getData() + out.getSize());

    fresh();
    ASSERT_TRUE(controller->loadFromBytes(bytes)) << logText();
    TrainSet& set = *setsOf(*controller->level->getTracks().at(0)).at(0);
    EXPECT_EQ(set.state, TrainSet::kRunning);
    EXPECT_EQ(set.timeInState, 1.5);
    EXPECT_EQ(set.entryPush, 250.5f);
    EXPECT_EQ(set.plannedSlots, 9);
    EXPECT_EQ(set.createdSlots, 2);
    EXPECT_EQ(set.comboCount, 1);
    Train& train = *set.firstTrain();
    EXPECT_EQ(train.body.previousPosition.x, 3.25f);
    EXPECT_EQ(train.body.force.z, 14.25f);
    EXPECT_EQ(train.body.mass, 1.0f);
    EXPECT_EQ(train.body.minSpeed, 18.25f);
    EXPECT_EQ(train.body.damping, 5.0f);
    const std::vector<Car*> read = carsOf(set);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0]->isEngine);
    EXPECT_EQ(read[1]->type, 2);
    EXPECT_FALSE(read[1]->isEngine);
    EXPECT_EQ(read[1]->bodyLength, 200.0f);
    EXPECT_EQ(read[1]->trackRear, 205.0f);
    const std::vector<CargoSlot*> slots = slotsOf(*read[1]);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->wantedKind, 4);
    ASSERT_TRUE(slots[0]->pItem);
    EXPECT_EQ(slots[0]->pItem->type, 11);
    EXPECT_EQ(slots[1]->wantedKind, 2);
    EXPECT_FALSE(slots[1]->pItem);
    EXPECT_EQ(controller->time, 40.5);
    EXPECT_EQ(controller->slowUntil, 42.5);
    EXPECT_EQ(controller->reverseUntil, 30.0);
    EXPECT_EQ(controller->startTime, 3.25);
    EXPECT_EQ(controller->nextBonusTime, 55.5);
    EXPECT_EQ(controller->shotsFired, 30);
    EXPECT_EQ(controller->placementStreak, 7);
    EXPECT_EQ(controller->bonusesCollected, 2);
    EXPECT_EQ(controller->trainsSent, 2);
    EXPECT_EQ(controller->slotsDone, 12);
    EXPECT_EQ(controller->saveToBytes(), bytes);
}

// A level in play goes to the file when its screen is destroyed and comes back whole into a fresh screen:
// writing the loaded level gives the same bytes, the loaded level is in play with the launcher ready, the
// bonus has its full lifetime again, a pending state change is not restored and no slot is counted twice.
TEST_F(SavedGameTest, ALevelInPlaySavedByItsDestructorLoadsBackToTheSameBytes) {
    playing(kLevel, 500);
    std::vector<CargoSlot*> slots = allSlots();
    ASSERT_GE(slots.size(), 3u) << "wagons have come in";
    slots[0]->setItem(Cargo::createByType(CargoKind::kStopBonus));  // a stop bonus
    slots[0]->pItem->lifeLeft = 2.5;
    slots[1]->setItem(Cargo::createByType((slots[1]->wantedKind + 1) % CargoKind::kColourKinds));
    TrainSet* first = setsOf(*controller->level->getTracks().at(0)).at(0);
    const int32_t stateBefore = first->state;
    first->gotoState(TrainSet::kLost, 30.0);
    controller->bonusesSpawned = 3;
    const int32_t slotsCreated = controller->slotsCreated;
    const Bytes written = controller->saveToBytes();

    delete controller;  // in play: it saves on the way
    controller = nullptr;
    EXPECT_EQ(savedFile(), written);
    EXPECT_TRUE(profile().bHasSavedGame);

    fresh();
    ASSERT_TRUE(controller->load());
    EXPECT_FALSE(profile().bHasSavedGame) << "every load clears the flag";
    EXPECT_FALSE(flagOnDisk());
    EXPECT_EQ(controller->state, GameController::STATE_PLAYING);
    EXPECT_EQ(controller->launcher->state, Launcher::STATE_READY);
    EXPECT_EQ(controller->slotsCreated, slotsCreated);
    EXPECT_EQ(controller->bonusesSpawned, 3);
    EXPECT_EQ(controller->saveToBytes(), written);

    slots = allSlots();
    ASSERT_TRUE(slots[0]->pItem);
    EXPECT_EQ(slots[0]->pItem->type, 11);
    EXPECT_EQ(slots[0]->pItem->lifeLeft, 10.0) << "a restored bonus lives its ten seconds again";
    ASSERT_TRUE(slots[1]->pItem);
    EXPECT_FALSE(slots[1]->isMatched());
    TrainSet* read = setsOf(*controller->level->getTracks().at(0)).at(0);
    EXPECT_EQ(read->state, stateBefore);
    EXPECT_EQ(read->stateLeft, 0.0) << "the pending change stays behind";

    // The loaded level plays on.
    for (int i = 0; i < 100; ++i) controller->update(0, 0);
    EXPECT_EQ(controller->state, GameController::STATE_PLAYING);
    const std::string log = logText();
    EXPECT_NE(log.find("GameController::save(): Saving game to "), std::string::npos);
    EXPECT_NE(log.find("GameController::load(): Loading game from "), std::string::npos);
    EXPECT_NE(log.find("level=5"), std::string::npos);
}

// The screen saves exactly while it is in play: at its destruction and when the engine pauses; the engine's
// return to normal clears the flag and leaves the file.
TEST_F(SavedGameTest, TheDestructorAndTheEnginePauseSaveOnlyInPlay) {
    playing(kLevel, 20);
    controller->onQELmodeChange(MODE_OK, PAUSED);
    EXPECT_TRUE(profile().bHasSavedGame);
    const Bytes paused = savedFile();
    EXPECT_EQ(paused, controller->saveToBytes());
    controller->onQELmodeChange(PAUSED, MODE_OK);
    EXPECT_FALSE(profile().bHasSavedGame);
    EXPECT_EQ(savedFile(), paused) << "the file stays where it is";

    std::remove(savedPath().c_str());
    controller->state = GameController::STATE_WON;
    controller->onQELmodeChange(MODE_OK, PAUSED);
    delete controller;
    controller = nullptr;
    EXPECT_FALSE(std::filesystem::exists(savedPath())) << "a level no longer in play is not saved";
    EXPECT_FALSE(profile().bHasSavedGame);
}

TEST_F(SavedGameTest, AFailedWriteReturnsFalseLogsAndKeepsTheOldFile) {
    playing(kLevel, 20);
    plantFile({1, 2, 3});
    profile().bHasSavedGame = 0;
    for (platform::AtomicWriteFault fault :
         {platform::AtomicWriteFault::AfterPartialWrite, platform::AtomicWriteFault::BeforeRename}) {
        platform::setAtomicWriteFault(fault);
        EXPECT_FALSE(controller->save());
        EXPECT_EQ(savedFile(), (Bytes{1, 2, 3}));
        EXPECT_FALSE(profile().bHasSavedGame);
    }
    EXPECT_NE(logText().find("GameController::save(): Can't open file, aborting save."), std::string::npos);
    platform::setAtomicWriteFault(platform::AtomicWriteFault::None);
    EXPECT_TRUE(controller->save());
    EXPECT_EQ(savedFile(), controller->saveToBytes());
}

// Bytes of a real saved game changed by the case: a value the game never writes, cut short, or noise.
struct DamagedCase {
    const char* name;
    std::function<void(GameController&)> change;  // applied to the level before it is written
    std::function<void(Bytes&)> damage;           // applied to the written bytes
    bool setAside = true;                         // false: a save of another level or layout, left in place
};

Bytes noise(size_t size, uint32_t seed) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

// Puts another level number in front of a save's stream of level kLevel (whose number is one byte).
void withLevel(Bytes& bytes, int32_t level) {
    Packet out(Packet::PERSISTENT | Packet::TRANSFER, 8);
    out.doInt(level);
    out.rewindToRead();
    bytes.erase(bytes.begin());
    bytes.insert(bytes.begin(), out.getData(), out.getData() + out.getSize());
}

TrainSet& frontSet(GameController& c) {
    return *setsOf(*c.level->getTracks().at(0)).at(0);
}

Car& wagon(GameController& c) {
    for (Car* car : carsOf(frontSet(c)))
        if (!slotsOf(*car).empty()) return *car;
    throw std::runtime_error("no wagon");
}

TEST_F(SavedGameTest, DamagedFilesFailWithoutHarmAndTheLevelStartsAfresh) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<DamagedCase> cases = {
        {"empty file", nullptr, [](Bytes& b) { b.clear(); }},
        {"cut after the level number", nullptr, [](Bytes& b) { b.resize(1); }},
        {"cut in half", nullptr, [](Bytes& b) { b.resize(b.size() / 2); }},
        {"cut one byte short", nullptr, [](Bytes& b) { b.pop_back(); }},
        {"wrong end marker", nullptr, [](Bytes& b) { b.back() ^= 0x01; }},
        // Noise can name a level and a layout, but no save ends as it does.
        {"noise", nullptr, [](Bytes& b) { b = noise(300, 7); }},
        {"noise after the level number", nullptr, [](Bytes& b) {
             const Bytes rest = noise(300, 11);
             b.resize(1);
             b.insert(b.end(), rest.begin(), rest.end());
         }},
        {"another level", nullptr, [](Bytes& b) { b[0] = kLevel + 1; }, false},
        {"another layout of the level", nullptr, [](Bytes& b) { b[1] ^= 0x01; }, false},
        // Files that are no save of any level, with the end marker of one where it says so: what a power cut
        // can leave, another file in its place, a level without a design, a layout no design gives.
        {"zeros of a save's size", nullptr, [](Bytes& b) { std::fill(b.begin(), b.end(), 0); }},
        {"zeros with the end marker", nullptr, [](Bytes& b) { std::fill(b.begin(), b.end() - 4, 0); }},
        {"a text file", nullptr, [](Bytes& b) {
             const std::string text = "[Settings]\nlevel=5\n";
             b.assign(text.begin(), text.end());
         }},
        {"a text file with the end marker", nullptr, [](Bytes& b) {
             const std::string text = "[Settings]\nlevel=5\n";
             b.erase(b.begin(), b.end() - 4);
             b.insert(b.begin(), text.begin(), text.end());
         }},
        {"level -1", nullptr, [](Bytes& b) { withLevel(b, -1); }},
        {"the level after the last", nullptr, [](Bytes& b) { withLevel(b, levelDesignCount()); }},
        {"level 2^31 - 1", nullptr, [](Bytes& b) { withLevel(b, std::numeric_limits<int32_t>::max()); }},
        {"a layout stamp of 0", nullptr, [](Bytes& b) { std::fill(b.begin() + 1, b.begin() + 5, 0); }},
        {"another level's number with a layout stamp of 0", nullptr, [](Bytes& b) {
             b[0] = kLevel + 1;
             std::fill(b.begin() + 1, b.begin() + 5, 0);
         }},
        {"65 train sets on a track", [](GameController& c) {
             for (int i = 0; i < 65; ++i) c.level->getTracks().at(0)->addTrainSet(new TrainSet(nullptr));
         }, nullptr},
        {"65 trains in a set", [](GameController& c) {
             for (int i = 0; i < 65; ++i) {
                 auto* train = new Train();
                 train->addCar(Car::createByType(Car::kEngine), false);
                 frontSet(c).insertTrain(train, nullptr);
             }
         }, nullptr},
        {"a set without trains", [](GameController& c) {
             for (Train* t = frontSet(c).firstTrain(); t; t = LiveChildren<Train>::after(*t)) t->dead = true;
         }, nullptr},
        {"65 cars in a train", [](GameController& c) {
             for (int i = 0; i < 65; ++i) frontSet(c).firstTrain()->addCar(Car::createByType(1), false);
         }, nullptr},
        {"car type 4", [](GameController& c) { wagon(c).type = 4; }, nullptr},
        {"car type -1", [](GameController& c) { wagon(c).type = -1; }, nullptr},
        {"wanted kind 8", [](GameController& c) { slotsOf(wagon(c))[0]->wantedKind = 8; }, nullptr},
        {"wanted kind -1", [](GameController& c) { slotsOf(wagon(c))[0]->wantedKind = -1; }, nullptr},
        {"item type 8", [](GameController& c) {
             CargoSlot& slot = *slotsOf(wagon(c))[0];
             slot.setItem(Cargo::createByType(CargoKind::kRed));
             slot.pItem->type = 8;
         }, nullptr},
        {"item type 19", [](GameController& c) {
             CargoSlot& slot = *slotsOf(wagon(c))[0];
             slot.setItem(Cargo::createByType(CargoKind::kRed));
             slot.pItem->type = 19;
         }, nullptr},
        {"set state 0", [](GameController& c) { frontSet(c).state = 0; }, nullptr},
        {"set state 5", [](GameController& c) { frontSet(c).state = 5; }, nullptr},
        {"a car position not a number", [&](GameController& c) { wagon(c).trackFront = nan; }, nullptr},
        {"a train speed infinite", [](GameController& c) {
             frontSet(c).firstTrain()->body.velocity.x = std::numeric_limits<float>::infinity();
         }, nullptr},
        {"a level field not a number", [&](GameController& c) { c.progress = nan; }, nullptr},
        // Finite values the game never writes: a train's mass and braking are fixed, its track position
        // and speed lie far inside these.
        {"a train mass of 0", [](GameController& c) { frontSet(c).firstTrain()->body.mass = 0; }, nullptr},
        {"a tiny train mass", [](GameController& c) { frontSet(c).firstTrain()->body.mass = 1e-30f; }, nullptr},
        {"a negative train damping", [](GameController& c) { frontSet(c).firstTrain()->body.damping = -5; }, nullptr},
        {"a train friction", [](GameController& c) { frontSet(c).firstTrain()->body.friction = 3; }, nullptr},
        {"a train position far beyond the track", [](GameController& c) {
             frontSet(c).firstTrain()->body.position.x = 3e38f;
         }, nullptr},
        {"a train speed of 1e30", [](GameController& c) { frontSet(c).firstTrain()->body.velocity.x = -1e30f; }, nullptr},
        // The level's own fields: the set-up's tuning, and what play makes of the rest.
        {"a level clock of 1.47e19 s", [](GameController& c) { c.time = c.worldLayer->time = 1.47e19; }, nullptr},
        {"a day and a second on the clocks", [](GameController& c) { c.time = c.worldLayer->time = 86401; }, nullptr},
        {"the play field's clock apart", [](GameController& c) { c.worldLayer->time += 1; }, nullptr},
        {"the least train speed above the greatest", [](GameController& c) {
             c.trainSpeedMax = 1.28e7f;
             c.trainSpeedMin = 8.6e11f;
         }, nullptr},
        {"a greatest train speed the set-up never gives", [](GameController& c) { c.trainSpeedMax = 1500; }, nullptr},
        {"a drive the set-up never gives", [](GameController& c) { c.pushFar = 600; }, nullptr},
        {"another slot budget", [](GameController& c) { c.slotBudget -= 1; }, nullptr},
        {"a danger assist the rules never give", [](GameController& c) { c.dangerAssist = 0.9f; }, nullptr},
        {"a slow bonus running past its eight seconds", [](GameController& c) { c.slowUntil = c.time + 9; }, nullptr},
        {"the next bonus beyond the timer's reach", [](GameController& c) { c.nextBonusTime = c.time + 26; }, nullptr},
        {"the time of a win", [](GameController& c) { c.endTime = c.worldLayer->time; }, nullptr},
        {"a first arrival after the clock", [](GameController& c) { c.startTime = c.worldLayer->time + 1; }, nullptr},
        {"a negative shot count", [](GameController& c) { c.shotsFired = -1; }, nullptr},
        {"more shots than the launcher reloads for", [](GameController& c) {
             c.shotsFired = int32_t(8 * c.time) + 101;
         }, nullptr},
        {"more wrong placements than shots", [](GameController& c) { c.incorrectPlacements = c.shotsFired + 1; }, nullptr},
        {"a streak longer than the correct placements", [](GameController& c) {
             c.placementStreak = c.correctPlacements + 1;
         }, nullptr},
        {"more bonuses than the timer makes", [](GameController& c) {
             c.bonusesSpawned = int32_t(2 * c.time / c.bonusInterval) + 2;
         }, nullptr},
        {"more bonuses taken than made", [](GameController& c) { c.bonusesCollected = c.bonusesSpawned + 1; }, nullptr},
        {"more trains sent than the level has", [](GameController& c) { c.trainsSent = c.trainsTotal + 1; }, nullptr},
        {"a train set on the track never sent", [](GameController& c) { c.trainsSent = 0; }, nullptr},
        {"more slots made than the budget", [](GameController& c) { c.slotsCreated = c.slotBudget + 1; }, nullptr},
        {"progress not the share of slots done", [](GameController& c) { c.progress = 0.5f; }, nullptr},
        {"a train set planning past the budget", [](GameController& c) {
             frontSet(c).plannedSlots = c.slotBudget + 1;
         }, nullptr},
        {"a combo longer than the set's wagons allow", [](GameController& c) {
             frontSet(c).comboCount = frontSet(c).createdSlots + 2;
         }, nullptr},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        playing(kLevel, 500);
        if (c.change) c.change(*controller);
        Bytes bytes = controller->saveToBytes();
        if (c.damage) c.damage(bytes);
        discardUnsaved();
        plantFile(bytes);

        std::filesystem::remove(savedPath() + ".damaged");

        fresh();
        EXPECT_FALSE(controller->load());
        EXPECT_FALSE(profile().bHasSavedGame);
        EXPECT_FALSE(flagOnDisk()) << "a damaged file is never tried again, even after a crash";
        delete controller;  // as the world map discards it
        controller = nullptr;
        EXPECT_FALSE(profile().bHasSavedGame);
        if (c.setAside) {
            EXPECT_FALSE(std::filesystem::exists(savedPath())) << "set aside before a save can replace it";
            EXPECT_EQ(testsupport::readFileBytes(savedPath() + ".damaged"), bytes);
        } else {
            EXPECT_EQ(savedFile(), bytes) << "nothing is written back over it";
            EXPECT_FALSE(std::filesystem::exists(savedPath() + ".damaged"));
        }
    }
    const std::string log = logText();
    EXPECT_NE(log.find("FileManager::loadUserFile(): '" + savedPath() + "' is damaged; kept as '" + savedPath() +
                       ".damaged', defaults used."),
              std::string::npos);
    EXPECT_NE(log.find("GameController::load(): Error: was looking for level 5 but found 6."), std::string::npos);
    EXPECT_NE(log.find("GameController::load(): The saved game is damaged; the level starts afresh."),
              std::string::npos);
    EXPECT_NE(log.find("GameController::load(): The saved level was laid out differently; the level starts afresh."),
              std::string::npos);
}

TEST_F(SavedGameTest, AMissingFileFailsAndClearsTheFlag) {
    profile().bHasSavedGame = 1;
    game().profileManager.save();
    fresh();
    EXPECT_FALSE(controller->load());
    EXPECT_FALSE(profile().bHasSavedGame);
    EXPECT_FALSE(flagOnDisk());
    EXPECT_NE(logText().find("GameController::load(): Can't open file, aborting load."), std::string::npos);
}

// The world map resumes a saved level for the play button, and drops a damaged one: the player starts the
// level afresh.
TEST_F(SavedGameTest, TheWorldMapResumesASavedLevelAndDropsADamagedOne) {
    playing(kLevel, 300);
    const Bytes good = controller->saveToBytes();
    discardUnsaved();
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "good");
        Bytes bytes = good;
        if (damaged) bytes.resize(bytes.size() - 10);
        plantFile(bytes);
        auto* map = new WorldManager();
        if (damaged) {
            EXPECT_EQ(game().gameController, nullptr);
        } else {
            ASSERT_NE(game().gameController, nullptr);
            EXPECT_EQ(game().gameController->saveToBytes(), good);
            game().gameController->state = GameController::STATE_CREATED;  // the map deletes it unsaved
        }
        delete map;
        EXPECT_EQ(game().gameController, nullptr);
        EXPECT_FALSE(profile().bHasSavedGame);
    }
}

// A saved game the world map cannot use is set aside as the other user files are, whatever is wrong with it:
// one that cannot be opened (a folder in its place; no permission, in the next test) as much as one refused as
// damaged. The flag is cleared, the level starts afresh, and the next save of the level leaves the player's
// copy alone.
TEST_F(SavedGameTest, TheWorldMapSetsAsideASavedGameItCannotReadAndTheLevelStartsAfresh) {
    playing(kLevel, 500);
    const Bytes good = controller->saveToBytes();
    SavedPhysicsBody& body = frontSet(*controller).firstTrain()->body;
    const float mass = body.mass;
    body.mass = 0;
    const Bytes massless = controller->saveToBytes();
    body.mass = mass;
    controller->progress = std::numeric_limits<float>::quiet_NaN();
    const Bytes notANumber = controller->saveToBytes();
    discardUnsaved();
    ASSERT_GT(good.size(), 200u);
    const auto fileOf = [this](const Bytes& bytes) { return [this, bytes] { plantFile(bytes); }; };
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a folder in its place",
         [&] {
             plantFile({});
             std::filesystem::remove(savedPath());
             std::filesystem::create_directory(savedPath());
         }},
        {"0 bytes", fileOf({})},
        {"cut to 200 bytes", fileOf(Bytes(good.begin(), good.begin() + 200))},
        {"a train of mass 0", fileOf(massless)},
        {"a field not a number", fileOf(notANumber)},
        // Accepted once: no trains, the clock at 1.47e19 s, the least train speed above the greatest.
        {"the level left empty for good",
         fileOf(testsupport::readFileBytes(testsupport::sourcePath("tests/game/level/savedgame-empty-level-5.bin")))},
        {"zeros of a save's size", fileOf(Bytes(good.size(), 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSetAsideAndStartedAfresh(c.plant);
    }
    EXPECT_TRUE(loggedCannotBeOpened());
}

// A saved game its player may not read. Root reads it all the same, so run as root the test runs again in a
// process of its own as the unprivileged user "nobody", whom the permissions hold back.
TEST_F(SavedGameTest, TheWorldMapSetsAsideASavedGameWithoutReadPermission) {
    if (geteuid() == 0) {
        const int status = testsupport::runTestInFreshProcessAs(
            "nobody", "SavedGameTest.TheWorldMapSetsAsideASavedGameWithoutReadPermission");
        EXPECT_EQ(status, 0) << "the run as nobody (-1: there is no such user)";
        return;
    }
    playing(kLevel, 500);
    const Bytes good = controller->saveToBytes();
    discardUnsaved();
    expectSetAsideAndStartedAfresh([&] {
        plantFile(good);
        std::filesystem::permissions(savedPath(), std::filesystem::perms::none);
        ASSERT_NE(access(savedPath().c_str(), R_OK), 0) << "still readable";
    });
    EXPECT_TRUE(loggedCannotBeOpened());
}

// What a power cut can leave: zeros as long as the save was. In the first level they read as its own number
// with no layout, in another as level 0; either way the file is damaged, not a save of another level or
// layout, and is set aside.
TEST_F(SavedGameTest, ASaveOfZerosIsDamagedWhateverTheLevel) {
    for (int32_t levelNumber = 0; levelNumber < levelDesignCount(); ++levelNumber)
        ASSERT_NE(levelLayoutStamp(levelNumber), 0u) << "no level's own layout reads as zeros: " << levelNumber;
    for (int32_t levelNumber : {0, kLevel}) {
        SCOPED_TRACE(levelNumber);
        playing(levelNumber, 300);
        const Bytes zeros(controller->saveToBytes().size(), 0);
        discardUnsaved();
        plantFile(zeros);
        std::filesystem::remove(savedPath() + ".damaged");
        const size_t logged = logText().size();

        delete new WorldManager();
        EXPECT_EQ(game().gameController, nullptr) << "the level starts afresh";
        EXPECT_FALSE(std::filesystem::exists(savedPath()));
        EXPECT_EQ(testsupport::readFileBytes(savedPath() + ".damaged"), zeros);
        const std::string log = logText().substr(logged);
        EXPECT_NE(log.find("GameController::load(): The saved game is damaged; the level starts afresh."),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("laid out differently"), std::string::npos) << log;
        EXPECT_EQ(log.find("was looking for level"), std::string::npos) << log;
    }
}

// The player's way: a level in play when the program closes (the map goes and takes the level screen with
// it) is there again on the next world map, the play button continues it, and it plays on from where it was.
TEST_F(SavedGameTest, ALevelLeftByClosingTheProgramIsContinuedFromTheNextWorldMap) {
    profile().level.set(kLevel);
    const auto playButton = [](WorldManager& map) -> WorldMapPlayButton* {
        for (BasicLink* node = map.uiMenu->firstChild; node; node = node->next)
            if (auto* button = dynamic_cast<WorldMapPlayButton*>(node)) return button;
        return nullptr;
    };
    // The button applies the settings, which set the frame timer up again: the fixture's step comes back.
    const auto press = [&](WorldMapPlayButton& button) {
        button.onClick();
        fe.qel().frameTimer.previousTick = 0;
        fe.qel().frameTimer.currentTick = kStep;
    };
    auto* map = new WorldManager();
    fe.stack().push(map);
    frame();
    press(*playButton(*map));
    GameController* level = game().gameController;
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 600 && level->state != GameController::STATE_PLAYING; ++i) frame();
    for (int i = 0; i < 300; ++i) frame();
    ASSERT_EQ(level->state, GameController::STATE_PLAYING);
    const Bytes atClose = level->saveToBytes();
    ASSERT_GT(setsOf(*level->level->getTracks().at(0)).size(), 0u);

    for (BasicLink* node = fe.stack().firstChild; node; node = node->next)
        static_cast<Context*>(node)->closeRequested = true;
    frame();
    ASSERT_EQ(game().gameController, nullptr);
    EXPECT_EQ(savedFile(), atClose);

    map = new WorldManager();
    fe.stack().push(map);
    frame();
    level = game().gameController;
    ASSERT_NE(level, nullptr) << "resumed when the map was built";
    EXPECT_EQ(playButton(*map)->caption, qel->pLanguage->getText(TextId::CONTINUELEVEL));
    press(*playButton(*map));
    EXPECT_EQ(fe.stack().getTop(), level);
    EXPECT_EQ(level->saveToBytes(), atClose);
    const double clock = level->time;
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(level->state, GameController::STATE_PLAYING);
    EXPECT_GT(level->time, clock) << "it plays on";
    level->state = GameController::STATE_CREATED;  // left unsaved with the map
    for (BasicLink* node = fe.stack().firstChild; node; node = node->next)
        static_cast<Context*>(node)->closeRequested = true;
    frame();
}

}  // namespace
