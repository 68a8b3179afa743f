// The results screen and its awards, headless: the ratings in single precision against the award bars,
// the shown percentages, the timeline of bell, count-up, awards and overall bonus, and every award's
// points credited exactly once.
#include "game/LevelFixture.h"
#include "game/effects/AwardFlare.h"
#include "game/effects/FloatingScoreText.h"
#include "game/screens/Award.h"
#include "game/screens/ContextLevelComplete.h"

namespace {

using leveltest::heardSounds;
using leveltest::LevelTest;

class ResultsTest : public LevelTest {
protected:
    // The score starts at zero, so every later expectation can compare it directly with the sum of
    // the points credited.
    void SetUp() override {
        LevelTest::SetUp();
        listenToScreenSounds();
        profile().score.set(0);
    }
    // A won level with the statistics: all ratings 1 unless changed.
    GameController* wonLevel() {
        // Ten right placements with ten shots give full accuracy and efficiency. The 40 slots
        // matter only once a test sets a playing time, because speed is judged by the seconds per
        // slot.
        GameController* level = makeLevel(0, false);
        level->slotBudget = 40;
        level->correctPlacements = 10;
        level->shotsFired = 10;
        return level;
    }
};

// One level object is reused for both tables, with its counters overwritten for each case. The
// first table varies only the placements, the second only time, shots and bonuses.
TEST_F(ResultsTest, RatingsPercentagesAndAwardsFollowTheBars) {
    struct Case {
        const char* name;
        int32_t correct, incorrect;
        int32_t percent, award;
    } cases[] = {{"9 of 10 lies just below 0.9", 9, 1, 89, Award::SILVER},
                 {"4 of 5 lies just above 0.8", 4, 1, 80, Award::SILVER},
                 {"7 of 10 lies just below 0.7", 7, 3, 69, Award::NONE},
                 {"19 of 20 shows 94 % yet earns gold", 19, 1, 94, Award::GOLD},
                 {"3 of 4", 3, 1, 75, Award::BRONZE},
                 {"no placements", 0, 0, 0, Award::NONE}};
    GameController* level = wonLevel();
    for (const Case& c : cases) {
        level->correctPlacements = c.correct;
        level->incorrectPlacements = c.incorrect;
        const float accuracy = ContextLevelComplete::rate(*level).accuracy;
        // The percentage drops its fraction while the award is chosen from the unrounded rating.
        // 19 / 20 in single precision is about 0.94999999, so it shows as 94 and still clears the
        // gold bar.
        EXPECT_EQ(ContextLevelComplete::percentOf(accuracy), c.percent) << c.name;
        EXPECT_EQ(Award::typeFor(accuracy), c.award) << c.name;
    }
    struct Other {
        const char* name;
        double playing;
        int32_t shots, spawned, collected;
        float speed, efficiency;
    } others[] = {{"no playing time", 0, 10, 0, 0, 1.0f, 1.0f},
                  {"1.25 s per slot", 50, 10, 0, 0, 1.0f, 1.0f},
                  {"2.5 s per slot", 100, 10, 0, 0, 0.5f, 1.0f},
                  {"no shots: the bonus half only", 100, 0, 0, 0, 0.5f, 0.5f},
                  {"half the bonuses, twice the shots", 100, 20, 4, 2, 0.5f, 0.5f}};
    // The last case above left no placements at all. Efficiency weighs the shots against the
    // placements, so these go back to ten right ones: 20 shots then give 0.5 for the shots, 2 of 4
    // bonuses give 0.5 for the other half, and the rating is 0.5.
    level->correctPlacements = 10;
    level->incorrectPlacements = 0;
    for (const Other& c : others) {
        // The clock starts at 10 and not at 0, so only the difference of the two times can give
        // the right speed: 110 - 10 = 100 seconds over 40 slots is 2.5 seconds per slot, rated
        // 0.5.
        level->startTime = 10;
        level->endTime = 10 + c.playing;
        level->shotsFired = c.shots;
        level->bonusesSpawned = c.spawned;
        level->bonusesCollected = c.collected;
        const ContextLevelComplete::Ratings r = ContextLevelComplete::rate(*level);
        EXPECT_FLOAT_EQ(r.speed, c.speed) << c.name;
        EXPECT_FLOAT_EQ(r.efficiency, c.efficiency) << c.name;
    }
}

TEST_F(ResultsTest, TheTimelineRingsCountsUpShowsTheAwardsAndPaysThePerfectBonus) {
    wonLevel();
    auto* results = new ContextLevelComplete();
    fe.stack().push(results);
    // Pushing the screen must not pay anything yet; the points come as the frames run.
    EXPECT_EQ(profile().score.rekey(), 0);
    frame();  // the first frame starts the screen's clock
    std::vector<int32_t> creditedAt;
    for (int i = 0; i < 60; ++i) {
        const int32_t before = profile().score.rekey();
        frame();
        // The count-up has not begun this early, so the label must still show its starting value
        // although the rating is already 1.
        if (results->time < 0.45) {
            EXPECT_EQ(results->speedLabel->text, u"0%");
        }
        // Only the frame in which the score changed is noted. Two credits within one frame would
        // leave a single entry, so the four entries expected below also prove that the payments
        // are spread over separate frames.
        if (profile().score.rekey() != before) creditedAt.push_back(i);
    }
    EXPECT_EQ(results->speedLabel->text, u"100%");
    EXPECT_EQ(results->accuracyLabel->text, u"100%");
    EXPECT_EQ(heardCount(u"bellSmall"), 1);
    EXPECT_EQ(heardCount(u"bell"), 3);
    EXPECT_EQ(heardCount(u"applause3"), 1);
    EXPECT_EQ(creditedAt.size(), 4u) << "three awards and the bonus, each once";
    // Three gold awards of 5000 and the perfect bonus of 50000 make 65000.
    EXPECT_EQ(profile().score.rekey(), 3 * 5000 + 50000);
    results->closeRequested = true;
    frame();
    EXPECT_EQ(profile().score.rekey(), 3 * 5000 + 50000) << "nothing more when the shown awards go";
}

TEST_F(ResultsTest, AnEarlyClickStillPaysTheAwardsButNotTheBonus) {
    wonLevel();
    auto* results = new ContextLevelComplete();
    fe.stack().push(results);
    // Seven frames are too few for the first award to appear, which the score of zero confirms.
    // Closing now makes the screen settle the awards still outstanding.
    for (int i = 0; i < 7; ++i) frame();
    EXPECT_EQ(profile().score.rekey(), 0);
    results->closeRequested = true;
    frame();
    EXPECT_EQ(profile().score.rekey(), 3 * 5000);
    EXPECT_EQ(heardCount(u"bell"), 0) << "no bell for an award that never showed";
}

// The ratings are overwritten after the screen is constructed, and only the bonus follows them.
// All three awards are still expected to pay 5000, even where efficiency becomes 0.9, so the sums
// are 25000 with the bonus and 15000 without.
TEST_F(ResultsTest, ANearlyPerfectLevelEarnsTheSmallerBonusOnlyAboveTheBar) {
    struct Case {
        float speed, accuracy, efficiency;
        int32_t bonus;
    } cases[] = {{0.95f, 1.0f, 0.91f, 10000}, {0.95f, 1.0f, 0.9f, 0}};
    for (const Case& c : cases) {
        wonLevel();
        profile().score.set(0);
        // Score and sounds are reset in each pass, since the applause is counted per case.
        heardSounds().clear();
        auto* results = new ContextLevelComplete();
        results->speedRating = c.speed;
        results->accuracyRating = c.accuracy;
        results->efficiencyRating = c.efficiency;
        fe.stack().push(results);
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(profile().score.rekey(), 3 * 5000 + c.bonus) << c.bonus;
        EXPECT_EQ(heardCount(u"applause2"), c.bonus ? 1 : 0);
        // The screen has to be gone before its level is deleted below, and the next pass builds a
        // fresh level.
        results->closeRequested = true;
        frame();
        delete game().gameController;
    }
}

// An award without delay is credited and rings as soon as it is constructed. A delayed one that is
// destroyed before its time still pays, but silently.
TEST_F(ResultsTest, AwardsCreditOnceRingByTypeAndFlareAtTheirPace) {
    struct Case {
        int32_t type;
        double delay;
        int32_t points;
        bool bell;
    } cases[] = {{Award::GOLD, 0, 5000, true}, {Award::BRONZE, 0, 1000, true}, {Award::NONE, 0, 0, false},
                 {Award::SILVER, 1.0, 3000, false}};
    for (const Case& c : cases) {
        profile().score.set(0);
        heardSounds().clear();
        auto award = std::make_unique<Award>(c.type, 0, 0, 0, c.delay);
        EXPECT_EQ(profile().score.rekey(), c.delay > 0 ? 0 : c.points) << c.type;
        EXPECT_EQ(heardCount(u"bell"), c.bell ? 1 : 0) << c.type;
        // Destroying the award settles whatever is unpaid: the delayed silver one goes from 0 to
        // 3000 here, while the gold one must stay at 5000.
        award.reset();
        EXPECT_EQ(profile().score.rekey(), c.points) << "once in all " << c.type;
    }
    // Flares: the next one at most (4 - type) seconds after the last, each living a second.
    for (int32_t type : {Award::BRONZE, Award::GOLD, Award::NONE}) {
        Award award(type, 0, 0, 0, 0);
        std::vector<double> made;
        int most = 0;
        for (int i = 1; i <= 600; ++i) {
            // Time is stepped by hand, 600 steps of 0.05 covering 30 seconds, with the absolute
            // time passed first and the step second.
            award.tick(i * 0.05, 0.05);
            int alive = 0;
            for (BasicLink* node = award.firstChild; node; node = node->next)
                if (auto* flare = dynamic_cast<AwardFlare*>(node)) {
                    ++alive;
                    // A flare counts as new while its age is below 0.06, just over one step of
                    // 0.05.
                    if (flare->timeInState < 0.06) made.push_back(i * 0.05);
                }
            most = std::max(most, alive);
        }
        if (type == Award::NONE) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        // With fewer than two flares the loop over the gaps would have nothing to check and pass
        // by default.
        ASSERT_GE(made.size(), 2u) << type;
        // The longest wait shrinks as the type's value grows. One step of 0.05 is added because
        // births are only seen at step boundaries, and 1e-9 absorbs rounding.
        for (size_t k = 1; k < made.size(); ++k) EXPECT_LE(made[k] - made[k - 1], 4 - type + 0.05 + 1e-9) << type;
        EXPECT_LE(most, 21) << "flares go after a second";
    }
}

}  // namespace
