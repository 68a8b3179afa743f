// The bonuses: each one's effect, sound and caption when collected; times that restart and times that add
// up; the queue emptied for wildcards and fireballs and their order; the colour bomb's fill, also when a
// finished car has left the train earlier in the same frame; the extra life's star count.
#include <algorithm>
#include <functional>

#include "game/CargoFixture.h"
#include "game/bonuses/ColourBombBonus.h"
#include "language/Language.h"

namespace {

using cargotest::CargoTest;
using cargotest::heardOf;

// Gives the cargo tests a ready launcher, a way to collect a bonus without flying the claw, and a
// view of the queue.
class BonusTest : public CargoTest {
protected:
    void SetUp() override {
        CargoTest::SetUp();
        launcher = screen->launcher;
        launcher->gotoState(Launcher::STATE_READY, 0);
        pointAt({0, 200, 0});
    }
    // Collects a new bonus of the type as the claw does: activated outside any slot, then deleted.
    void collect(int32_t type) {
        // The pointer owns the bonus, so it is destroyed on return; what the tests check
        // afterwards has to live on the screen, the launcher or the profile.
        std::unique_ptr<Cargo> bonus(Cargo::createByType(type));
        EXPECT_TRUE(bonus->activate());
    }
    // Lists the types in link order from the first child; an empty queue gives an empty list.
    std::vector<int32_t> queuedTypes() const {
        std::vector<int32_t> types;
        for (BasicLink* n = launcher->queue.firstChild; n; n = n->next) types.push_back(static_cast<Cargo*>(n)->type);
        return types;
    }
    // Borrowed from the screen and set again in each SetUp; never deleted here.
    Launcher* launcher = nullptr;
};

TEST_F(BonusTest, EachBonusHasItsEffectSoundAndCaption) {
    struct Case {
        int32_t type;
        const char16_t* sound;
        TextId caption;
        std::function<void(GameController&, Launcher&)> check;
    };
    // The expected times follow from the clock at 10: stop and reverse last 5 seconds, slow lasts
    // 8. The speed shot adds 20 to the 12 already there. The colour bomb has nothing to check here
    // because no train is set up.
    const std::vector<Case> cases = {
        {10, u"stardust", TextId::BONUSWILDCARD,
         [](GameController&, Launcher& l) {
             EXPECT_EQ(l.queue.firstChild, nullptr);
             EXPECT_EQ(l.wildcardShots, 4);
         }},
        {11, u"railSqueak", TextId::BONUSSTOP, [](GameController& s, Launcher&) { EXPECT_EQ(s.stopUntil, 15.0); }},
        {12, u"steam", TextId::BONUSREVERSE, [](GameController& s, Launcher&) { EXPECT_EQ(s.reverseUntil, 15.0); }},
        {13, u"boom", TextId::BONUSCOLORBOMB, [](GameController&, Launcher&) {}},
        {15, u"fireballSound", TextId::BONUSFIREBALL,
         [](GameController&, Launcher& l) {
             EXPECT_EQ(l.queue.firstChild, nullptr);
             EXPECT_EQ(l.fireballShots, 4);
         }},
        {16, u"guitar", TextId::BONUSSPEEDSHOT, [](GameController&, Launcher& l) { EXPECT_EQ(l.speedShotTime, 32.0); }},
        {18, u"trainSlow", TextId::BONUSSLOW, [](GameController& s, Launcher&) { EXPECT_EQ(s.slowUntil, 18.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Every case starts from the same launcher state, since the bonuses before it may have
        // emptied the queue or left shots pending.
        launcher->clearQueue();
        launcher->wildcardShots = launcher->fireballShots = 0;
        // A value other than zero tells adding from restarting: 32 if the time adds up, 20 if it
        // started over.
        launcher->speedShotTime = 12;
        // A frame of zero length refills the queue with two items without advancing time;
        // otherwise the checks for an emptied queue would pass on a queue that was empty anyway.
        launcherFrame(GameController::ACTION_NONE, 0);
        ASSERT_EQ(queuedTypes().size(), 2u);
        screen->time = 10;
        // Captions and sounds of the previous case must go, because the checks below expect
        // exactly one of each.
        screen->effectsGroup->destroyChildren();
        cargotest::heard.clear();
        const int32_t collected = screen->bonusesCollected;
        collect(c.type);
        c.check(*screen, *launcher);
        // The total shows that no other sound played; the next check shows that the one heard is
        // the right one.
        EXPECT_EQ(cargotest::heard.size(), 1u);
        EXPECT_EQ(heardOf(c.sound).size(), 1u);
        EXPECT_EQ(captions(), std::vector<std::u16string>{qel->pLanguage->getText(c.caption)});
        EXPECT_EQ(screen->bonusesCollected, collected + 1);
        EXPECT_EQ(profile().score.rekey(), 0) << "no bonus scores";
    }
}

TEST_F(BonusTest, TimedBonusesStartAgainWhileTheSpeedShotAddsUp) {
    screen->time = 10;
    collect(11);
    screen->time = 13;
    collect(11);
    // The second stop at 13 sets the end to 13 + 5 = 18; adding to the first end of 15 would give
    // 20.
    EXPECT_EQ(screen->stopUntil, 18.0) << "five seconds from the second stop: eight in all";
    launcher->speedShotTime = 0;
    collect(16);
    collect(16);
    // Two speed shots of 20 each from zero. The wildcards below add up in the same way, 4 + 4.
    EXPECT_EQ(launcher->speedShotTime, 40.0);
    collect(10);
    collect(10);
    EXPECT_EQ(launcher->wildcardShots, 8);
}

TEST_F(BonusTest, FireballsComeBeforeTheWildcardsStillPendingAndQueuedWildcardsAreLost) {
    collect(10);
    launcherFrame(GameController::ACTION_NONE);
    // One frame moves two of the four wildcards into the queue, leaving two pending.
    EXPECT_EQ(queuedTypes(), (std::vector<int32_t>{9, 9}));
    // Emptying the queue drops the two queued wildcards, while the two pending ones survive and
    // wait behind four fireballs.
    collect(15);
    std::vector<int32_t> thrown;
    // Seven throws cover the four fireballs, the two remaining wildcards and one ordinary item
    // after them.
    for (int i = 0; i < 7; ++i) {
        while (launcher->state != Launcher::STATE_READY) launcherFrame(GameController::ACTION_NONE);
        launcherFrame(GameController::ACTION_NONE);
        // The type is noted before the throw, while the item is still loaded.
        thrown.push_back(launcher->getLoadedItem()->type);
        launcherFrame(GameController::ACTION_THROW);
    }
    EXPECT_EQ(std::vector<int32_t>(thrown.begin(), thrown.begin() + 6), (std::vector<int32_t>{14, 14, 14, 14, 9, 9}));
    EXPECT_LT(thrown[6], 8) << "then colours";
}

TEST_F(BonusTest, AColourBombFillsEveryOpenSlotOfItsColourAndLeavesServedOnesAlone) {
    constexpr int32_t kGreen = 3, kRed = 0;
    Train& first = train(700, {{kGreen, kRed, kGreen}});
    Train& second = train(300, {{kGreen, kGreen}});
    std::vector<CargoSlot*> a = slotsOf(first), b = slotsOf(second);
    a[0]->fill(false);
    // Kept to show later that the served slot holds the very same item, not a new one of the same
    // colour.
    Cargo* served = a[0]->pItem;
    a[2]->setItem(Cargo::createByType(kRed));  // wrongly filled
    b[1]->setItem(Cargo::createByType(CargoKind::kSlowBonus));  // a bonus
    // The bomb sits in b[0] and takes its colour; the claw takes it out and brings it home.
    b[0]->setItem(Cargo::createByType(CargoKind::kColourBombBonus));
    auto* bomb = static_cast<ColourBombBonus*>(b[0]->pItem);
    EXPECT_EQ(bomb->bombKind, kGreen);
    EXPECT_EQ(bomb->color, UColor(Cargo::kindColors[kGreen]));
    // The slot lets go of the bomb before the bomb is detached, so b[0] is open and empty when the
    // bomb goes off, and the test owns the bomb until the delete below.
    b[0]->pItem = nullptr;
    bomb->detachFromSlot();
    // The slots were changed by hand, so the list of open slots is rebuilt from both trains before
    // the bomb uses it.
    screen->cargoStats.reset();
    for (Train* t : {&first, &second})
        for (Car* car = t->firstCar(); car; car = car->carBehind()) car->registerSlots();
    cargotest::heard.clear();
    EXPECT_TRUE(bomb->activate());
    delete bomb;
    EXPECT_EQ(a[0]->pItem, served);
    // These three were wrongly filled, empty and holding a bonus; each must end up with a docked
    // green item.
    for (CargoSlot* slot : {a[2], b[0], b[1]}) {
        ASSERT_NE(slot->pItem, nullptr);
        EXPECT_EQ(slot->pItem->type, kGreen);
        EXPECT_TRUE(slot->isDocked());
    }
    EXPECT_EQ(a[1]->pItem, nullptr) << "other colours are left alone";
    EXPECT_EQ(heardOf(u"trainSlow").size(), 1u) << "the bonus the fill replaced was collected";
    EXPECT_EQ(heardOf(u"boom").size(), 1u);
    EXPECT_EQ(screen->correctPlacements, 0) << "the fills are not placements";
}

TEST_F(BonusTest, AColourBombAfterAFinishedCarLeftTheTrainInTheSameFrameSkipsItsSlots) {
    constexpr int32_t kGreen = 3;
    Train& t = train(700, {{kGreen}, {kGreen, kGreen}});
    // The car behind the first one is the wagon with a single slot, so filling that slot completes
    // it.
    Car* finished = t.firstCar()->carBehind();
    CargoSlot* leaving = slotsOf(t)[0];
    registerSlots(t);
    // Makes sure the slot really was listed as open; otherwise its absence later would prove
    // nothing.
    ASSERT_NE(std::find(screen->cargoStats.openSlots.begin(), screen->cargoStats.openSlots.end(), leaving),
              screen->cargoStats.openSlots.end());
    // Earlier in the frame the car is finished and taken off its train, which destroys it.
    leaving->fill(false);
    ASSERT_TRUE(finished->isComplete());
    // From here on finished and leaving point to destroyed objects, so they may be compared but
    // not dereferenced.
    t.dropCars();
    ASSERT_NE(t.firstCar()->carBehind(), finished);
    // Later in the same frame the claw brings a green bomb home.
    auto* bomb = static_cast<ColourBombBonus*>(Cargo::createByType(CargoKind::kColourBombBonus));
    // This bomb never sat in a slot to take a colour from, so its kind is set directly.
    bomb->bombKind = kGreen;
    EXPECT_TRUE(bomb->activate());
    delete bomb;
    // Filled slots stay in the list, so both slots of the remaining wagon are still there and must
    // be docked. Three were registered and one left with its car, which gives the count of two.
    for (CargoStatsSlot* open : screen->cargoStats.openSlots) EXPECT_TRUE(dynamic_cast<CargoSlot*>(open)->isDocked());
    EXPECT_EQ(screen->cargoStats.openSlots.size(), 2u);
}

TEST_F(BonusTest, TheExtraLifeCountsTheStarsStillNeededAndTheHundredthGivesALife) {
    profile().stars.set(4);
    collect(17);
    EXPECT_EQ(profile().stars.rekey(), 5);
    // The caption is the number still missing, 100 - 5, while the sound carries the new star
    // count, 5.
    EXPECT_EQ(captions(), std::vector<std::u16string>{u"95"});
    EXPECT_EQ(heardOf(u"vibe"), std::vector<int32_t>{5});
    // Clears the first caption so that only the second one is compared below.
    screen->effectsGroup->destroyChildren();
    profile().stars.set(99);
    // The count is read first so that the check holds for any starting number of lives. The star
    // that takes 99 to 100 is exchanged for a life and the stars return to 0.
    const int32_t lives = profile().lives.rekey();
    collect(17);
    EXPECT_EQ(profile().lives.rekey(), lives + 1);
    EXPECT_EQ(profile().stars.rekey(), 0);
    EXPECT_EQ(captions(), std::vector<std::u16string>{qel->pLanguage->getText(TextId::EXTRALIFE)});
    EXPECT_EQ(heardOf(u"extraLife").size(), 1u);
}

}  // namespace
