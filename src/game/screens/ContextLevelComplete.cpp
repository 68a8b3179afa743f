/*
 * Rates the finished level once, in the constructor, and then plays the result out on this
 * screen's own clock. The bell at 0.5 seconds starts the count-up, which ends at 1.0; the three
 * awards follow at 1.25, 1.75 and 2.25, and the overall bonus at 2.5. The awards credit their own
 * points, while the bonus is credited here. The stored ratings feed the labels, the awards and the
 * bonus, so all three agree.
 */
#include "game/screens/ContextLevelComplete.h"

#include <algorithm>

#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelInput.h"
#include "engine/media/VirtualSize.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/effects/FloatingScoreText.h"
#include "game/level/GameSound.h"
#include "game/level/PlayLevel.h"
#include "game/screens/Award.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"

namespace {

constexpr UColor kCaptionColour = 0xFF606D80u;
constexpr double kBellTime = 0.5;
constexpr double kBonusTime = 2.5;

// The overall bonuses, best first: all three ratings above the bar.
struct OverallBonus {
    double above;  // every rating strictly above this, or (for -1) all exactly 1
    const char16_t* sound;
    int32_t points;
    const char16_t* text;
};
// The search stops at the first row that is earned, so a perfect result gets 50000 and not 10000
// on top.
constexpr OverallBonus kBonuses[] = {{-1, u"applause3", 50000, u"+50000"}, {0.9, u"applause2", 10000, u"+10000"}};

TextLabel* plainLabel(float x, float y, const std::u16string& text, FontQuad* font, UColor colour) {
    auto* label = new TextLabel(x, y, 0, text, font, colour);
    label->shadowed = false;
    return label;
}

// True for the one step that reaches the mark: from 0.49 to 0.51 passes 0.5, and the next step,
// starting at 0.51, does not.
bool passed(double from, double to, double mark) {
    return to >= mark && from < mark;
}

}  // namespace

ContextLevelComplete::ContextLevelComplete() {
    skipKeyCloses = true;
    deleteWhenClosed = true;
    Game* game = getGame();
    // Has to run before the columns are built, since they copy the ratings; with no level these
    // stay 0 and every award is NONE.
    if (PlayLevel* level = game ? game->getLevelScreen() : nullptr) {
        const Ratings ratings = rate(*level);
        speedRating = ratings.speed;
        accuracyRating = ratings.accuracy;
        efficiencyRating = ratings.efficiency;
    }
    FontQuad* large = game ? game->pFontLarge : nullptr;
    FontQuad* medium = game ? game->pFontMedium : nullptr;
    appendChild(new Bear());
    auto* bubble = new SpeechBubble(640, 350);
    bubble->position = Vector3(0, 70, 0);
    bubble->updateVisuals();
    appendChild(bubble);
    TextLabel* title = plainLabel(0, 190, gameText(TextId::LEVELCOMPLETE), large, 0xFFFFFFFFu);
    title->textFlags += 16;
    appendChild(title);
    const struct {
        float x;
        TextId caption;
        // Points at the member to fill, so the loop can hand each percentage label to
        // tickContents.
        TextLabel** label;
        float rating;
        double delay;
    } columns[] = {{-200, TextId::STATSPEED, &speedLabel, speedRating, 1.25},
                   {0, TextId::STATACCURACY, &accuracyLabel, accuracyRating, 1.75},
                   {200, TextId::STATEFFICIENCY, &efficiencyLabel, efficiencyRating, 2.25}};
    for (const auto& column : columns) {
        appendChild(plainLabel(column.x, 150, gameText(column.caption), medium, kCaptionColour));
        *column.label = plainLabel(column.x, 130, u"", large, 0xFFFFFFFFu);
        appendChild(*column.label);
        appendChild(new Award(Award::typeFor(column.rating), column.x, 0, 0, column.delay));
    }
    const bool touch = qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
    TextLabel* hint = plainLabel(0, 10 - currentVirtualSize().height / 2,
                                 gameText(touch ? TextId::IOS_CLICKTOCONTINUE : TextId::CLICKTOCONTINUE),
                                 game ? game->pFontMediumOutline : nullptr, 0xFFFFFFFFu);
    hint->textFlags += 32;
    appendChild(hint);
}

ContextLevelComplete::Ratings ContextLevelComplete::rate(const PlayLevel& screen) {
    const PlayLevel::PlayStats level = screen.getStats();
    Ratings r;
    const auto playing = float(level.endTime - level.startTime);
    // Full marks up to 1.25 times the budget: with a budget of 100, a time of 125 gives 1.0 and
    // 250 gives 0.5. A time of 0 is handled apart to avoid dividing by it.
    r.speed = playing == 0 ? 1.0f : 1.25f / (playing / float(level.slotBudget));
    const int32_t placements = level.correctPlacements + level.incorrectPlacements;
    r.accuracy = placements == 0 ? 0.0f : float(level.correctPlacements) / float(placements);
    // Two halves: bonuses collected and placements per shot. Collecting 3 of 4 bonuses gives 0.375
    // and 10 placements from 20 shots give 0.25, together 0.625. A level that spawned no bonuses
    // gets the whole first half, but one without shots gets nothing for the second.
    r.efficiency = (level.bonusesSpawned == 0 ? 0.5f : 0.5f * float(level.bonusesCollected) / float(level.bonusesSpawned)) +
                   (level.shotsFired > 0 ? 0.5f * float(placements) / float(level.shotsFired) : 0.0f);
    for (float* rating : {&r.speed, &r.accuracy, &r.efficiency}) *rating = std::clamp(*rating, 0.0f, 1.0f);
    return r;
}

int32_t ContextLevelComplete::percentOf(float rating, double fraction) {
    // Cuts instead of rounding, so a full count shows 100 only for a rating of exactly 1.
    return int32_t(100.0 * double(rating) * fraction);
}

void ContextLevelComplete::tickContents(double t, double step) {
    Game* game = getGame();
    if (PlayLevel* level = game ? game->getLevelScreen() : nullptr) level->updateHud(t, step);
    if (passed(t - step, t, kBellTime)) GameSound::play(u"bellSmall");
    // Runs from 0 to 1 in half a second: at 0.75 it is 0.5, and a rating of 0.8 shows 40%.
    const double fraction = std::clamp(2 * (t - kBellTime), 0.0, 1.0);
    for (const auto& [label, rating] : {std::pair{speedLabel, speedRating}, std::pair{accuracyLabel, accuracyRating},
                                        std::pair{efficiencyLabel, efficiencyRating}})
        label->text = format(u"%d%%", percentOf(rating, fraction));
    if (passed(t - step, t, kBonusTime)) {
        const float ratings[] = {speedRating, accuracyRating, efficiencyRating};
        for (const OverallBonus& bonus : kBonuses) {
            const bool earned = std::all_of(std::begin(ratings), std::end(ratings), [&](float r) {
                // The 0.9 bar is compared in double as in Award::typeFor, so three gold awards
                // always earn at least the smaller bonus.
                return bonus.above < 0 ? r == 1.0f : double(r) > bonus.above;
            });
            if (!earned) continue;
            GameSound::play(bonus.sound);
            if (game) game->profileManager.profiles[game->profileManager.currentProfile].addScore(bonus.points);
            appendChild(new FloatingScoreText(0, 100 - currentVirtualSize().height / 2, 0, bonus.text));
            break;
        }
    }
    Context::tickContents(t, step);
}

void ContextLevelComplete::renderContents() {
    if (prev) static_cast<Context*>(prev)->draw();
    Context::renderContents();
}
