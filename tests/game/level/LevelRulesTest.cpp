// The level screen's tables and rules without a stack: the set-up for the first thirteen levels and for the
// hardest, the input actions in their order, train sizes, the bonus timer, scores, progress and the hurry
// music.
#include <tuple>

#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Camera.h"
#include "engine/media/TouchPoint.h"
#include "game/LevelFixture.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Launcher.h"
#include "game/effects/FloatingScoreText.h"
#include "game/level/HUD.h"
#include "game/level/LevelBase.h"
#include "game/screens/ContextBearMessage.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/TrainSet.h"
#include "language/Language.h"

namespace {

using leveltest::LevelTest;

// Checks the numbers and decisions of single level screens by calling their methods directly, with
// no screen stack to run them. The fixture holds one controller at a time; level() replaces it,
// and the tests then read its fields or set its state, clock and input by hand. Tables of cases
// drive the set-up, difficulty and input tests. The bonus, score and music tests instead take one
// controller through steps that build on each other, so their order matters.
std::u16string textOf(TextId id) {
    return qel->pLanguage->getText(id);
}

class LevelRulesTest : public LevelTest {
protected:
    void TearDown() override {
        delete controller;
        LevelTest::TearDown();
    }
    // Deletes the previous controller before making the next, so the fixture never holds two. A
    // pointer from an earlier call must not be used afterwards.
    GameController* level(int32_t levelNumber) {
        delete controller;
        controller = makeLevel(levelNumber, true);
        return controller;
    }
    GameController* controller = nullptr;
};

// Expected set-up of one level. Colours and bonuses are listed sparsely: whatever a row leaves out
// must be off or have weight 0. The wagon weights are indexed by slots per wagon, so index 0 stays
// 0.
struct SetupCase {
    int32_t level;
    std::vector<int32_t> colours;
    std::vector<std::pair<int32_t, float>> bonuses;
    // 19 means no forced bonus: the types run from 0 to 18, one for each entry of the weight
    // array.
    int32_t forcedBonus;
    std::array<float, 4> wagons;
    int32_t slotBudget;
    float sprintFraction;
    TextId tipTitle;
    const char16_t* picture;  // empty: none
};

TEST_F(LevelRulesTest, TheFirstThirteenLevelsGetTheirColoursBonusesWagonsBudgetsAndTips) {
    game().gameConfiguration.bTutorial = 1;
    // Levels 1 and 3 to 11 add 0.15 * level / 82 to this base, so level 10 gets 0.35 + 1.5 / 82,
    // about 0.368. Levels 0, 2 and 12 have a flat 0.5.
    const float sprint = 0.35f;
    const std::vector<std::pair<int32_t, float>> slow = {{18, 0.75f}};
    // The first n bonuses in the order the levels bring them in; n must not exceed 7. A level that
    // adds one also forces it: level 5 has upTo(3), which ends with type 12, and 12 is its forced
    // bonus.
    const auto upTo = [&](int32_t n) {
        const std::vector<std::pair<int32_t, float>> all = {{18, 0.75f}, {11, 0.5f}, {12, 0.5f}, {10, 0.75f},
                                                           {16, 0.5f},  {15, 0.4f}, {13, 0.25f}};
        return std::vector<std::pair<int32_t, float>>(all.begin(), all.begin() + n);
    };
    // The slot budgets follow 40 + 160 * level / 82 with the fraction cut off: level 1 gives
    // 41.95, so 41, and level 12 gives 63.4, so 63.
    const std::vector<SetupCase> cases = {
        {0, {0, 2, 4}, {}, 19, {0, 1, 0, 0}, 40, 0.5f, TextId::TIPHOWTOPLAYTITLE, u"howToPlay:0"},
        {1, {0, 2, 4}, {}, 19, {0, 1, 0, 0}, 41, sprint + 0.15f / 82, TextId::TIPCHAINREACTIONTITLE, u"howToPlay:1"},
        {2, {0, 2, 4}, slow, 18, {0, 1, 0, 0}, 43, 0.5f, TextId::TIPBONUSSLOWTITLE, u"howToPlay:2"},
        {3, {0, 2, 4}, upTo(2), 11, {0, 1, 0, 0}, 45, sprint + 0.45f / 82, TextId::TIPBONUSSTOPTITLE, u"bonus:0"},
        {4, {0, 2, 4}, upTo(2), 19, {0, 1, 1, 0}, 47, sprint + 0.6f / 82, TextId::TIPDOUBLECARRIAGETITLE, u"car:2"},
        {5, {0, 2, 4}, upTo(3), 12, {0, 1, 1, 0}, 49, sprint + 0.75f / 82, TextId::TIPBONUSREVERSETITLE, u"bonus:1"},
        {6, {0, 2, 4}, upTo(4), 10, {0, 1, 1, 0}, 51, sprint + 0.9f / 82, TextId::TIPBONUSWILDCARDTITLE, u"bonus:2"},
        {7, {0, 2, 4}, upTo(5), 16, {0, 1, 1, 0}, 53, sprint + 1.05f / 82, TextId::TIPBONUSSPEEDSHOTTITLE, u"bonus:5"},
        {8, {0, 2, 4}, upTo(5), 19, {0, 1, 1, 0}, 55, sprint + 1.2f / 82, TextId::TIPLAUNCHERSPOTSTITLE, u"launcher:0"},
        {9, {0, 2, 4}, upTo(6), 15, {0, 1, 1, 0}, 57, sprint + 1.35f / 82, TextId::TIPBONUSFIREBALLTITLE, u"bonus:4"},
        {10, {0, 2, 4}, upTo(7), 13, {0, 1, 1, 0}, 59, sprint + 1.5f / 82, TextId::TIPBONUSCOLORBOMBTITLE, u"bonus:3"},
        {11, {0, 2, 4}, upTo(7), 19, {0, 1, 1, 0}, 61, sprint + 1.65f / 82, TextId::TIP, u""},
        {12, {0, 3, 5, 6}, upTo(7), 19, {0, 1, 1, 1}, 63, 0.5f, TextId::TIPTREBBLECARRIAGETITLE, u"car:3"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.level);
        GameController* l = level(c.level);
        std::array<bool, 8> colours{};
        for (int32_t kind : c.colours) colours[size_t(kind)] = true;
        EXPECT_EQ(l->cargoStats.enabledColours, colours);
        std::array<float, 19> weights{};
        for (auto [type, weight] : c.bonuses) weights[size_t(type)] = weight;
        EXPECT_EQ(l->cargoStats.bonusWeights, weights);
        EXPECT_EQ(l->cargoStats.forcedBonusType, c.forcedBonus);
        EXPECT_EQ(l->cargoStats.forcedBonusCount, c.forcedBonus == 19 ? 0 : 3);
        EXPECT_EQ(l->cargoStats.wagonWeights, c.wagons);
        EXPECT_EQ(l->trainsTotal, 3);
        EXPECT_EQ(l->slotBudget, c.slotBudget);
        EXPECT_FLOAT_EQ(l->sprintFraction, c.sprintFraction);
        ASSERT_NE(l->pendingTipScreen, nullptr);
        EXPECT_EQ(l->pendingTipScreen->title, textOf(c.tipTitle));
        EXPECT_EQ(l->pendingTipScreen->showHelpToggle, c.level != 0);
        EXPECT_EQ(l->pendingTipScreen->picture, c.picture[0] ? fe.resources.find(true, c.picture) : nullptr);
        EXPECT_EQ(l->launcher->launchPointIndex, 0);
        EXPECT_EQ(l->launcher->position, l->level->launchPoints.at(0));
    }
    // Level 11's tip is the twelfth numbered tip.
    EXPECT_EQ(level(11)->pendingTipScreen->text, qel->pLanguage->getTextByString(u"TIP12", true));
}

// Difficulty is level / 82, so level 41 is exactly 0.5 and needs no tolerance. The drives run
// straight between their ends: halfway from 250 to 400 is 325. Trains are whole numbers: halfway
// from 3 to 6 is 4.5, and 4 are sent.
TEST_F(LevelRulesTest, DifficultyRunsFromTheFirstLevelToTheLastAndScalesTrainsBudgetAndDrives) {
    const std::vector<std::tuple<int32_t, float, int32_t, int32_t, float, float, float>> cases = {
        // level, d, trains, slot budget, far drive, near drive, crowd drive
        {0, 0.0f, 3, 40, 250.0f, 75.0f, -1200.0f},
        {41, 0.5f, 4, 120, 325.0f, 112.5f, -1600.0f},
        {82, 1.0f, 6, 200, 400.0f, 150.0f, -2000.0f},
    };
    for (const auto& [n, d, trains, budget, far, near, crowd] : cases) {
        SCOPED_TRACE(n);
        GameController* l = level(n);
        EXPECT_EQ(l->difficulty, d);
        EXPECT_EQ(l->trainsTotal, trains);
        EXPECT_EQ(l->slotBudget, budget);
        EXPECT_FLOAT_EQ(l->pushFar, far);
        EXPECT_FLOAT_EQ(l->pushNear, near);
        EXPECT_FLOAT_EQ(l->crowdPush, crowd);
        EXPECT_EQ(l->bonusInterval, 17.0);
        EXPECT_EQ(l->worldLayer->camera->position.z, -400.0f);
        EXPECT_EQ(l->worldLayer->camera->position.y, 16.0f);
    }
    EXPECT_EQ(controller->pendingTipScreen, nullptr);  // no tip above level 27
}

// One moment of input. Key 0 and button -1 mean that none is pressed; contact adds a pressed
// touch, which the mouse rows with a click use as well.
struct InputCase {
    const char* name;
    int32_t mode;
    bool contact;
    int key;
    int button;
    bool swap;
    Vector3 pointer;  // virtual units from the bottom-left corner
    bool secondLaunchPoint;
    // 0 is no action, 1 pause, 2 a change of launch point, 3 a throw and 4 the claw.
    int32_t expected;
};

TEST_F(LevelRulesTest, InputTurnsIntoOneActionTheFirstMatchingRuleWinning) {
    constexpr int kNone = 0, kPause = 0xC5, kReturn = 0x1C, kSpace = 0x39;
    constexpr int32_t kMouse = QelInput::MOUSE, kTouch = QelInput::TOUCH;
    // The last four are world positions seen through the camera, which stands at y 16, with the
    // view's centre at (400, 240). For wrongSlot, x is 200 - 400 = -200 and y is 224 - 240 + 16 =
    // 0, the centre given to that slot below. In the same way secondPoint is the launch point
    // (200, -120).
    const Vector3 centre{400, 240, 0}, corner{790, 470, 0}, firstPoint{400, 104, 0}, secondPoint{600, 104, 0},
        wrongSlot{200, 224, 0}, matchedSlot{600, 424, 0};
    const std::vector<InputCase> cases = {
        {"nothing", kMouse, false, kNone, -1, false, centre, false, 0},
        {"left click throws", kMouse, true, kNone, 0, false, centre, false, 3},
        {"click in the corner pauses", kMouse, true, kNone, 0, false, corner, false, 1},
        {"Pause outside the corner", kMouse, false, kPause, -1, false, centre, false, 0},
        {"Pause in the corner", kMouse, false, kPause, -1, false, corner, false, 1},
        {"Return in the corner", kMouse, false, kReturn, -1, false, corner, false, 1},
        {"Space cycles", kMouse, false, kSpace, -1, false, centre, false, 2},
        {"middle button cycles", kMouse, true, kNone, 2, false, centre, false, 2},
        {"right click fires the claw", kMouse, true, kNone, 1, false, centre, false, 4},
        {"swapped: left fires the claw", kMouse, true, kNone, 0, true, centre, false, 4},
        {"swapped: right throws", kMouse, true, kNone, 1, true, centre, false, 3},
        {"tap on another launch point", kTouch, true, kNone, -1, false, secondPoint, true, 2},
        {"tap on the current launch point", kTouch, true, kNone, -1, false, firstPoint, true, 3},
        {"tap on the only launch point", kTouch, true, kNone, -1, false, firstPoint, false, 3},
        {"tap on a wrong item", kTouch, true, kNone, -1, false, wrongSlot, false, 4},
        {"tap on a matched item", kTouch, true, kNone, -1, false, matchedSlot, false, 3},
        {"tap in the corner", kTouch, true, kNone, -1, false, corner, false, 1},
    };
    GameController* l = level(0);
    CargoSlot wrong(nullptr, 2), matched(nullptr, 2);
    wrong.setItem(Cargo::createByType(CargoKind::kCyan));
    matched.setItem(Cargo::createByType(CargoKind::kYellow));
    // No train moves these slots, so their bounds are set by hand to lie under the two slot
    // positions above.
    wrong.boundsCentre = {-200, 0, 0};
    matched.boundsCentre = {200, 200, 0};
    wrong.boundsRadius = matched.boundsRadius = 10;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        fe.input.inputMode = c.mode;
        game().gameConfiguration.bSwapMouse = c.swap;
        leveltest::pointerInVirtualUnits() = c.pointer;
        // Resizing keeps the level's own first launch point and only adds or drops the second, so
        // rows with one and with two can follow in any order.
        l->level->launchPoints.resize(c.secondLaunchPoint ? 2 : 1, {200, -120, 0});
        l->cargoStats.reset();
        l->cargoStats.openSlots = {&wrong, &matched};
        // Current and previous states are both cleared, so a key or button set below counts as
        // newly pressed and nothing carries over from the row before.
        fe.input.keyState = fe.input.keyStatePrev = {};
        fe.input.mouseButtons = fe.input.mouseButtonsPrev = {};
        fe.input.clearTouches();
        if (c.key) fe.input.keyState[size_t(c.key)] = 0x80;
        if (c.button >= 0) fe.input.mouseButtons[size_t(c.button)] = 1;
        if (c.contact) fe.input.addTouch(0, 0, {})->pressed = true;
        // handleInput() goes by the layers' pointers, so both have to take up this row's position
        // first.
        l->worldLayer->updatePointer();
        l->hudLayer->updatePointer();
        l->handleInput();
        EXPECT_EQ(l->inputAction, c.expected);
    }
    fe.input.clearTouches();
    // The slots are locals and the controller lives on until TearDown, so it must not keep their
    // addresses.
    l->cargoStats.openSlots.clear();
}

TEST_F(LevelRulesTest, TrainsGrowFromThreeQuartersOfTheMeanAndTheLastTakesWhatIsLeftOfTheBudget) {
    // At level 41 the mean is 120 / 4 = 30 slots; three quarters of that is 22.5, and the first
    // train gets 22.
    const std::vector<std::tuple<int32_t, std::vector<int32_t>>> cases = {
        // level, the slots of every train but the last
        {0, {9, 13}},
        {41, {22, 27, 33}},
    };
    for (const auto& [n, sizes] : cases) {
        SCOPED_TRACE(n);
        GameController* l = level(n);
        Track* track = l->level->getTracks().at(0);
        // Outside STATE_PLAYING the call sends nothing, which is why the state is set by hand
        // before the calls that count.
        l->spawnTrain(track);
        EXPECT_EQ(l->trainsSent, 0) << "no train before play";
        l->state = GameController::STATE_PLAYING;
        for (size_t i = 0; i < sizes.size(); ++i) {
            l->spawnTrain(track);
            l->slotsCreated += 5;  // the wagons made so far took fewer than planned
        }
        l->spawnTrain(track);
        l->spawnTrain(track);  // one more than the level sends: nothing
        std::vector<int32_t> planned;
        for (BasicLink* node = track->trainSets->firstChild; node; node = node->next)
            planned.push_back(static_cast<TrainSet*>(node)->plannedSlots);
        std::vector<int32_t> expected = sizes;
        // The last train gets the budget less the slots created so far, whatever the earlier
        // trains had planned: 40 - 2 * 5 = 30 at level 0 and 120 - 3 * 5 = 105 at level 41.
        expected.push_back(l->slotBudget - 5 * int32_t(sizes.size()));
        EXPECT_EQ(planned, expected);
        EXPECT_EQ(l->trainsSent, l->trainsTotal);
        EXPECT_EQ(l->level->countTrainSets(), l->trainsTotal);
    }
}

TEST_F(LevelRulesTest, BonusesComeEightAndAHalfToTwentyFiveAndAHalfSecondsApartAndOnlyIntoEmptySlots) {
    // The values fit interval * (0.5 + draw / 65536): a draw of 0 gives half the interval, 32768
    // the whole, and 65535 stays just under one and a half, at about 25.4997.
    EXPECT_EQ(GameController::bonusDelay(17, 0), 8.5);
    EXPECT_EQ(GameController::bonusDelay(17, 32768), 17.0);
    EXPECT_LT(GameController::bonusDelay(17, 65535), 25.5);
    EXPECT_GT(GameController::bonusDelay(17, 65535), 25.49);

    GameController* l = level(2);
    CargoSlot slot(nullptr, 0);
    l->cargoStats.addSlot(&slot);
    l->updateGame(1.0, 0.05);
    EXPECT_EQ(l->bonusesSpawned, 0) << "the first due time only schedules";
    // The delay is added to the clock, which stands at 1.0: 1 + 8.5 is the earliest time and 1 +
    // 25.5 the limit.
    EXPECT_GE(l->nextBonusTime, 9.5);
    EXPECT_LT(l->nextBonusTime, 26.5);
    double due = l->nextBonusTime;
    l->updateGame(due, 0.05);
    EXPECT_EQ(l->bonusesSpawned, 0) << "not before the due time has passed";
    l->updateGame(due + 0.01, 0.05);
    EXPECT_EQ(l->bonusesSpawned, 1);
    ASSERT_NE(slot.pItem, nullptr);
    EXPECT_EQ(slot.pItem->type, 18) << "level 2 forces the slow bonus";
    EXPECT_GE(l->nextBonusTime - (due + 0.01), 8.5);
    EXPECT_LT(l->nextBonusTime - (due + 0.01), 25.5);
    due = l->nextBonusTime;
    l->updateGame(due + 0.01, 0.05);
    EXPECT_EQ(l->bonusesSpawned, 1) << "a drawn slot holding an item gets nothing";
    // The missed turn is not made up: a new due time is drawn although no bonus was placed.
    EXPECT_GT(l->nextBonusTime, due + 8);
    l->cargoStats.removeSlot(&slot);
}

TEST_F(LevelRulesTest, ScoresShowAFloatingTextAndNeverTakeTheProfileBelowZero) {
    GameController* l = level(0);
    profile().score.set(100);
    // The score stops at 0 instead of falling to -400, so the later awards add up from 0. The
    // floating text still shows the full amount, with its plus sign in front of the minus.
    l->addScore(10, 20, 0, -500);
    EXPECT_EQ(profile().score.rekey(), 0);
    l->addScore(10, 20, 0, 250);
    l->addScore(0, 0, 0, 50000, u"+50000");
    EXPECT_EQ(profile().score.rekey(), 250 + 50000);
    std::vector<std::u16string> texts;
    for (BasicLink* node = l->effectsGroup->firstChild; node; node = node->next)
        texts.push_back(static_cast<FloatingScoreText*>(node)->text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"+-500", u"+250", u"+50000"}));
}

TEST_F(LevelRulesTest, AFloatingTextGrowsRisesThirtyTwoUnitsAndGoesAfterASecond) {
    QelBase parent;
    auto* text = new FloatingScoreText(5, 0, 0, u"+10");
    parent.appendChild(text);
    EXPECT_EQ(text->textFlags, 21);
    double t = 0;
    // The text leaves its parent when its time is up, which ends the loop; the limit of 2 seconds
    // stops it should the text stay.
    while (parent.firstChild && t < 2) {
        const float y = text->position.y;
        // Read before the tick, because the scale follows the age from before this step is added.
        const float expectedScale = float(text->age) + 0.25f;
        parent.tick(t += 0.05, 0.05);
        // The text is gone after its last tick, so it must not be read any more.
        if (!parent.firstChild) break;
        EXPECT_FLOAT_EQ(text->scale.x, expectedScale);
        EXPECT_NEAR(text->position.y - y, 1.6f, 1e-4);
    }
    EXPECT_EQ(parent.firstChild, nullptr);
    // Allows one step of 0.05 and a little for rounding.
    EXPECT_NEAR(t, 1.0, 0.051);
}

TEST_F(LevelRulesTest, CarsDoneFillTheProgressUpToOne) {
    GameController* l = level(0);
    // A car of type 3 counts 3 slots towards the budget of 40, so one gives 0.075. Fifteen would
    // give 45 / 40, which is held at 1.
    std::unique_ptr<Car> car(Car::createByType(3));
    l->onCarDone(car.get());
    EXPECT_FLOAT_EQ(l->progress, 3.0f / 40);
    for (int i = 0; i < 14; ++i) l->onCarDone(car.get());
    EXPECT_EQ(l->progress, 1.0f);
}

TEST_F(LevelRulesTest, TheHurryMusicComesAboveDangerPointNineFiveAndGoesBelowPointNine) {
    GameController* l = level(0);
    const std::vector<std::pair<float, SoundStream*>> steps = {
        {0.5f, l->levelMusic},  {0.96f, l->hurryMusic}, {0.92f, l->hurryMusic}, {0.9f, l->hurryMusic},
        {0.89f, l->levelMusic}, {0.93f, l->levelMusic}, {0.95f, l->levelMusic}, {0.951f, l->hurryMusic},
    };
    // If both were the same stream, the comparisons below could not show a change.
    ASSERT_NE(l->levelMusic, l->hurryMusic);
    for (const auto& [danger, music] : steps) {
        l->updateMusic(danger);
        EXPECT_EQ(l->currentMusic, music) << danger;
    }
}

TEST_F(LevelRulesTest, TheHUDScoreCountsUpFastAtFirstAndSettlesWithinHalfASecond) {
    level(0);
    HUD hud(true);
    hud.tick(0, 0.05);
    profile().score.set(500);
    std::vector<int32_t> shown;
    // The tick that first sees the new score only starts the count, so eleven ticks cover the half
    // second. The second has p = 0.1: 1 - 0.9 * 0.9 = 0.19, and 0.19 of 500 is 95. The sixth has p
    // = 0.5, which gives 0.75 of 500, or 375.
    for (int i = 0; i < 11; ++i) {
        hud.tick(0, 0.05);
        shown.push_back(hud.displayedScore);
    }
    // 1 - (1 - p)^2 of the way after p of the half second.
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown[1], 95);
    EXPECT_EQ(shown[5], 375);
    EXPECT_EQ(shown.back(), 500);
    profile().score.set(100);  // a penalty counts down the same way
    hud.tick(0, 0.05);
    // Here p is 0.5, so three quarters of the 400 points are gone and 200 is shown.
    hud.tick(0, 0.25);
    EXPECT_EQ(hud.displayedScore, 500 - 400 * 3 / 4);
}

}  // namespace
