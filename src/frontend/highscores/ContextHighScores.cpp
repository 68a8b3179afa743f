/*
 * Draws the table straight from the game configuration, without child elements for the rows.
 * renderContents passes each index to drawRow, which takes its strings from nameText and levelText
 * and its colour from rowColour, so no row state is kept between frames. The title and the two
 * buttons are children built by the constructor, and tickContents polls the options button's click
 * flag after the base class has ticked.
 */
#include "frontend/highscores/ContextHighScores.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontQuad.h"
#include "frontend/app/Global.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMain.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr int32_t kWorldCount = 15;
constexpr float kFirstRowY = 135;
constexpr float kRowStep = 25;
constexpr float kNameX = -320;
constexpr float kLevelX = 160;
constexpr float kScoreX = 320;
constexpr uint32_t kLeft = 2;
constexpr uint32_t kRightEdge = 8;
constexpr uint32_t kVerticalCentre = 16;
constexpr UColor kRowColour{0xFFFFFFFFu};
constexpr UColor kPulseLow{0xFF806000u};
constexpr UColor kPulseHigh{0xFFFFC000u};

}  // namespace

ContextHighScores::ContextHighScores() {
    Global* global = getGlobal();
    deleteWhenClosed = true;
    // Only the raw pointer is taken, so the backdrop stays owned by Global and is still there for
    // other screens when this one is deleted.
    preHook = global ? global->pIntroBackdrop.get() : nullptr;
    const auto right = float(layoutHalfWidth);
    const auto top = float(layoutHalfHeight);
    auto* title = new TextLabel(0, top, 0, Global::getText(TextId::HIGHSCORES), global ? global->pFontLarge : nullptr,
                                0xFFFFFFFFu);
    title->textFlags |= kVerticalCentre;
    appendChild(title);
    highScoreOptionsButton = new MenuButton(right - 128, -top, 0, Global::getText(TextId::HIGHSCOREOPTIONSDOTS), u"");
    // The high-score options are offered once this build has them.
    highScoreOptionsButton->bDisabled = !ScreenRegistry::has(kScreenHighScoreOptions);
    auto* ok = new MenuButtonClose(80 - right, -top, 0, Global::getText(TextId::OK), u"");
    ok->setWidth(160);
    addItem(ok);
    addItem(highScoreOptionsButton);
}

void ContextHighScores::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    const bool clicked = highScoreOptionsButton->bClicked;
    // The flag is cleared before the new screen is pushed, so one click opens the options once and
    // is not seen again on the next tick.
    highScoreOptionsButton->bClicked = false;
    if (clicked) ContextMain::pushScreen(kScreenHighScoreOptions);
}

void ContextHighScores::renderContents() {
    ContextMenu::renderContents();
    for (int32_t i = 0; i < GameConfiguration::kHighScoreCount; ++i) drawRow(i);
}

// The index is not checked here and must be below kHighScoreCount, as the loop in renderContents
// ensures. Index 3 is drawn at 135 - 25 * 3 = 60. Without a font the row is skipped.
void ContextHighScores::drawRow(int32_t index) {
    Global* global = getGlobal();
    FontQuad* font = global ? global->pFontMediumOutline : nullptr;
    if (!font) return;
    const HIGHSCOREENTRY& entry = global->gameConfiguration.highScores[index];
    const UColor colour = rowColour(index, global->lastHighScoreRank, time);
    const float y = kFirstRowY - kRowStep * float(index);
    font->print(kNameX, y, 0, colour.value, kLeft | FontQuad::kFallbackFont, nameText(entry));
    font->print(kLevelX, y, 0, colour.value, kRightEdge, levelText(entry.level));
    font->print(kScoreX, y, 0, colour.value, kRightEdge, Global::int2text(entry.score));
}

std::u16string ContextHighScores::nameText(const HIGHSCOREENTRY& entry) {
    // The conversion reads up to a terminating zero, so the stored text goes through a std::string
    // first; that temporary lives until the call returns.
    const std::u16string name = utf8CStrToWString(std::string(entry.name.getUtf8()).c_str());
    return name.empty() ? u"..." : name;
}

// A lastRank that equals no row index leaves the whole table white. The sine is shifted into 0 to
// 1 for the blend: clock 0 gives 0.5, halfway between the colours, and one pulse takes 2 * pi /
// 16, about 0.39 seconds.
UColor ContextHighScores::rowColour(int32_t index, int32_t lastRank, double clock) {
    if (index != lastRank) return kRowColour;
    UColor colour;
    return colour.lerp(kPulseLow, kPulseHigh, float(0.5 + 0.5 * std::sin(16.0 * clock)));
}

// Walks the worlds while first holds the index of each world's first level. Worlds 1 to 3 have 4
// stages each, so level 12 passes them with first = 12 and is stage 1 of world 4, which has 4 + 3
// / 3 = 5 stages. Level 89 is stage 8 of world 15. On false, for 90 or a negative index, world and
// stage are left as they were.
bool ContextHighScores::levelWorldStage(int32_t level, int32_t& world, int32_t& stage) {
    // The table is built from the worlds' stage counts, as the world map counts its levels.
    int32_t first = 0;
    for (int32_t w = 1; w <= kWorldCount; ++w) {
        const int32_t stages = 4 + (w - 1) / 3;
        if (level >= first && level < first + stages) {
            world = w;
            stage = level - first + 1;
            return true;
        }
        first += stages;
    }
    return false;
}

std::u16string ContextHighScores::levelText(int32_t level) {
    int32_t world = 0, stage = 0;
    // An index outside the table (never one the world map or the default table writes) shows no level.
    if (!levelWorldStage(level, world, stage)) return u"";
    return format(Global::getText(TextId::LEVELX), world, stage);
}
