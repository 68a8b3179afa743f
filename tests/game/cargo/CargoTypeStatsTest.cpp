/*
 * Checks the list of open slots with its counts and distances, and the choice of colours, bonuses
 * and wagons made from it and from the level's weights. Two small classes feed it fixed answers
 * through the item and slot interfaces, so no train or screen is needed. Tests add slots with
 * addSlot() and then query or draw; reset() empties the list between rounds, while init() also
 * clears the level's settings. Draws come from the shared random generator, which tests reseed to
 * get known numbers, so the fixture saves its state beforehand and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/foundation/maths/Random.h"
#include "game/cargo/CargoStatsItem.h"
#include "game/cargo/CargoStatsSlot.h"
#include "game/cargo/CargoTypeStats.h"

namespace {

class Item : public CargoStatsItem {
public:
    // The bonus flag is given separately and is not derived from the kind, so a test must set it
    // for bonus types such as 11 or 17.
    Item(int32_t kind, bool bonus = false) : kind(kind), bonus(bonus) {}
    int32_t getCargoKind() const override { return kind; }
    bool isBonusItem() const override { return bonus; }
    int32_t kind;
    bool bonus;
};

// A slot wanting a colour, on a car whose middle is carDistance along a track with its help marker at 500.
class Slot : public CargoStatsSlot {
public:
    // Without a held item the slot is empty. Its place on the track is carDistance plus offset.
    Slot(int32_t wanted, const Item* held = nullptr, float carDistance = 0, float offset = 0)
        : wanted(wanted), held(held), carDistance(carDistance), offset(offset) {}
    int32_t getWantedKind() const override { return wanted; }
    const CargoStatsItem* getHeldItem() const override { return held; }
    float getHelpMarker() const override { return 500; }
    float getCarDistance() const override { return carDistance; }
    float getOffsetAlongCar() const override { return offset; }
    int32_t wanted;
    const Item* held;
    float carDistance, offset;
};

class CargoTypeStatsTest : public testing::Test {
protected:
    void SetUp() override {
        savedState = sharedRandom.getState();
        stats.init();
    }
    // Seeding with a saved state restores it exactly, since the state right after setSeed() is the
    // seed itself.
    void TearDown() override { sharedRandom.setSeed(savedState); }
    Slot* slot(int32_t wanted, const Item* held = nullptr, float carDistance = 0, float offset = 0) {
        slots.emplace_back(wanted, held, carDistance, offset);
        return &slots.back();
    }

    uint32_t savedState = 0;
    CargoTypeStats stats;
    // The stats keep the addresses that slot() returns. A deque leaves its elements in place when
    // it grows at the end; a vector could move them and leave those pointers dangling.
    std::deque<Slot> slots;
};

TEST_F(CargoTypeStatsTest, WithNoOpenSlotEverythingFallsBackWithoutDrawing) {
    // An enabled colour must not matter here: a needed kind comes from open slots only, and
    // without any the answer is 0.
    stats.enabledColours[2] = true;
    sharedRandom.setSeed(77);
    EXPECT_EQ(stats.pickNeededKind(), 0);
    EXPECT_EQ(stats.mostUrgentKind(), 0);
    EXPECT_EQ(sharedRandom.getState(), 77u) << "no draw";
    const Item red(1), wildcard(9);
    EXPECT_EQ(stats.findSlotFor(red), nullptr);
    EXPECT_EQ(stats.findSlotFor(wildcard), nullptr);
    EXPECT_EQ(stats.findWrongItemSlot(), nullptr);
    EXPECT_EQ(stats.findBonusSlot(), nullptr);
    // 1000000 marks a colour that no open slot wants.
    for (float d : stats.nearestDistance) EXPECT_EQ(d, 1000000.0f);
}

TEST_F(CargoTypeStatsTest, OnlySlotsWithoutTheirColourOrAWildcardAreOpen) {
    const Item own(4), wildcard(9), wrong(2), fireball(14), bonus(17, true);
    struct Case {
        const char* what;
        const Item* held;
        bool open;
    };
    const Case cases[] = {{"empty", nullptr, true},         {"its own colour", &own, false},
                          {"a wildcard", &wildcard, false}, {"a wrong colour", &wrong, true},
                          {"a fireball", &fireball, true},  {"a bonus", &bonus, true}};
    for (const Case& c : cases) {
        // Empties the list so that each case is judged with a single slot.
        stats.reset();
        stats.addSlot(slot(4, c.held));
        EXPECT_EQ(stats.openSlots.size(), c.open ? 1u : 0u) << c.what;
        EXPECT_EQ(stats.openCount[4], c.open ? 1 : 0) << c.what;
    }
}

TEST_F(CargoTypeStatsTest, NearestDistancesAndTheMostUrgentColourKeepAnIntegerMinimum) {
    // |500 - (car + offset)|: colour 1 at 10.7, colour 3 at 10.2 and 9.9 on later cars.
    stats.addSlot(slot(1, nullptr, 480, 9.3f));
    // This slot lies beyond the marker, at 520 - 9.8 = 510.2. The distance is absolute, so it
    // counts as 10.2 just like one short of it.
    stats.addSlot(slot(3, nullptr, 520, -9.8f));
    EXPECT_NEAR(stats.nearestDistance[1], 10.7f, 1e-4f);
    EXPECT_NEAR(stats.nearestDistance[3], 10.2f, 1e-4f);
    EXPECT_EQ(stats.mostUrgentKind(), 1) << "10.2 does not beat 10 (10.7 truncated)";
    stats.addSlot(slot(3, nullptr, 509.9f, 0));
    EXPECT_NEAR(stats.nearestDistance[3], 9.9f, 1e-3f);
    EXPECT_EQ(stats.mostUrgentKind(), 3) << "9.9 does";
    EXPECT_EQ(stats.openCount[3], 2);
}

TEST_F(CargoTypeStatsTest, DrawsWithAFixedSeed) {
    // The seed 12345 yields the draws 40352, 19164, 58563, 22125.
    for (int32_t colour : {0, 0, 3, 3, 3, 6, 6}) stats.addSlot(slot(colour));
    sharedRandom.setSeed(12345);
    std::vector<int32_t> needed;
    for (int i = 0; i < 4; ++i) needed.push_back(stats.pickNeededKind());
    // The draw modulo the number of open slots picks the slot: 40352 % 7 is 4, and the fifth slot
    // wants 3; 19164 % 7 is 5, which gives 6. A colour with more open slots therefore comes up
    // more often.
    EXPECT_EQ(needed, (std::vector<int32_t>{3, 6, 0, 6}));

    for (int32_t colour : {0, 2, 3, 5, 7}) stats.enabledColours[colour] = true;
    sharedRandom.setSeed(12345);
    std::vector<int32_t> kinds;
    for (int i = 0; i < 4; ++i) kinds.push_back(stats.pickKind());
    // The same scheme over the five enabled colours: 40352 % 5 is 2, the third of them, which is
    // 3. Open slots play no part.
    EXPECT_EQ(kinds, (std::vector<int32_t>{3, 7, 5, 0}));

    stats.wagonWeights = {0, 1, 1, 2};
    sharedRandom.setSeed(12345);
    std::vector<int32_t> cars;
    for (int i = 0; i < 4; ++i) cars.push_back(stats.pickCarType());
    // Here the draw is scaled to the sum of the weights, 4. 40352 of 65536 gives about 2.46,
    // beyond the 2 that types 1 and 2 cover together, so type 3; 19164 gives about 1.17, so type
    // 2. Type 0 has no weight and cannot be drawn.
    EXPECT_EQ(cars, (std::vector<int32_t>{3, 2, 3, 2}));
}

TEST_F(CargoTypeStatsTest, ForcedBonusesComeFirstWithoutDrawingThenTheWeightsDecide) {
    EXPECT_FALSE(stats.hasBonusWeights());
    sharedRandom.setSeed(12345);
    EXPECT_EQ(stats.pickBonusType(), 0) << "no weights: kind 0";
    EXPECT_NE(sharedRandom.getState(), 12345u) << "the draw is made all the same";

    stats.bonusWeights[CargoKind::kWildcardBonus] = 1;
    stats.bonusWeights[CargoKind::kFireball] = 2;
    stats.bonusWeights[CargoKind::kSlowBonus] = 1;
    EXPECT_TRUE(stats.hasBonusWeights());
    stats.forcedBonusType = 18;
    stats.forcedBonusCount = 3;
    sharedRandom.setSeed(12345);
    std::vector<int32_t> bonuses;
    for (int i = 0; i < 7; ++i) bonuses.push_back(stats.pickBonusType());
    // The three forced bonuses use up no random numbers, so the fourth pick starts with the first
    // draw: about 2.46 of 4. Weight 1 for type 10 and 2 for type 14 cover the range up to 3, so it
    // is 14. The sixth, at about 3.57, falls to 18.
    EXPECT_EQ(bonuses, (std::vector<int32_t>{18, 18, 18, 14, 14, 18, 14}));
    EXPECT_EQ(stats.forcedBonusCount, 0);
}

TEST_F(CargoTypeStatsTest, SearchesFindTheFirstMatchingOpenSlotInListOrder) {
    const Item wrongColour(2), fireball(14), bonus(11, true), freshRed(1), freshWildcard(9), freshBonus(12, true);
    Slot* wrongHolder = slot(1, &wrongColour);
    Slot* bonusHolder = slot(5, &bonus);
    Slot* fireballHolder = slot(6, &fireball);
    Slot* freeBlue = slot(4);
    Slot* freeRed = slot(1);
    for (Slot* s : {wrongHolder, bonusHolder, fireballHolder, freeBlue, freeRed}) stats.addSlot(s);

    // wrongHolder also wants 1 and comes earlier, but it holds something. Only an empty slot is
    // offered to a new item.
    EXPECT_EQ(stats.findSlotFor(freshRed), freeRed);
    // A wildcard takes the first empty slot whatever its colour, here the fourth in the list.
    EXPECT_EQ(stats.findSlotFor(freshWildcard), freeBlue);
    EXPECT_EQ(stats.findSlotFor(freshBonus), nullptr);
    EXPECT_EQ(stats.findWrongItemSlot(), wrongHolder);
    EXPECT_EQ(stats.findBonusSlot(), bonusHolder);

    // A slot destroyed during the frame leaves the list; the frame's counts stay.
    stats.removeSlot(wrongHolder);
    // bonusHolder comes earlier in the list but is skipped, because a bonus does not count as a
    // wrong item.
    EXPECT_EQ(stats.findWrongItemSlot(), fireballHolder) << "a fireball is wrong in any slot";
    stats.removeSlot(freeRed);
    EXPECT_EQ(stats.findSlotFor(freshRed), nullptr);
    EXPECT_EQ(stats.openSlots.size(), 3u);
    // Both slots wanting 1 are gone by now, yet the count stands. Code that needs the current
    // number has to look at openSlots.
    EXPECT_EQ(stats.openCount[1], 2);
}

TEST_F(CargoTypeStatsTest, InitClearsTheLevelAndResetKeepsIt) {
    stats.enabledColours[3] = true;
    stats.bonusWeights[CargoKind::kReverseBonus] = 2;
    stats.wagonWeights[2] = 1;
    stats.addSlot(slot(3));
    stats.reset();
    EXPECT_TRUE(stats.openSlots.empty());
    EXPECT_EQ(stats.openCount[3], 0);
    EXPECT_EQ(stats.nearestDistance[3], 1000000.0f);
    EXPECT_TRUE(stats.enabledColours[3]);
    stats.init();
    EXPECT_FALSE(stats.enabledColours[3]);
    EXPECT_EQ(stats.bonusWeights[CargoKind::kReverseBonus], 0.0f);
    EXPECT_EQ(stats.wagonWeights[2], 0.0f);
    // 19 lies just past the last bonus type 18, so it means that no bonus is forced.
    EXPECT_EQ(stats.forcedBonusType, 19);
}

}  // namespace
