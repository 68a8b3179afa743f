/*
 * Draws the status bar in two steps: tick works out the level name and the score to show, and
 * render draws them with what it reads from the profile and the level at that moment. Coordinates
 * run from the centre of the virtual screen with y growing upward, so the top edge lies at half
 * the height. Texts and icons go through short-lived Pen objects that are used at once and never
 * join the object tree.
 */
#include "game/level/HUD.h"

#include <algorithm>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontQuad.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "engine/media/VirtualSize.h"
#include "frontend/widgets/ProgressBar.h"
#include "game/app/Game.h"
#include "game/level/LevelBase.h"
#include "game/level/PlayLevel.h"
#include "game/track/Track.h"
#include "game/worldmap/WorldManager.h"
#include "language/Language.h"

namespace {

// Text flags of the font operations.
constexpr uint32_t kLeft = 2;
constexpr uint32_t kCentred = 4;
constexpr uint32_t kRight = 8;
constexpr uint32_t kScoreFlags = 0x102;    // left, without the glyph cache
constexpr uint32_t kPercentFlags = 0x14;   // centred both ways
constexpr int32_t kDebugDrawing = 0x100;  // bit of the engine's debug level

// Points into the game's own profile array and is looked up afresh at each use, so a change of
// currentProfile shows on the next frame. Null without a game; the callers then show 0.
ProfileData* currentProfile() {
    Game* game = getGame();
    return game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
}

// A temporary drawable for one text or icon, placed absolutely and drawn without the visibility test.
struct Pen : Renderable {
    Pen(float x, float y, float scaleFactor, UColor colour = 0xFFFFFFFFu) {
        bSkipVisibility = true;
        position = {x, y, 0};
        scale = {scaleFactor, scaleFactor, 1};
        color = colour;
        updateVisuals();
    }
    void write(FontQuad* font, uint32_t flags, const std::u16string& text) {
        if (font) font->drawText(this, flags, text);
    }
};

void drawIcon(const char16_t* frame, float x, float y) {
    Pen icon(x, y, 1);
    icon.pSkin = qel->pResourceManager->find<Skin>(true, frame);
    // The constructor ran updateVisuals before there was a skin, so it has to run again.
    icon.updateVisuals();
    icon.render();
}

}  // namespace

HUD::HUD(bool inLevelForm) : inLevel(inLevelForm) {
    pSkin = qel->pResourceManager->find<Skin>(true, u"HUDbar:0");
    // Halved as a whole number, as in render, so that the bar and its texts share one top edge: a
    // height of 601 gives 300.
    position = {0, float(int32_t(currentVirtualSize().height) / 2), 0};
    updateVisuals();
}

// Defined here because the header only declares ProgressBar, and unique_ptr needs the complete
// type to delete it.
HUD::~HUD() = default;

void HUD::tick(double, double dt) {
    ProfileData* profile = currentProfile();
    // The plain form follows the current level and the score directly, without counting.
    if (!inLevel) {
        levelName = WorldManager::getCurrentLevelName();
        displayedScore = profile ? profile->score.rekey() : 0;
        return;
    }
    if (levelName.empty()) levelName = WorldManager::getCurrentLevelName();
    // Runs from 0 to 1 in half a second, whatever the frame rate.
    countProgress = std::min(countProgress + float(2 * dt), 1.0f);
    const int32_t score = profile ? profile->score.rekey() : 0;
    if (countTo != score) {
        // A score that changes in mid-count starts a new count from the number on show, so the
        // display does not jump.
        countFrom = displayedScore;
        countTo = score;
        countProgress = 0;
    }
    // Ease out from the old score to the new one.
    const float left = 1.0f - countProgress;
    // From 100 to 200 at half progress, left is 0.5 and the factor 0.75, which shows 175. The 0.1
    // keeps the cast from dropping a whole number when the float sum lands just below it.
    displayedScore = int32_t(float(countFrom) + float(countTo - countFrom) * (1.0f - left * left) + 0.1f);
}

void HUD::render() {
    Renderable::render();
    const VirtualSize size = currentVirtualSize();
    const int32_t halfWidth = int32_t(size.width) / 2;
    const int32_t halfHeight = int32_t(size.height) / 2;
    // The level's bar carries a button plate over its pause corner (the right 150 units, the top 40), under
    // MENU; the map's bar stays plain.
    if (inLevel) drawIcon(u"HUDbar:1", float(halfWidth - 75), float(halfHeight - 20));
    Global* global = getGlobal();
    // renderCounters and renderProgress use the global's fonts without a test of their own and
    // rely on this return.
    if (!global) return;
    Pen(float(4 - halfWidth), float(halfHeight - 2), 0.5f)
        .write(global->pFontLarge, kScoreFlags, Global::int2text(displayedScore));
    if (inLevel && qel->pLanguage)
        Pen(float(halfWidth - 72), float(halfHeight - 2), 0.5f)
            .write(global->pFontLarge, kCentred, qel->pLanguage->getText(TextId::MENU));
    renderCounters(halfWidth, halfHeight);
    if (!inLevel) return;
    renderProgress(halfHeight);
    if (qel->debugLevel & kDebugDrawing) renderDebugStatistics();
}

// The columns stand at fixed distances from the centre, so they do not move with the screen's
// width.
void HUD::renderCounters(int32_t, int32_t halfHeight) {
    Global* global = getGlobal();
    ProfileData* profile = currentProfile();
    const float top = float(halfHeight);
    drawIcon(u"HUDicons:0", -210, top - 12);
    Pen(-200, top, 1).write(global->pFontMedium, kLeft, format(u"%d", profile ? profile->lives.rekey() : 0));
    drawIcon(u"HUDicons:1", -160, top - 12);
    Pen(-150, top, 1).write(global->pFontMedium, kLeft, format(u"%d", profile ? profile->stars.rekey() : 0));
    Pen(220, top, 1).write(global->pFontMedium, kRight, levelName);
}

void HUD::renderProgress(int32_t halfHeight) {
    Game* game = getGame();
    PlayLevel* level = game ? game->getLevelScreen() : nullptr;
    // Without a level screen the bar is still drawn, at 0%.
    const float progress = level ? level->getProgress() : 0.0f;
    // One bar for the HUD's life: shown afresh each frame as a new one would be, without a new fill quad and
    // vertex buffer every frame.
    if (!progressBar)
        progressBar =
            std::make_unique<ProgressBar>(qel->pResourceManager->find<Texture>(true, u"HUDprogress"), 0, 1);
    ProgressBar& bar = *progressBar;
    bar.setProgress(progress);
    bar.position = {0, float(halfHeight - 10), 0};
    bar.updateVisuals();
    // The bar is not a child of the HUD and is rendered by hand, so its hidden flag is tested
    // here.
    if (!bar.hidden) bar.render();
    // Rounded to whole percent: 0.426 reads 43%, and 0.996 already reads 100%.
    Pen(0, float(halfHeight - 11), 0.6f, 0xFF404040u)
        .write(getGlobal()->pFontMedium, kPercentFlags, format(u"%.0lf%%", double(progress) * 100));
}

void HUD::renderDebugStatistics() {
    Game* game = getGame();
    PlayLevel* level = game ? game->getLevelScreen() : nullptr;
    FontQuad* font = game ? game->pFontSmall : nullptr;
    if (!level || !font) return;
    const PlayLevel::PlayStats stats = level->getStats();
    struct Counter {
        const char16_t* format;
        int32_t value;
        float y;
    };
    // The step from -40 to -60 leaves a blank row between the shot counters and the bonus
    // counters.
    const Counter counters[] = {
        {u"stats_shotsFired %d", stats.shotsFired, -10},
        {u"stats_correctPlacements %d", stats.correctPlacements, -20},
        {u"stats_incorrectPlacements %d", stats.incorrectPlacements, -30},
        {u"stats_placementStreak %d", stats.placementStreak, -40},
        {u"stats_bonusesSpawned %d", stats.bonusesSpawned, -60},
        {u"stats_bonusesCollected %d", stats.bonusesCollected, -70},
    };
    for (const Counter& c : counters) font->print(-100, c.y, 0, 0xFF000000u, kRight, format(c.format, c.value));
    font->print(-100, -80, 0, 0xFF000000u, kRight, format(u"stats_gameTime %.1lf", stats.endTime - stats.startTime));
    font->print(-100, -90, 0, 0xFF000000u, kRight, format(u"now %.1lf", level->getClock()));
    LevelBase* levelBase = level->getLevel();
    if (!levelBase) return;
    // One row per track going down, then the maximum below the last: two tracks take 0 and -10,
    // and MAX stands at -20.
    float y = 0;
    for (Track* track : levelBase->getTracks()) {
        font->print(150, y, 0, 0xFFFFFFFFu, kLeft, format(u"danger=%.3lf", double(track->getProgress())));
        y -= 10;
    }
    font->print(150, y, 0, 0xFFFFFFFFu, kLeft, format(u"MAX=%.3lf", double(levelBase->getDanger())));
}
