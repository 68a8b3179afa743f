// The items themselves: what the factory makes of each type number, the sprites and spins of the kinds,
// auto-removal once no open slot wants a colour, docking time, a bonus's ten seconds and its pulse, items
// leaving the screen, the shadow with the detail setting and the sparkles.
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/QelGraphics.h"
#include "game/CargoFixture.h"
#include "game/bonuses/Bonus.h"
#include "game/bonuses/ColourBombBonus.h"
#include "game/bonuses/ExtraLifeBonus.h"
#include "game/bonuses/FireballBonus.h"
#include "game/bonuses/ReverseBonus.h"
#include "game/bonuses/SlowBonus.h"
#include "game/bonuses/SpeedShotBonus.h"
#include "game/bonuses/StopBonus.h"
#include "game/bonuses/WildcardBonus.h"
#include "game/cargo/ColourCargo.h"
#include "game/cargo/FireballCargo.h"
#include "game/cargo/WildcardCargo.h"

namespace {

using cargotest::CargoTest;

// Colours equal up to a rounding step in each channel.
void expectColour(UColor actual, UColor expected) {
    // Compares the four 8-bit channels one by one, because blended colours may round either way:
    // 0xFFA0A0A0 and 0xFF9FA0A0 count as equal. The shift binds tighter than the mask, so each
    // step isolates one byte.
    for (int shift : {0, 8, 16, 24}) {
        const int a = int(actual.value >> shift & 0xFF), e = int(expected.value >> shift & 0xFF);
        EXPECT_NEAR(a, e, 1) << std::hex << actual.value << " " << expected.value;
    }
}

// Tests compare the returned pointer with an item's pSkin, so an item must use the very skin the
// resource manager hands out for that name.
Skin* skin(const char16_t* name) {
    return qel->pResourceManager->find<Skin>(true, name);
}

TEST_F(CargoTest, TheFactoryBuildsEveryTypeWithItsClassSpriteAndSpin) {
    struct Case {
        int32_t type;
        // A reference, because type_info cannot be copied. The objects that typeid yields live
        // until the program ends.
        const std::type_info& cls;
        const char16_t* sprite;
        bool bonus;
        bool spinAlways;
        bool rollFixed;
    };
    const std::vector<Case> cases = {
        {0, typeid(ColourCargo), u"cargo:0", false, false, false},
        {5, typeid(ColourCargo), u"cargo:5", false, false, false},
        {7, typeid(ColourCargo), u"cargo:7", false, false, false},
        {9, typeid(WildcardCargo), u"wildcard:0", false, true, false},
        {10, typeid(WildcardBonus), u"bonus:2", true, false, true},
        {11, typeid(StopBonus), u"bonus:0", true, false, true},
        {12, typeid(ReverseBonus), u"bonus:1", true, false, false},
        {13, typeid(ColourBombBonus), u"bonus:3", true, false, true},
        {14, typeid(FireballCargo), u"fireball:0", false, true, false},
        {15, typeid(FireballBonus), u"bonus:4", true, false, true},
        {16, typeid(SpeedShotBonus), u"bonus:5", true, false, true},
        {17, typeid(ExtraLifeBonus), u"bonus:6", true, false, true},
        {18, typeid(SlowBonus), u"bonus:7", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<Cargo> item(Cargo::createByType(c.type));
        // Dereferencing the pointer makes typeid report the class that was actually built, not
        // Cargo.
        EXPECT_EQ(typeid(*item), c.cls);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->pSkin, skin(c.sprite));
        EXPECT_EQ(item->bBonus, c.bonus);
        EXPECT_EQ(item->bSpinAlways, c.spinAlways);
        EXPECT_EQ(item->bRollFixed, c.rollFixed);
        if (c.bonus) {
            EXPECT_EQ(item->spinSpeed, 0.0f);
            // The full ten seconds are there from creation; the countdown is tested with the slots
            // below.
            EXPECT_EQ(item->lifeLeft, 10.0);
        } else if (c.spinAlways) {
            EXPECT_EQ(item->spinSpeed, -8.0f);
        } else {
            // For plain colours only the size of the spin is bounded, from 4 up to but not
            // including 16. Either direction passes, hence the absolute value.
            EXPECT_GE(std::fabs(item->spinSpeed), 4.0f);
            EXPECT_LT(std::fabs(item->spinSpeed), 16.0f);
        }
        // A 32-unit sprite: 16 units of collision radius at scale 1; the fireball keeps 0.85 of its bounds.
        EXPECT_NEAR(item->collisionSensitivity * item->boundsRadius, c.type == 14 ? 0.85f * item->boundsRadius : 16.0f,
                    1e-3f);
    }
    // Wrapping the expected name in a string makes this a comparison of the text; two bare
    // pointers would be compared by address.
    EXPECT_EQ(std::unique_ptr<Cargo>(Cargo::createByType(14))->pLaunchSound, std::u16string(u"fireballLaunch"));
    EXPECT_EQ(std::unique_ptr<Cargo>(Cargo::createByType(9))->pLaunchSound, nullptr);
}

TEST(CargoFactoryTest, ATypeWithoutAnItemEndsTheProgram) {
    // These are the gaps around the valid numbers: 8 lies between the last colour 7 and the
    // wildcard 9, 19 follows the last bonus 18, and -1 lies below the range.
    for (int32_t bad : {8, 19, -1}) {
        std::string output;
        // runFatal() hands back the exit code and the output, so the test survives the fatal end
        // and can check both.
        EXPECT_EQ(filetest::runFatal([bad] { Cargo::createByType(bad); }, output), 255) << bad;
        EXPECT_NE(output.find("Unknown type."), std::string::npos) << output;
    }
}

TEST_F(CargoTest, AColourVanishesEverywhereOnceNoOpenSlotWantsIt) {
    Train& t = train(600, {{0, 2}});
    std::vector<CargoSlot*> slots = slotsOf(t);
    Cargo* queuedRed = Cargo::createByType(0);
    QelBase queue;
    for (Cargo* item : {queuedRed, Cargo::createByType(9), Cargo::createByType(14)}) {
        // The queued state is set before the item joins the list, so its first tick already runs
        // as a queued item.
        item->gotoState(Cargo::kQueued, 0);
        queue.appendChild(item);
    }
    slots[1]->setItem(Cargo::createByType(0));  // a red item in the yellow slot
    // Items judge by the registered list of open slots, not by the slots themselves. After each
    // change to a slot it has to be registered again before the next tick, or the items would act
    // on the old list.
    registerSlots(t);
    queue.tick(0, kStep);
    slots[1]->tick(0, kStep);
    EXPECT_FALSE(queuedRed->dead) << "the red slot is still open";
    ASSERT_NE(slots[1]->pItem, nullptr);

    // Now only slot 1 is open, still wanting yellow because it holds a wrong item. No open slot
    // wants red any more.
    slots[0]->fill(false);
    registerSlots(t);
    queue.tick(0, kStep);
    slots[1]->tick(0, kStep);
    std::vector<int32_t> left;
    // A removed item is marked dead and may still be linked, so the walk skips dead ones instead
    // of expecting a shorter list.
    for (BasicLink* n = queue.firstChild; n; n = n->next)
        if (!n->dead) left.push_back(static_cast<Cargo*>(n)->type);
    EXPECT_EQ(left, (std::vector<int32_t>{9, 14})) << "the red one went, the wildcard and the fireball stay";
    EXPECT_EQ(slots[1]->pItem, nullptr) << "the red item in the wrong slot went too";
    EXPECT_FALSE(slots[0]->pItem->dead) << "an item in its own slot stays";

    // With no open slot at all nothing is removed.
    slots[1]->fill(false);
    registerSlots(t);
    // Guards the premise: blue is wanted nowhere, and it survives only because the list is
    // completely empty.
    ASSERT_TRUE(screen->cargoStats.openSlots.empty());
    Cargo* blue = Cargo::createByType(5);
    blue->gotoState(Cargo::kQueued, 0);
    queue.appendChild(blue);
    queue.tick(0, kStep);
    EXPECT_FALSE(blue->dead);
}

TEST_F(CargoTest, DockingTakesAQuarterSecondAtAnyFrameRate) {
    Train& t = train(600, {{3}});
    CargoSlot* slot = slotsOf(t)[0];
    // The steps overshoot by different amounts. With 0.07 docking ends on the fourth tick at 0.28
    // s, and with 0.3 on the very first.
    for (double dt : {0.01, 0.05, 0.07, 0.3}) {
        SCOPED_TRACE(dt);
        Cargo* item = Cargo::createByType(3);
        // An offset of 30 and 40 puts the item 50 units from the centre, so it has a real way to
        // travel.
        item->position = slot->boundsCentre + Vector3(30, 40, 0);
        slot->dockItem(item);
        EXPECT_EQ(item->state, Cargo::kDocking);
        EXPECT_EQ(item->dockStart, slot->boundsCentre + Vector3(30, 40, 0));
        double elapsed = 0;
        // The limit of one second only stops the loop if docking never finishes; the checks after
        // it then fail.
        while (item->state == Cargo::kDocking && elapsed < 1) {
            item->tick(elapsed += dt, dt);
        }
        EXPECT_GE(elapsed, 0.25 - 1e-6);
        EXPECT_LT(elapsed, 0.25 + dt + 1e-6);
        // Exactly 1 even when the step overshoots: 0.3 / 0.25 would give 1.2, and the item would
        // end up beyond the centre.
        EXPECT_EQ(item->dockProgress, 1.0f);
        EXPECT_EQ(item->state, Cargo::kDocked);
        EXPECT_EQ(item->position, slot->boundsCentre);
    }
}

TEST_F(CargoTest, ABonusLivesTenSecondsInItsSlotAndPulsesWhileAWrongItemStaysForever) {
    Train& t = train(600, {{7, 1}});
    std::vector<CargoSlot*> slots = slotsOf(t);
    slots[0]->setItem(Cargo::createByType(16));
    slots[1]->setItem(Cargo::createByType(4));
    Cargo* wrong = slots[1]->pItem;
    // In the white slot the pulse runs from grey to white; sin(16 t) = -1 and 1 give its ends.
    const double low = 3 * std::numbers::pi / 32, high = std::numbers::pi / 32;
    // Ticking with a zero step sets the pulse by the clock alone, so none of the bonus's ten
    // seconds are used up before they are measured.
    slots[0]->tick(low, 0);
    expectColour(slots[0]->pItem->color, 0xFFA0A0A0u);
    slots[0]->tick(high, 0);
    expectColour(slots[0]->pItem->color, 0xFFFFFFFFu);
    slots[1]->setItem(Cargo::createByType(12));
    slots[1]->tick(low, 0);
    expectColour(slots[1]->pItem->color, 0xFFFFFFFFu);  // in an orange slot it starts white
    slots[1]->tick(high, 0);
    expectColour(slots[1]->pItem->color, Cargo::kindColors[1]);
    slots[1]->setItem(Cargo::createByType(4));
    // The earlier item was replaced by the bonus, so the pointer is taken afresh for the
    // comparison at the end.
    wrong = slots[1]->pItem;

    double elapsed = 0;
    // The slot clears pItem itself when the time is up. The limit of 20 ends the loop should that
    // not happen.
    while (slots[0]->pItem && elapsed < 20) {
        elapsed += kStep;
        for (CargoSlot* slot : slots) slot->tick(elapsed, kStep);
    }
    EXPECT_NEAR(elapsed, 10.0, kStep + 1e-9);
    EXPECT_TRUE(cargotest::heard.empty()) << "it vanishes without effect or sound";
    for (int i = 0; i < 400; ++i) slots[1]->tick(elapsed += kStep, kStep);
    EXPECT_EQ(slots[1]->pItem, wrong) << "a wrong item has no time limit";
}

TEST_F(CargoTest, AnItemLeavingTheScreenIsRemovedAndEndsTheStreakWithoutAMiss) {
    // Any value but 0 would do; it has to be seen falling to 0 while the count of misses stays at
    // 0.
    screen->placementStreak = 4;
    Cargo* item = flyingAt(2, {0, 0, 0});
    // From the centre to 400 plus the 16 units of radius is 416 units, which takes 0.65 s at 640
    // per second.
    item->body.velocity = {640, 0, 0};
    int frames = 0;
    // The loop watches the group instead of the item, whose pointer must not be used once the
    // group has removed it.
    while (screen->flightGroup->firstChild && frames < 100) {
        screen->flightGroup->tick(frames * kStep, kStep);
        ++frames;
    }
    EXPECT_EQ(screen->flightGroup->firstChild, nullptr);
    // Past x = 400 plus its radius after about 0.65 s, removed the frame after.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(screen->placementStreak, 0);
    EXPECT_EQ(screen->incorrectPlacements, 0);
}

TEST_F(CargoTest, TheShadowAndTheSparklesComeOnlyWithTheDetailSetting) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high);
        qel->pQelGraphics->bHighDetail = high;
        // Sparkles of the first pass would otherwise be counted in the second.
        screen->effectsGroup->destroyChildren();
        auto* wildcard = static_cast<WildcardCargo*>(Cargo::createByType(9));
        QelBase queue;
        wildcard->gotoState(Cargo::kQueued, 0);
        queue.appendChild(wildcard);
        // Four steps of 0.025 s make 0.1 s, enough for two bursts.
        for (int i = 0; i < 4; ++i) queue.tick(i * 0.025, 0.025);
        EXPECT_EQ(countChildren(*screen->effectsGroup), high ? 2 : 0) << "a burst every 0.05 s";
        EXPECT_EQ(wildcard->shadow.pSkin, high ? wildcard->pSkin : nullptr);
        // The shadow has its translucent black in both settings; without high detail only its skin
        // is missing.
        EXPECT_EQ(wildcard->shadow.color, UColor(0x40000000u));
    }
}

TEST_F(CargoTest, AWildcardInAHiddenSlotStopsSparkling) {
    qel->pQelGraphics->bHighDetail = true;
    Train& t = train(600, {{0}});
    CargoSlot* slot = slotsOf(t)[0];
    slot->setItem(Cargo::createByType(9));
    // Hidden comes first and the same item is used again, so the second pass also shows that
    // sparkling resumes once the slot is visible. Each step is as long as the interval between
    // bursts, hence four bursts in four ticks.
    for (bool hidden : {true, false}) {
        screen->effectsGroup->destroyChildren();
        for (int i = 0; i < 4; ++i) {
            slot->bHidden = hidden;
            slot->pItem->tick(i * 0.05, 0.05);
        }
        EXPECT_EQ(countChildren(*screen->effectsGroup), hidden ? 0 : 4) << hidden;
    }
}

}  // namespace
