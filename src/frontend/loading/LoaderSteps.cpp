/*
 * Holds the loading plan as constant tables and finds the row that belongs to a step number. The
 * span functions hand out a whole table for walking, and the lookups pass those same spans to
 * rowOf, which compares one step field row by row. Fonts can be found by two fields, one for
 * loading the pages and one for building the font. Nothing is loaded or changed here, so the calls
 * need no particular order.
 */
#include "frontend/loading/LoaderSteps.h"

#include "frontend/app/Global.h"

namespace {

// Steps 3 and 4 have no row, so musicOf gives null for them. Two rows may share a file but not a
// name, since registering a name that is taken is fatal.
constexpr LoaderMusic kMusic[] = {
    {2, u"sfx/music/theme.ogg", u"musicMenu"},
    {5, u"sfx/music/game1.ogg", u"musicGame1"},
    {6, u"sfx/music/game2.ogg", u"musicGame2"},
    {7, u"sfx/music/game3.ogg", u"musicGame3"},
    // The same piece again in a stream of its own, so both can be at different places.
    {8, u"sfx/music/game3.ogg", u"musicGame4"},
    {9, u"sfx/music/hurry.ogg", u"musicHurry"},
};

// Negative because 0 is a real frame number: the intro row, for one, anchors its frame 0. In rows
// with this value the anchor column has no effect.
constexpr int32_t kNoFrame = -1;

// Step 11 has no row, so textureOf(11) is null. The last three columns are flags, anchor frame and
// anchor code: speechArrow gives code 2 to its frame 1. Some names differ from their files, such
// as gfx/star.tga registered as heart, so go by the name column when looking for a picture's
// users.
constexpr LoaderTexture kTextures[] = {
    {10, u"gfx/system/vantorellogo.tga", u"vantorellogo", 0, kNoFrame, 0},
    {12, u"gfx/gui/game/menu.tga", u"menu", 0, kNoFrame, 0},
    {13, u"gfx/gui/game/menuint.tga", u"menuInt", 0, kNoFrame, 0},
    {14, u"gfx/gui/game/menubool.tga", u"menuBool", 0, kNoFrame, 0},
    {15, u"gfx/gui/game/speechbubble.tga", u"speechBubble", 0, kNoFrame, 0},
    {16, u"gfx/gui/game/speechbubble-nobear.tga", u"speechBubble-noBear", 0, kNoFrame, 0},
    {17, u"gfx/gui/game/speechArrow.tga", u"speechArrow", 0, 1, 2},
    {18, u"gfx/gui/game/editbox.tga", u"gui-game-editbox", 2, kNoFrame, 0},
    {19, u"gfx/gui/game/button.tga", u"gui-game-button", 2, kNoFrame, 0},
    {20, u"gfx/gui/game/button-speech.tga", u"gui-game-button-speech", 2, kNoFrame, 0},
    {21, u"gfx/gui/game/square.tga", u"gui-game-square", 2, kNoFrame, 0},
    {22, u"gfx/gui/game/hud.tga", u"gui-game-hud", 0, kNoFrame, 0},
    {23, u"gfx/logo.tga", u"logo", 0, kNoFrame, 0},
    {24, u"gfx/intro.jpg", u"intro", 0, 0, 2},
    {25, u"gfx/intro-bear.tga", u"intro-bear", 0, kNoFrame, 0},
    {26, u"gfx/gui/game/HUDbar.tga", u"HUDbar", 0, 0, 8},
    {27, u"gfx/gui/game/HUDicons.tga", u"HUDicons", 0, kNoFrame, 0},
    {28, u"gfx/gui/game/HUDprogress.tga", u"HUDprogress", 2, kNoFrame, 0},
    {29, u"gfx/gui/game/dashedline.tga", u"ladder", 2, kNoFrame, 0},
    {30, u"gfx/car.tga", u"car", 0, kNoFrame, 0},
    {31, u"gfx/placementicons.tga", u"placementIcons", 0, kNoFrame, 0},
    {32, u"gfx/dock.tga", u"dock", 0, kNoFrame, 0},
    {33, u"gfx/cargo.tga", u"cargo", 0, kNoFrame, 0},
    {34, u"gfx/fireball.tga", u"fireball", 0, kNoFrame, 0},
    {35, u"gfx/wildcard.tga", u"wildcard", 0, kNoFrame, 0},
    {36, u"gfx/beam.tga", u"beam", 2, 0, 4},
    {37, u"gfx/launcher.tga", u"launcher", 0, kNoFrame, 0},
    {38, u"gfx/chain.tga", u"chain", 0, kNoFrame, 0},
    {39, u"gfx/bowstring.tga", u"bowstring", 0, kNoFrame, 0},
    {40, u"gfx/bonus.tga", u"bonus", 0, kNoFrame, 0},
    {41, u"gfx/flare.tga", u"flare", 0, kNoFrame, 0},
    {42, u"gfx/smoke.tga", u"smoke", 0, kNoFrame, 0},
    {43, u"gfx/circle.tga", u"circle", 0, kNoFrame, 0},
    {44, u"gfx/worldmap.jpg", u"worldMap", 0, kNoFrame, 0},
    {45, u"gfx/worldmapmarkers2.tga", u"worldMapMarkers", 0, 0, 2},
    {46, u"gfx/bear.tga", u"bear", 0, kNoFrame, 0},
    {47, u"gfx/bearHand.tga", u"bearHand", 0, kNoFrame, 0},
    {48, u"gfx/award-star.tga", u"awardStar", 0, kNoFrame, 0},
    {49, u"gfx/award-ribbon.tga", u"awardRibbon", 0, kNoFrame, 0},
    {50, u"gfx/howtoplay.tga", u"howToPlay", 0, kNoFrame, 0},
    {51, u"gfx/star.tga", u"heart", 0, kNoFrame, 0},
    {52, u"gfx/gui/game/hud-touchscreen.tga", u"hud-touchscreen", 0, kNoFrame, 0},
};

// After the name come flags, voices, retrigger interval and the two pitch bounds: pop has 3
// voices, an interval of 0.025 and a pitch range from 0 to 0.5. Equal bounds, as in most rows,
// leave no room for variation.
constexpr LoaderSound kSounds[] = {
    {54, u"sfx/clickXP.ogg", u"mouseClick", 0, 2, 0.0, 0.0f, 0.0f},
    {55, u"sfx/pop.ogg", u"pop", 0, 3, 0.025, 0.0f, 0.5f},
    {56, u"sfx/typewriter.ogg", u"typewriter", 0, 3, 0.025, 0.0f, 0.5f},
    {57, u"sfx/bow.ogg", u"bowSound", 0, 2, 0.0, 0.0f, 0.0f},
    {58, u"sfx/coupling.ogg", u"segmentImpact", 0, 2, 0.0, 0.0f, 0.1f},
    {59, u"sfx/trainBell-short.ogg", u"trainBell", 0, 4, 0.0, 0.0f, 0.0f},
    {60, u"sfx/tootLong.ogg", u"toot", 0, 2, 0.25, 0.0f, 0.0f},
    {61, u"sfx/tootShortx2.ogg", u"toot2", 0, 2, 0.0, 0.0f, 0.0f},
    {62, u"sfx/chugcontinuous2.ogg", u"engineChug", 1, 3, 0.25, 0.0f, 0.0f},
    {63, u"sfx/stardust.ogg", u"stardust", 0, 2, 0.0, 0.0f, 0.0f},
    {64, u"sfx/boom.ogg", u"boom", 0, 2, 0.0, 0.0f, 0.0f},
    {65, u"sfx/chainclick.ogg", u"chainClick", 0, 4, 0.0, 0.0f, 0.0f},
    {66, u"sfx/guitar1.ogg", u"fireballSound", 0, 2, 0.0, 0.0f, 0.0f},
    {67, u"sfx/clock-tick.ogg", u"tick", 0, 2, 0.0, 0.0f, 0.0f},
    {68, u"sfx/vibe.ogg", u"vibe", 0, 2, 0.0, 0.0f, 0.0f},
    {69, u"sfx/fireworkbang-short.ogg", u"fireworkBangShort", 0, 2, 0.0, 0.0f, 0.0f},
    {70, u"sfx/fireworkbang.ogg", u"fireworkBang", 0, 2, 0.0, 0.0f, 0.5f},
    {71, u"sfx/airbrake.ogg", u"steam", 0, 2, 0.0, 0.0f, 0.0f},
    {72, u"sfx/railsqueak.ogg", u"railSqueak", 0, 2, 0.0, 0.0f, 0.0f},
    {73, u"sfx/depart.ogg", u"whistle", 0, 2, 0.0, 0.0f, 0.0f},
    {74, u"sfx/guitar2.ogg", u"guitar", 0, 2, 0.0, 0.0f, 0.0f},
    {75, u"sfx/bell.ogg", u"bell", 0, 2, 0.0, 0.0f, 0.0f},
    {76, u"sfx/bellsmall.ogg", u"bellSmall", 0, 2, 0.0, 0.0f, 0.0f},
    {77, u"sfx/clocktick.slow.ogg", u"trainSlow", 0, 2, 0.0, 0.0f, 0.0f},
    {78, u"sfx/jingleX3part.ogg", u"streak", 0, 2, 0.0, 0.0f, 0.0f},
    {79, u"sfx/jingle03.ogg", u"extraLife", 0, 2, 0.0, 0.0f, 0.0f},
    {80, u"sfx/jinglelose.ogg", u"loseRound", 0, 2, 0.0, 0.0f, 0.0f},
    {81, u"sfx/jinglewin.ogg", u"winRound", 0, 2, 0.0, 0.0f, 0.0f},
    {82, u"sfx/jingle06.ogg", u"wrong", 0, 2, 0.0, 0.0f, 0.0f},
    {83, u"sfx/fireball.ogg", u"fireballLaunch", 0, 2, 0.0, 0.0f, 0.0f},
    {84, u"sfx/hclap60.ogg", u"handClap", 0, 2, 0.0, 0.0f, 0.0f},
    {85, u"sfx/applause-1.ogg", u"applause1", 0, 2, 0.0, 0.0f, 0.0f},
    {86, u"sfx/applause-2.ogg", u"applause2", 0, 2, 0.0, 0.0f, 0.0f},
    {87, u"sfx/applause-3.ogg", u"applause3", 0, 2, 0.0, 0.0f, 0.0f},
};

// Pages come five steps before the build: fontMedium loads its pages in step 92 and is built in
// step 97, so the last pages (94) precede the first build (95). The member column points to a
// field of the class Global, not into an object, so the table can be constant and an instance is
// needed only when a row is used.
constexpr LoaderFont kFonts[] = {
    {90, 95, u"fontTiny", &Global::pFontTiny, u"font-tiny", u"fontTinyTex", 3, 1, 0, 0, true, true, true, false},
    {91, 96, u"fontSmall", &Global::pFontSmall, u"font-small", u"fontSmallTex", 3, 0, 4, 7, true, true, false, false},
    {92, 97, u"fontMedium", &Global::pFontMedium, u"font-medium", u"fontMediumTex", 6, 0, 2, 5, true, true, false,
     true},
    {93, 98, u"fontMediumOutline", &Global::pFontMediumOutline, u"font-mediumoutline", u"fontMediumOutlineTex", 6, -1,
     4, 7, true, false, false, true},
    {94, 99, u"fontLarge", &Global::pFontLarge, u"font-largeoutline", u"fontLargeTex", 16, -2, 6, 13, false, false,
     false, true},
};

// Sixteen pairs of a scene and its decoration, 32 paths in all. They have no step column, so rowOf
// cannot search them.
constexpr const char16_t* kScenePictures[] = {
    u"gfx/scene-A1.jpg",  u"gfx/decoration-A1.tga",  u"gfx/scene-A8.jpg",  u"gfx/decoration-A8.tga",
    u"gfx/scene-A12.jpg", u"gfx/decoration-A12.tga", u"gfx/scene-A5.jpg",  u"gfx/decoration-A5.tga",
    u"gfx/scene-B3.jpg",  u"gfx/decoration-B3.tga",  u"gfx/scene-A13.jpg", u"gfx/decoration-A13.tga",
    u"gfx/scene-B4.jpg",  u"gfx/decoration-B4.tga",  u"gfx/scene-A2.jpg",  u"gfx/decoration-A2.tga",
    u"gfx/scene-B2.jpg",  u"gfx/decoration-B2.tga",  u"gfx/scene-B1.jpg",  u"gfx/decoration-B1.tga",
    u"gfx/scene-A14.jpg", u"gfx/decoration-A14.tga", u"gfx/scene-A7.jpg",  u"gfx/decoration-A7.tga",
    u"gfx/scene-C1.jpg",  u"gfx/decoration-C1.tga",  u"gfx/scene-C2.jpg",  u"gfx/decoration-C2.tga",
    u"gfx/scene-C3.jpg",  u"gfx/decoration-C3.tga",  u"gfx/scene-C4.jpg",  u"gfx/decoration-C4.tga",
};

// The row of a table whose step field is the step; null when none is.
template <typename Row, typename Step>
const Row* rowOf(std::span<const Row> rows, int32_t step, Step Row::* field) {
    // The loop variable must be a reference, because its address is returned and has to be that of
    // the table's own row. The first match wins, so a second row with the same step in one table
    // would never be found. For musicOf(8), steps 2, 5, 6 and 7 are passed over and the fifth row
    // is returned.
    for (const Row& row : rows)
        if (row.*field == step) return &row;
    return nullptr;
}

}  // namespace

namespace loadersteps {

// The table has static storage, so the span and pointers into it stay valid for the whole run.
std::span<const LoaderMusic> music() {
    return kMusic;
}

std::span<const LoaderTexture> textures() {
    return kTextures;
}

std::span<const LoaderSound> sounds() {
    return kSounds;
}

std::span<const LoaderFont> fonts() {
    return kFonts;
}

std::span<const char16_t* const> scenePictures() {
    return kScenePictures;
}

// Passes music() rather than kMusic because rowOf deduces Row from a span, and a plain array would
// not match that parameter.
const LoaderMusic* musicOf(int32_t step) {
    return rowOf(music(), step, &LoaderMusic::step);
}

const LoaderTexture* textureOf(int32_t step) {
    return rowOf(textures(), step, &LoaderTexture::step);
}

const LoaderSound* soundOf(int32_t step) {
    return rowOf(sounds(), step, &LoaderSound::step);
}

// Compares pagesStep alone: 92 gives the fontMedium row, while 97 gives null here and that same
// row from fontBuildOf.
const LoaderFont* fontPagesOf(int32_t step) {
    return rowOf(fonts(), step, &LoaderFont::pagesStep);
}

const LoaderFont* fontBuildOf(int32_t step) {
    return rowOf(fonts(), step, &LoaderFont::buildStep);
}

}  // namespace loadersteps
