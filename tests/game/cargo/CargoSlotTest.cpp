// The slots: the offer of a flying item step by step (held item, hidden, collision, fireball, the neighbour
// next door, docking with a hit or a miss), the streak captions and points, the placement icon, and the
// level lost once when an open slot reaches the tunnel.
#include <functional>

#include "engine/foundation/objects/ResourceManager.h"
#include "game/CargoFixture.h"
#include "language/Language.h"

namespace {

using cargotest::CargoTest;
using cargotest::heardOf;

// The test train: an engine, a wagon wanting red, blue and red, and a wagon wanting yellow.
constexpr int32_t kRed = 0, kYellow = 2, kBlue = 5;

// The slots are numbered from the front of the train: 0 wants red, 1 blue, 2 red, and 3, alone on
// the second wagon, yellow. The tests address them by these indices, so another train here shifts
// the expectations below.
class CargoSlotTest : public CargoTest {
protected:
    void SetUp() override {
        // The fixture's own set-up has to run before train() is called, and slotsOf() needs the
        // finished train.
        CargoTest::SetUp();
        t = &train(600, {{kRed, kBlue, kRed}, {kYellow}});
        slots = slotsOf(*t);
    }
    Train* t = nullptr;
    std::vector<CargoSlot*> slots;
};

struct HitCase {
    const char* name;
    // Runs after all four slots have been emptied and shown again, so a row only sets up what
    // differs from four open slots.
    std::function<void(std::vector<CargoSlot*>&)> prepare;
    int32_t type;
    // The slot whose hit() is called. The item may still end up next door, so landedIn can name
    // another slot.
    size_t target;
    float towards;  // x offset of the item from the target's centre
    bool forced;
    // The return value of hit(). It does not mean that the item landed here: it is also true for a
    // move next door, for a miss, and for a fireball that fills the slot and flies on.
    bool taken;
    int32_t landedIn;  // the slot that holds the item afterwards; -1 none
    int32_t correct, incorrect;
    const char16_t* sound;  // empty: none
};

TEST_F(CargoSlotTest, AnOfferedItemGoesThroughTheSixStepsInOrder) {
    auto none = [](std::vector<CargoSlot*>&) {};
    const float away = 200;
    const std::vector<HitCase> cases = {
        {"its colour docks: a hit", none, kRed, 0, 0, false, true, 0, 1, 0, u"tick"},
        {"a held item blocks", [](auto& s) { s[0]->setItem(Cargo::createByType(kYellow)); }, kRed, 0, 0, false, false,
         -1, 0, 0, u""},
        {"a held right item blocks too", [](auto& s) { s[0]->fill(false); }, 9, 0, 0, false, false, -1, 0, 0, u""},
        {"a hidden slot takes nothing", [](auto& s) { s[0]->bHidden = true; }, kRed, 0, 0, false, false, -1, 0, 0, u""},
        {"out of reach", none, kRed, 0, away, false, false, -1, 0, 0, u""},
        {"forced needs no contact", none, kRed, 0, away, true, true, 0, 1, 0, u"tick"},
        {"a wrong colour tries the nearer neighbour: behind", none, kRed, 1, -6, false, true, 2, 1, 0, u"tick"},
        {"a wrong colour tries the nearer neighbour: ahead", none, kRed, 1, 6, false, true, 0, 1, 0, u"tick"},
        {"the neighbour across the coupling", none, kRed, 3, 0, false, true, 2, 1, 0, u"tick"},
        {"a bonus does not block and stays when the item moves next door",
         [](auto& s) { s[1]->setItem(Cargo::createByType(CargoKind::kSpeedShotBonus)); }, kRed, 1, 6, false, true, 0, 1,
         0, u"tick"},
        {"no empty matching neighbour: a miss in the slot",
         [](auto& s) {
             // Slot 0 wants the offered red but holds a bonus, and slot 2 already has its red. A
             // neighbour must be empty to receive a passed-on item, so the red one stays in slot
             // 1, which wants blue, and counts as a miss.
             s[0]->setItem(Cargo::createByType(CargoKind::kStopBonus));
             s[2]->fill(false);
         },
         kRed, 1, 0, false, true, 1, 0, 1, u"wrong"},
        {"a wildcard docks anywhere as a hit", none, 9, 3, 0, false, true, 3, 1, 0, u"tick"},
        {"a fireball fills a wrong slot and flies on", [](auto& s) { s[1]->setItem(Cargo::createByType(kRed)); }, 14, 1,
         0, false, true, -1, 1, 0, u"fireworkBangShort"},
        {"a fireball passes a correctly filled slot", [](auto& s) { s[1]->fill(false); }, 14, 1, 0, false, false, -1, 0,
         0, u""},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (CargoSlot* slot : slots) {
            slot->setItem(nullptr);
            slot->bHidden = false;
        }
        screen->correctPlacements = screen->incorrectPlacements = 0;
        // Starting at 3 keeps three outcomes apart: a hit makes it 4, a miss 0, and an untouched
        // streak stays 3. It also stays clear of a multiple of five, where the streak sound would
        // replace the tick.
        screen->placementStreak = 3;
        cargotest::heard.clear();
        c.prepare(slots);
        Cargo* held[4];
        // Taken after prepare() and before hit(), so that the loop below can tell by pointer which
        // slots kept their item.
        for (size_t i = 0; i < 4; ++i) held[i] = slots[i]->pItem;
        Cargo* item = flyingAt(c.type, slots[c.target]->boundsCentre + Vector3(c.towards, 0, 0));
        EXPECT_EQ(slots[c.target]->hit(item, c.forced), c.taken);
        for (size_t i = 0; i < 4; ++i) {
            if (int32_t(i) == c.landedIn) {
                EXPECT_EQ(slots[i]->pItem, item) << i;
                EXPECT_EQ(item->state, Cargo::kDocking);
                EXPECT_EQ(item->pSlot, slots[i]);
                EXPECT_EQ(item->parent, nullptr) << "it left the flight group";
            } else if (c.type != 14 || i != c.target || !c.taken) {
                // The one slot exempt from this check is the one a fireball has just filled: its
                // old item has been replaced by a new one, which is checked further down.
                EXPECT_EQ(slots[i]->pItem, held[i]) << i;
            }
        }
        if (c.landedIn < 0) {
            EXPECT_EQ(item->parent, screen->flightGroup) << "still flying";
        }
        if (c.type == 14 && c.taken) {
            ASSERT_NE(slots[c.target]->pItem, nullptr);
            // The fireball leaves an item of the slot's own colour behind, and that item is docked
            // at once instead of moving in.
            EXPECT_EQ(slots[c.target]->pItem->type, slots[c.target]->wantedKind);
            EXPECT_EQ(slots[c.target]->pItem->state, Cargo::kDocked);
        }
        EXPECT_EQ(screen->correctPlacements, c.correct);
        EXPECT_EQ(screen->incorrectPlacements, c.incorrect);
        // A fireball's fill counts as a correct placement but leaves the streak alone: 3 stays 3,
        // while an ordinary hit gives 4 and a miss gives 0.
        EXPECT_EQ(screen->placementStreak, c.incorrect ? 0 : 3 + (c.correct && c.type != 14 ? 1 : 0));
        const size_t sounds = c.sound[0] ? 1u : 0u;
        EXPECT_EQ(cargotest::heard.size(), sounds);
        if (sounds) {
            EXPECT_EQ(cargotest::heard[0].first, c.sound);
        }
        if (c.landedIn < 0) {
            // An item that did not land is still a child of the flight group, so it is unlinked
            // first and then deleted. A landed one must not be deleted here, because its slot
            // still points to it.
            screen->flightGroup->removeChild(item);
            delete item;
        }
    }
}

TEST_F(CargoSlotTest, AMatchingItemCollectsTheBonusItReplacesAndAWrongOneDiscardsIt) {
    slots[1]->setItem(Cargo::createByType(CargoKind::kSpeedShotBonus));
    // Zeroed so that the 20 seconds read afterwards can only come from the collected bonus.
    screen->launcher->speedShotTime = 0;
    slots[1]->hit(flyingAt(9, slots[1]->boundsCentre), false);
    EXPECT_EQ(screen->launcher->speedShotTime, 20.0) << "collected by the wildcard";
    EXPECT_EQ(heardOf(u"guitar").size(), 1u);
    EXPECT_EQ(screen->bonusesCollected, 1);

    slots[3]->setItem(Cargo::createByType(CargoKind::kSpeedShotBonus));
    slots[0]->fill(false);
    slots[2]->fill(false);
    // Slot 1 is empty and wants blue, but it is two places away from slot 3. Only the slot next
    // door is tried, and slot 2 is filled, so the blue item stays in the yellow slot as a miss.
    slots[3]->hit(flyingAt(kBlue, slots[3]->boundsCentre), false);
    EXPECT_EQ(slots[3]->pItem->type, kBlue);
    EXPECT_EQ(screen->launcher->speedShotTime, 20.0) << "a wrong item discards the bonus unused";
    EXPECT_EQ(screen->incorrectPlacements, 1);
}

TEST_F(CargoSlotTest, EveryFifthHitInARowShowsTheStreakWithItsPointsAndAMissStartsAgain) {
    const std::u16string streak = qel->pLanguage->getText(TextId::STREAKX);
    // The captions below are this text with the streak filled in, so the test stops here if the
    // language text differs.
    ASSERT_EQ(streak, u"streak x%d");
    std::vector<std::u16string> sounds;
    for (int i = 0; i < 10; ++i) {
        // The red item of the previous round would block the next one, so the slot is emptied
        // before each hit.
        slots[0]->setItem(nullptr);
        cargotest::heard.clear();
        slots[0]->hit(flyingAt(kRed, slots[0]->boundsCentre), false);
        sounds.push_back(cargotest::heard.at(0).first);
    }
    EXPECT_EQ(sounds, (std::vector<std::u16string>{u"tick", u"tick", u"tick", u"tick", u"streak", u"tick", u"tick",
                                                   u"tick", u"tick", u"streak"}));
    EXPECT_EQ(captions(), (std::vector<std::u16string>{u"streak x5", u"streak x10"}));
    // Each caption pays 100 points per hit in the streak: 5 * 100 at the fifth and 10 * 100 at the
    // tenth. The plain hits in between add nothing.
    EXPECT_EQ(profile().score.rekey(), 500 + 1000);
    EXPECT_EQ(screen->placementStreak, 10);
    // Slot 0 is filled and slot 2 wants red, so no neighbour takes the yellow item and it misses
    // in the blue slot.
    slots[1]->hit(flyingAt(kYellow, slots[1]->boundsCentre), false);
    EXPECT_EQ(screen->placementStreak, 0);
}

TEST_F(CargoSlotTest, TheIconMarksAWrongItemBlinkingAndABonusInTheSlotsColour) {
    slots[1]->setItem(Cargo::createByType(kRed));
    slots[3]->setItem(Cargo::createByType(CargoKind::kColourBombBonus));
    EXPECT_EQ(slots[3]->pItem->color, UColor(Cargo::kindColors[kYellow])) << "a colour bomb takes its slot's colour";
    // 16 * 3π/32 is 3π/2, where the sine is -1 and the blink is at its dark end. The zero time
    // step keeps the bonus from ageing.
    for (CargoSlot* slot : slots) slot->tick(3 * std::numbers::pi / 32, 0);  // sin(16 t) = -1
    EXPECT_EQ(slots[1]->icon.pSkin, qel->pResourceManager->find(true, u"placementIcons:0"));
    EXPECT_EQ(slots[1]->icon.color, UColor(0xFF808080u));
    EXPECT_EQ(slots[1]->icon.position, slots[1]->boundsCentre);
    EXPECT_EQ(slots[3]->icon.pSkin, qel->pResourceManager->find(true, u"placementIcons:1"));
    // Unlike the icon of the wrong item, this one shows the full slot colour even at the dark end
    // of the blink.
    EXPECT_EQ(slots[3]->icon.color, UColor(Cargo::kindColors[kYellow]));
}

TEST_F(CargoSlotTest, AnOpenSlotReachingTheTunnelLosesTheLevelOnceWhileAServedOneDoesNot) {
    screen->gotoState(GameController::STATE_PLAYING, 0);
    for (CargoSlot* slot : slots) slot->fill(false);
    Cargo* docking = Cargo::createByType(kYellow);
    // Replaces the filled item of slot 3 with one that is still in its docking state.
    slots[3]->dockItem(docking);  // still moving in: it counts as served
    // Moves the tunnel to where these slots count as having reached it; the loss further down
    // depends on the same value.
    track->tunnelLambda = 0;
    for (CargoSlot* slot : slots) slot->tick(clock, 0);
    EXPECT_EQ(screen->state, GameController::STATE_PLAYING);

    slots[1]->setItem(Cargo::createByType(CargoKind::kExtraLifeBonus));  // a bonus is open
    // Three rounds, because the open slot is still past the tunnel on each tick. The loss must not
    // be triggered again, which the single sound shows.
    for (int i = 0; i < 3; ++i)
        for (CargoSlot* slot : slots) slot->tick(clock, 0);
    EXPECT_EQ(screen->state, GameController::STATE_LOST);
    EXPECT_EQ(std::count(leveltest::playedSounds().begin(), leveltest::playedSounds().end(), u"loseRound"), 1);
}

}  // namespace
