// The loading screen: its slices against a clock the test moves, every step's resources against the
// game's list, the font pages with their fallback, and a missing file's fatal error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LoaderFixture.h"
#include "engine/foundation/files/WadWriter.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/FontQuad.h"
#include "engine/media/ImageTestHelpers.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "frontend/loading/ContextLanguageSelect.h"
#include "frontend/widgets/ProgressBar.h"

namespace {

using loadertest::LoaderEngine;

// The lists as the game's design gives them, kept apart from the loader's own tables.
struct ExpectedMusic {
    // The step is the loader's 1-based step number. The tests compare it with what loadStuff()
    // returns and with currentStep.
    int32_t step;
    const char* file;
    const char* name;
};
// Steps 7 and 8 name the same file on purpose: musicGame3 and musicGame4 must be two separate
// stream objects, so the rows must not be merged. Steps 3 and 4 have no row, which makes the test
// demand that they register nothing.
const ExpectedMusic kMusic[] = {
    {2, "sfx/music/theme.ogg", "musicMenu"},   {5, "sfx/music/game1.ogg", "musicGame1"},
    {6, "sfx/music/game2.ogg", "musicGame2"},  {7, "sfx/music/game3.ogg", "musicGame3"},
    {8, "sfx/music/game3.ogg", "musicGame4"},  {9, "sfx/music/hurry.ogg", "musicHurry"},
};

// One row per picture step. At most one frame of a picture is anchored; the others must keep their
// origin at their centre.
struct ExpectedTexture {
    int32_t step;
    const char* file;
    const char* name;
    int32_t flags;
    int32_t anchorFrame;  // -1: no frame anchored
    // Code read by anchorDirection(). It has an effect only in rows whose anchorFrame is 0 or 1,
    // because the test compares anchorFrame with the index of the frame in hand.
    int32_t anchor;
};
// Steps 10 to 52 without a gap. The resource name often differs from the file name, as with
// "heart" from star.tga or "ladder" from dashedline.tga, so a name cannot be derived from its
// file.
const ExpectedTexture kTextures[] = {
    {10, "gfx/system/vantorellogo.tga", "vantorellogo", 0, -1, 0},
    {11, "gfx/system/languageflags.tga", "languageFlags", 0, -1, 0},
    {12, "gfx/gui/game/menu.tga", "menu", 0, -1, 0},
    {13, "gfx/gui/game/menuint.tga", "menuInt", 0, -1, 0},
    {14, "gfx/gui/game/menubool.tga", "menuBool", 0, -1, 0},
    {15, "gfx/gui/game/speechbubble.tga", "speechBubble", 0, -1, 0},
    {16, "gfx/gui/game/speechbubble-nobear.tga", "speechBubble-noBear", 0, -1, 0},
    {17, "gfx/gui/game/speechArrow.tga", "speechArrow", 0, 1, 2},
    {18, "gfx/gui/game/editbox.tga", "gui-game-editbox", 2, -1, 0},
    {19, "gfx/gui/game/button.tga", "gui-game-button", 2, -1, 0},
    {20, "gfx/gui/game/button-speech.tga", "gui-game-button-speech", 2, -1, 0},
    {21, "gfx/gui/game/square.tga", "gui-game-square", 2, -1, 0},
    {22, "gfx/gui/game/hud.tga", "gui-game-hud", 0, -1, 0},
    {23, "gfx/logo.tga", "logo", 0, -1, 0},
    {24, "gfx/intro.jpg", "intro", 0, 0, 2},
    {25, "gfx/intro-bear.tga", "intro-bear", 0, -1, 0},
    {26, "gfx/gui/game/HUDbar.tga", "HUDbar", 0, 0, 8},
    {27, "gfx/gui/game/HUDicons.tga", "HUDicons", 0, -1, 0},
    {28, "gfx/gui/game/HUDprogress.tga", "HUDprogress", 2, -1, 0},
    {29, "gfx/gui/game/dashedline.tga", "ladder", 2, -1, 0},
    {30, "gfx/car.tga", "car", 0, -1, 0},
    {31, "gfx/placementicons.tga", "placementIcons", 0, -1, 0},
    {32, "gfx/dock.tga", "dock", 0, -1, 0},
    {33, "gfx/cargo.tga", "cargo", 0, -1, 0},
    {34, "gfx/fireball.tga", "fireball", 0, -1, 0},
    {35, "gfx/wildcard.tga", "wildcard", 0, -1, 0},
    {36, "gfx/beam.tga", "beam", 2, 0, 4},
    {37, "gfx/launcher.tga", "launcher", 0, -1, 0},
    {38, "gfx/chain.tga", "chain", 0, -1, 0},
    {39, "gfx/bowstring.tga", "bowstring", 0, -1, 0},
    {40, "gfx/bonus.tga", "bonus", 0, -1, 0},
    {41, "gfx/flare.tga", "flare", 0, -1, 0},
    {42, "gfx/smoke.tga", "smoke", 0, -1, 0},
    {43, "gfx/circle.tga", "circle", 0, -1, 0},
    {44, "gfx/worldmap.jpg", "worldMap", 0, -1, 0},
    {45, "gfx/worldmapmarkers2.tga", "worldMapMarkers", 0, 0, 2},
    {46, "gfx/bear.tga", "bear", 0, -1, 0},
    {47, "gfx/bearHand.tga", "bearHand", 0, -1, 0},
    {48, "gfx/award-star.tga", "awardStar", 0, -1, 0},
    {49, "gfx/award-ribbon.tga", "awardRibbon", 0, -1, 0},
    {50, "gfx/howtoplay.tga", "howToPlay", 0, -1, 0},
    {51, "gfx/star.tga", "heart", 0, -1, 0},
    {52, "gfx/gui/game/hud-touchscreen.tga", "hud-touchscreen", 0, -1, 0},
};

// One row per sound step. The values are compared with the Sound object itself, so a setting
// changed in the loader's table has to be changed here too.
struct ExpectedSound {
    int32_t step;
    const char* file;
    const char* name;
    int32_t playbacks;
    int32_t flags;
    double minInterval;
    float pitchMin, pitchMax;
};
// Steps 54 to 87 without a gap. Step 53 appears in none of the lists, so it must add no resource.
const ExpectedSound kSounds[] = {
    {54, "sfx/clickXP.ogg", "mouseClick", 2, 0, 0, 0, 0},
    {55, "sfx/pop.ogg", "pop", 3, 0, 0.025, 0, 0.5f},
    {56, "sfx/typewriter.ogg", "typewriter", 3, 0, 0.025, 0, 0.5f},
    {57, "sfx/bow.ogg", "bowSound", 2, 0, 0, 0, 0},
    {58, "sfx/coupling.ogg", "segmentImpact", 2, 0, 0, 0, 0.1f},
    {59, "sfx/trainBell-short.ogg", "trainBell", 4, 0, 0, 0, 0},
    {60, "sfx/tootLong.ogg", "toot", 2, 0, 0.25, 0, 0},
    {61, "sfx/tootShortx2.ogg", "toot2", 2, 0, 0, 0, 0},
    {62, "sfx/chugcontinuous2.ogg", "engineChug", 3, 1, 0.25, 0, 0},
    {63, "sfx/stardust.ogg", "stardust", 2, 0, 0, 0, 0},
    {64, "sfx/boom.ogg", "boom", 2, 0, 0, 0, 0},
    {65, "sfx/chainclick.ogg", "chainClick", 4, 0, 0, 0, 0},
    {66, "sfx/guitar1.ogg", "fireballSound", 2, 0, 0, 0, 0},
    {67, "sfx/clock-tick.ogg", "tick", 2, 0, 0, 0, 0},
    {68, "sfx/vibe.ogg", "vibe", 2, 0, 0, 0, 0},
    {69, "sfx/fireworkbang-short.ogg", "fireworkBangShort", 2, 0, 0, 0, 0},
    {70, "sfx/fireworkbang.ogg", "fireworkBang", 2, 0, 0, 0, 0.5f},
    {71, "sfx/airbrake.ogg", "steam", 2, 0, 0, 0, 0},
    {72, "sfx/railsqueak.ogg", "railSqueak", 2, 0, 0, 0, 0},
    {73, "sfx/depart.ogg", "whistle", 2, 0, 0, 0, 0},
    {74, "sfx/guitar2.ogg", "guitar", 2, 0, 0, 0, 0},
    {75, "sfx/bell.ogg", "bell", 2, 0, 0, 0, 0},
    {76, "sfx/bellsmall.ogg", "bellSmall", 2, 0, 0, 0, 0},
    {77, "sfx/clocktick.slow.ogg", "trainSlow", 2, 0, 0, 0, 0},
    {78, "sfx/jingleX3part.ogg", "streak", 2, 0, 0, 0, 0},
    {79, "sfx/jingle03.ogg", "extraLife", 2, 0, 0, 0, 0},
    {80, "sfx/jinglelose.ogg", "loseRound", 2, 0, 0, 0, 0},
    {81, "sfx/jinglewin.ogg", "winRound", 2, 0, 0, 0, 0},
    {82, "sfx/jingle06.ogg", "wrong", 2, 0, 0, 0, 0},
    {83, "sfx/fireball.ogg", "fireballLaunch", 2, 0, 0, 0, 0},
    {84, "sfx/hclap60.ogg", "handClap", 2, 0, 0, 0, 0},
    {85, "sfx/applause-1.ogg", "applause1", 2, 0, 0, 0, 0},
    {86, "sfx/applause-2.ogg", "applause2", 2, 0, 0, 0, 0},
    {87, "sfx/applause-3.ogg", "applause3", 2, 0, 0, 0, 0},
};

struct ExpectedFont {
    int32_t pagesStep, buildStep;
    const char* pages;
    const char* name;
    // Pointer to the Global field that must hold the same object as the one registered under the
    // name. It lets one loop check all the fonts without naming each field.
    FontQuad* Global::* member;
    int32_t spaceWidth, symbolSpacing, capitalTop, lowercaseTop;
    bool useCache, clearToWhite;
};
// Each font takes two steps, five apart: tiny has its pages loaded in step 90 and is built in step
// 95. The pages of all the fonts are therefore loaded before the first font is built.
const ExpectedFont kFonts[] = {
    {90, 95, "fontTinyTex1", "fontTiny", &Global::pFontTiny, 3, 1, 0, 0, true, true},
    {91, 96, "fontSmallTex1", "fontSmall", &Global::pFontSmall, 3, 0, 4, 7, true, true},
    {92, 97, "fontMediumTex1", "fontMedium", &Global::pFontMedium, 6, 0, 2, 5, true, true},
    {93, 98, "fontMediumOutlineTex1", "fontMediumOutline", &Global::pFontMediumOutline, 6, -1, 4, 7, true, false},
    {94, 99, "fontLargeTex1", "fontLarge", &Global::pFontLarge, 16, -2, 6, 13, false, false},
};

// The names a step must register, from the lists above.
std::set<std::string> expectedNames(int32_t step) {
    // A step found in no list gives an empty set. The caller compares for equality, so such a step
    // fails the test if it registers anything at all.
    std::set<std::string> names;
    for (const ExpectedMusic& m : kMusic)
        if (m.step == step) names.insert(m.name);
    for (const ExpectedTexture& t : kTextures) {
        if (t.step != step) continue;
        names.insert(t.name);
        // The counts must agree with loaderDataFiles(): fifteen flags for step 11 and two frames
        // for every other picture. Step 12 thus yields "menu", "menu:0" and "menu:1".
        const int32_t frames = step == 11 ? 15 : 2;
        for (int32_t i = 0; i < frames; ++i) names.insert(std::string(t.name) + ":" + std::to_string(i));
        // Step 47 also registers a bent version of the hand, under a word instead of a frame
        // number.
        if (step == 47) names.insert("bearHand:bend");
    }
    for (const ExpectedSound& s : kSounds)
        if (s.step == step) names.insert(s.name);
    for (const ExpectedFont& f : kFonts) {
        // Only the page texture's own name is expected here. Unlike the pictures above, font pages
        // register no name for each frame.
        if (f.pagesStep == step) names.insert(f.pages);
        if (f.buildStep == step) names.insert(f.name);
    }
    return names;
}

// Looks a resource up by name and type. The result is null both for an unknown name and for an
// object of another type, so a null check on it covers both.
template <typename T>
T* find(LoaderEngine& e, const std::string& name) {
    return dynamic_cast<T*>(e.fe.resources.find(false, utf8ToWString(name)));
}

// The anchor's place as a direction from the frame's centre.
Vector3 anchorDirection(int32_t code) {
    // The direction is scaled by half the frame's size in the test. For a frame 4 wide and 8 high,
    // code 2 puts the origin 4 above the centre, code 4 puts it 2 to the left and code 8 puts it 4
    // below. Code 0 falls to the default and leaves the origin at the centre.
    switch (code) {
        case 2: return {0, -1, 0};
        case 4: return {-1, 0, 0};
        case 8: return {0, 1, 0};
        default: return {0, 0, 0};
    }
}

class LoaderSteps : public ::testing::Test {
protected:
    // The engine member is built before SetUp() runs and has already made its temporary folder the
    // working folder, so the relative names the loader opens lead to these files.
    void SetUp() override { e.writeFiles(loadertest::loaderDataFiles()); }
    LoaderEngine e;
};

// Runs the whole loader step by step with loadStuff(), without slices. The first loop checks which
// names each step adds; the later ones check the settings of the finished objects, once everything
// is registered.
TEST_F(LoaderSteps, EveryStepRegistersItsResourcesInOrderWithTheListedSettings) {
    // A fixed language keeps step 88 from pushing the language choice, so all hundred steps run
    // without a pick.
    e.fe.qel().singleLanguage = 0;
    Loader* loader = e.pushLoader(new Loader());
    EXPECT_EQ(loader->totalSteps, 100);
    for (int32_t step = 1; step <= 100; ++step) {
        const std::vector<std::string> before = e.resourceNames();
        // An assertion, because once the numbering is off every later comparison would fail as
        // well and hide the first cause.
        ASSERT_EQ(loader->loadStuff(false), step);
        EXPECT_EQ(loader->currentStep, step);
        std::vector<std::string> after = e.resourceNames();
        std::set<std::string> added;
        // set_difference needs both ranges in ascending order, so this relies on resourceNames()
        // returning sorted names. Collecting the result in a set gives it the same type as
        // expectedNames().
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::inserter(added, added.end()));
        EXPECT_EQ(added, expectedNames(step)) << "step " << step;
    }
    EXPECT_EQ(loader->loadStuff(false), 100) << "nothing after the last step";
    EXPECT_TRUE(loader->closeRequested);
    // This is checked after the extra loadStuff() call above, so a count of 1 also shows that the
    // hand-over is not repeated.
    EXPECT_EQ(e.fe.global->firstContextCalls, 1) << "the last step hands over to the first screens";

    for (const ExpectedMusic& m : kMusic) {
        auto* stream = find<SoundStream>(e, m.name);
        ASSERT_NE(stream, nullptr) << m.name;
        EXPECT_EQ(wstringToUtf8(stream->fileName), m.file);
        EXPECT_EQ(stream->flags, 1) << m.name << " loops";
    }
    EXPECT_NE(find<SoundStream>(e, "musicGame3"), find<SoundStream>(e, "musicGame4")) << "two streams of one file";

    for (const ExpectedTexture& t : kTextures) {
        auto* texture = find<Texture>(e, t.name);
        ASSERT_NE(texture, nullptr) << t.name;
        EXPECT_EQ(wstringToUtf8(texture->fileName), t.file);
        EXPECT_EQ(texture->flags, t.flags) << t.name;
        EXPECT_EQ(texture->parentObject(), e.fe.global->pRoot.get()) << t.name << " belongs to the resource root";
        for (size_t i = 0; i < 2; ++i) {
            Skin* frame = texture->skins[i];
            EXPECT_EQ(find<Skin>(e, std::string(t.name) + ":" + std::to_string(i)), frame);
            // Only the anchored frame is moved. For speechArrow frame 0 keeps a zero direction and
            // its origin at the centre, while frame 1 has it at the middle of the top edge.
            const Vector3 d = int32_t(i) == t.anchorFrame ? anchorDirection(t.anchor) : Vector3();
            EXPECT_FLOAT_EQ(frame->origin.x, frame->centre.x + d.x * frame->width / 2) << t.name << ":" << i;
            EXPECT_FLOAT_EQ(frame->origin.y, frame->centre.y + d.y * frame->height / 2) << t.name << ":" << i;
        }
    }

    for (const ExpectedSound& s : kSounds) {
        auto* sound = find<Sound>(e, s.name);
        ASSERT_NE(sound, nullptr) << s.name;
        EXPECT_EQ(wstringToUtf8(sound->fileName), s.file);
        EXPECT_EQ(sound->flags, s.flags) << s.name;
        EXPECT_EQ(sound->savedMaxPlaybacks, s.playbacks) << s.name;
        EXPECT_DOUBLE_EQ(sound->minInterval, s.minInterval) << s.name;
        EXPECT_FLOAT_EQ(sound->pitchMin, s.pitchMin) << s.name;
        EXPECT_FLOAT_EQ(sound->pitchMax, s.pitchMax) << s.name;
    }

    // The bent hand follows the hand's frames, belongs to the texture and has only its own name.
    auto* hand = find<Texture>(e, "bearHand");
    auto* bend = find<ArcQuad>(e, "bearHand:bend");
    ASSERT_NE(bend, nullptr);
    // The two frames of the picture plus the bend. The bend comes last, so the indices of the
    // ordinary frames do not shift.
    ASSERT_EQ(hand->skins.size(), 3u);
    EXPECT_EQ(hand->skins[2], bend);
    EXPECT_EQ(find<Skin>(e, "bearHand:2"), nullptr);
    EXPECT_TRUE(bend->vertical);
    EXPECT_EQ(bend->segments, 16);
    // Two vertices for each of the 16 segments.
    EXPECT_EQ(bend->vertexBuffer.vertexCount, 32);
    EXPECT_FLOAT_EQ(bend->origin.x, bend->centre.x - bend->width / 2) << "anchored middle left";

    for (const ExpectedFont& f : kFonts) {
        auto* font = find<FontQuad>(e, f.name);
        ASSERT_NE(font, nullptr) << f.name;
        // The raw pointer is taken first because the ->* operator works on it directly. Equality
        // shows that the field and the name lead to one object, not to two fonts built alike.
        EXPECT_EQ(e.fe.global.get()->*(f.member), font) << f.name;
        EXPECT_EQ(font->blankWidth, f.spaceWidth) << f.name;
        EXPECT_EQ(font->spacing, f.symbolSpacing) << f.name;
        EXPECT_EQ(font->fontUppercaseLineRaw, f.capitalTop) << f.name;
        EXPECT_EQ(font->fontLowercaseLineRaw, f.lowercaseTop) << f.name;
        EXPECT_EQ(font->bUseFontCache, f.useCache) << f.name;
        EXPECT_EQ(font->bWhiteCacheBackground, f.clearToWhite) << f.name;
        EXPECT_EQ(font->getSymbol('A')->spacing, f.symbolSpacing) << f.name << ": the glyphs took the spacing";
    }
    // The tiny font starts at code 33: no glyph below it, the space takes the blank's width.
    FontQuad* tiny = e.fe.global->pFontTiny;
    // The tiny page has 223 frames and starts at code 33, so frame 0 is code 33 and frame 222 is
    // code 255. Code 32 has no picture.
    EXPECT_EQ(tiny->getSymbol(32)->pBaseQuad, nullptr);
    EXPECT_EQ(tiny->getSymbol(33)->pBaseQuad, find<Texture>(e, "fontTinyTex1")->skins[0]);
    // The tiny font's symbol spacing is 1, so a space that took it like other glyphs would advance
    // by 4 instead of 3.
    EXPECT_EQ(tiny->advance(*tiny->getSymbol(' ')), 3 + 0) << "blank width, no glyph spacing";
}

// Runs just steps 88 and 89 for each case. Step 88 settles the setting or shows the choice; step
// 89 makes a language current.
TEST_F(LoaderSteps, TheLanguageStepFollowsTheEditionAndTheUsersSetting) {
    struct Case {
        int32_t single;
        int32_t userDefault;
        const char* mask;
        const char* lang;
        int32_t language;      // defaultLanguage after step 88
        int32_t current;       // current language after step 89
        bool choiceShown;
        const char* modeLine;
    };
    // Character i of the mask allows language i. With "11011" language 2 is off and the German
    // locale ends at 0. With "11101" the stored setting 3 stays as it is, but the current language
    // becomes 0. A setting of -2 takes the language from the locale, while -1 and -5 bring up the
    // choice.
    const Case cases[] = {
        {2, -1, "11111", "fr_FR.UTF-8", 2, 2, false, "Loader::loadStuff(): Single language mode (2)."},
        {-1, -2, "11111", "it_IT.UTF-8", 3, 3, false, "Loader::loadStuff(): Multilanguage mode (-2)."},
        {-1, -2, "11011", "de_DE.UTF-8", 0, 0, false, "Loader::loadStuff(): Multilanguage mode (-2)."},
        {-1, -1, "11111", "de_DE.UTF-8", -1, 0, true, "Loader::loadStuff(): Multilanguage mode (-1)."},
        {-1, -5, "11111", "de_DE.UTF-8", -5, 0, true, "Loader::loadStuff(): Multilanguage mode (-5)."},
        {-1, 3, "11101", "it_IT.UTF-8", 3, 0, false, "Loader::loadStuff(): Multilanguage mode (3)."},
    };
    // Step 11, which would load the flags, is skipped here, so the picture for the choice screen
    // is supplied by hand. Once is enough, as all the cases share one engine.
    loadertest::addFlagTexture(e.fe);
    for (const Case& c : cases) {
        // LC_ALL takes precedence over the other locale variables, so the settings of the machine
        // running the test do not decide the case.
        testsupport::ScopedEnv all("LC_ALL", c.lang);
        e.fe.qel().singleLanguage = c.single;
        e.fe.qel().defaultLanguage = c.userDefault;
        e.fe.qel().languageMask = utf8ToWString(c.mask);
        // The test owns this loader, unlike the ones handed over with new. It has to leave the
        // stack at the end of the pass, before the pointer destroys it.
        auto loader = std::make_unique<Loader>();
        e.fe.stack().push(loader.get());
        // loadStuff() performs the step after currentStep, so the next call runs step 88.
        loader->currentStep = 87;
        loader->loadStuff(false);
        EXPECT_EQ(e.fe.qel().defaultLanguage, c.language) << c.lang;
        Context* top = e.fe.stack().getTop();
        EXPECT_EQ(top != loader.get(), c.choiceShown) << c.userDefault;
        // The choice goes away without a pick. The setting therefore stays at -1 or -5, and step
        // 89 has to fall back to language 0.
        if (top != loader.get()) delete top;
        loader->loadStuff(false);
        EXPECT_EQ(e.fe.language.currentLanguage, c.current) << c.userDefault << " " << c.mask;
        e.fe.stack().removeChild(loader.get());
        std::vector<std::string> lines = e.fe.drawing.e.logTexts();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.modeLine), lines.end()) << c.modeLine;
    }
}

// A loader whose steps only take clock time, except those that shape the slices: the settings step, the
// language choice and the hand-over.
class TimedLoader : public Loader {
public:
    // Keeps a reference to the engine's time, so each step moves the clock by which the loader
    // measures its slices. The engine must outlive the loader.
    explicit TimedLoader(double& clock) : now(clock) {}
    void performStep(int32_t n) override {
        // The other steps load nothing, so the slice test needs no data files.
        if (n == 3 || n == 88 || n == 89 || n == 100) Loader::performStep(n);
        // The time is added after the real work, so these four steps cost as much as any other and
        // the step count of a slice stays predictable.
        now += n == longStep ? 1.0 : stepCost;
    }
    double& now;
    // A power of two is exact in binary, so sixteen additions give 0.25 without rounding. With a
    // cost like 0.01 the end of a slice could shift by a step.
    double stepCost = 1.0 / 64;  // sixteen steps fill a slice exactly
    int32_t longStep = 20;
};

// The expected frames are step 1, steps 2 and 3, steps 4 to 19, step 20, then 21 to 36, 37 to 52,
// 53 to 68 and 69 to 84, and finally 85 to 88, where the choice cuts the slice short.
TEST(LoaderSlices, StepsFillQuarterSecondSlicesAndEndEarlyAtTheSettingsStepAndAtAPushedScreen) {
    LoaderEngine e;
    // No language is stored, so step 88 pushes the choice screen.
    e.fe.qel().defaultLanguage = -1;
    loadertest::addFlagTexture(e.fe);
    // The hand-over builds the intro screens, whose pictures these steps do not load.
    e.fe.addStartPictures();
    auto* loader = new TimedLoader(e.now);
    e.pushLoader(loader);
    std::vector<std::pair<int32_t, float>> frames;  // last step and the bar's progress after each frame
    // One call is one frame of the game. It notes where the loader stopped and what the bar shows,
    // and the checks at the end go through the whole record.
    auto frame = [&] {
        loader->tickContents(0, 0);
        frames.emplace_back(loader->currentStep, loader->pProgressBar->progress);
    };
    frame();
    EXPECT_EQ(frames.back(), std::make_pair(1, 0.01f)) << "the first frame draws the bar after step 1 alone";
    frame();
    EXPECT_EQ(frames.back().first, 3) << "the settings step ends its slice";
    frame();
    EXPECT_EQ(frames.back().first, 19) << "sixteen steps of 1/64 s fill a quarter second";
    frame();
    // Step 20 takes a full second, four times the slice. A step is not interrupted; the time is
    // looked at only between steps.
    EXPECT_EQ(frames.back().first, 20) << "a long step runs to its end, then the slice ends";
    while (e.fe.stack().getTop() == loader) frame();
    EXPECT_EQ(loader->currentStep, 88);
    EXPECT_TRUE(loader->bEndSlice);

    // The choice is on top and the loader waits; a pick closes the choice, then one step runs.
    Context* choice = e.fe.stack().getTop();
    // Plays the user's pick by hand. The language is stored before the loader runs again because
    // step 89 reads it.
    e.fe.qel().defaultLanguage = 4;
    e.fe.stack().removeChild(choice);
    delete choice;
    const double before = e.now;
    frame();
    EXPECT_EQ(loader->currentStep, 89);
    // By time alone sixteen steps would fit into this frame. The comparison may be exact because
    // the step cost is a binary fraction.
    EXPECT_EQ(e.now - before, 1.0 / 64) << "exactly one step after the choice";
    EXPECT_EQ(e.fe.language.currentLanguage, 4);
    while (loader->currentStep < 100) frame();
    EXPECT_FLOAT_EQ(loader->pProgressBar->progress, 1.0f);
    EXPECT_TRUE(loader->closeRequested);
    EXPECT_EQ(e.fe.global->firstContextCalls, 1);

    // Every frame performed at least one step.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].first, frames[i - 1].first) << "frame " << i;
    // The bar follows the number of steps done, not the time spent: after step 20 it shows 0.2
    // although that step alone took a second.
    for (const auto& [step, progress] : frames) EXPECT_FLOAT_EQ(progress, float(step) / 100.0f);
}

TEST(LoaderSlices, DelayedLoadingHidesTheBarAndTheScreenIsBlackWithoutPointer) {
    for (bool delayed : {false, true}) {
        LoaderEngine e;
        // Has to be set before the loader is built, since the bar's visibility is checked straight
        // after construction with no step run.
        e.fe.qel().bEnableDelayedLoad = delayed;
        // A local object, never pushed on the stack, so only the constructor's work is tested. It
        // is declared after the engine and is therefore destroyed before it.
        Loader loader;
        EXPECT_EQ(loader.pProgressBar->hidden, delayed);
        EXPECT_EQ(loader.clearColor.value, 0xFF000000u);
        EXPECT_FALSE(loader.showPointer);
        EXPECT_FALSE(loader.escapeCloses);
        EXPECT_TRUE(loader.deleteWhenClosed);
        EXPECT_EQ(loader.pProgressBar->parentObject(), &loader);
    }
}

// Font pages of one code page's folder: the given page numbers of a font, each of 128 glyphs.
void writeFontPages(LoaderEngine& e, const std::string& codePage, const std::string& font,
                    const std::vector<int32_t>& pages, bool table) {
    // A page of 128 glyphs is 64 by 64 pixels: sixteen frames of 4 across and eight rows of 8.
    // addPicture() adds the atlas beside it.
    loadertest::DataFiles files;
    for (int32_t n : pages)
        loadertest::addPicture(files, "gfx/font/" + codePage + "/" + font + "-" + std::to_string(n) + ".tga", 128);
    // The sixteen zero bytes only have to exist; the tests check whether the table is registered,
    // not what it holds.
    if (table) files["gfx/font/" + codePage + "/" + codePage + ".codepointLUT.bin"] = std::vector<uint8_t>(16, 0);
    e.writeFiles(files);
}

TEST(LoaderFonts, PagesStopAtTheFirstGapTablesLoadOncePerCodePageAndAMissingFirstPageFallsBackTo1252) {
    LoaderEngine e;
    // Page 3 is left out on purpose, so that page 4 shows whether the search goes on past a gap.
    writeFontPages(e, "1252", "font-small", {1, 2, 4}, true);
    writeFontPages(e, "1252", "font-medium", {1}, false);
    writeFontPages(e, "1250", "font-medium", {1}, false);
    writeFontPages(e, "1252", "font-tiny", {1}, false);

    const std::vector<std::string> before = e.resourceNames();
    Loader::fontRes(true, u"fontSmallTex", u"", u"font-small", u"1252");
    EXPECT_EQ(e.resourceNames(), before) << "a dry run registers nothing";
    // Loading fonts can switch the current archive. It must be back on the main data file
    // afterwards, even after a dry run, or later steps would read from the wrong one.
    EXPECT_EQ(wstringToUtf8(e.files->currentWad), wstringToUtf8(Global::getDataFilePath()));

    Loader::fontRes(false, u"fontSmallTex", u"", u"font-small", u"");
    EXPECT_NE(find<Texture>(e, "fontSmallTex2"), nullptr);
    EXPECT_EQ(find<Texture>(e, "fontSmallTex4"), nullptr) << "page 3 is missing, so page 4 is never looked at";
    EXPECT_EQ(find<Texture>(e, "fontSmallTex1")->flags, 0xE);
    auto* table = find<MemoryFile>(e, "1252.codepointLUT");
    ASSERT_NE(table, nullptr);
    Loader::fontRes(false, u"fontMediumTex", u"", u"font-medium", u"");
    // The same pointer as before, so the table was neither loaded again nor replaced.
    EXPECT_EQ(find<MemoryFile>(e, "1252.codepointLUT"), table) << "the second font shares the table";

    // A code page whose folder has no first page of the font takes the 1252 pages; one without a table
    // registers none.
    Loader::fontRes(false, u"fontTinyTex", u"", u"font-tiny", u"1250");
    auto* tiny = find<Texture>(e, "fontTinyTex1");
    ASSERT_NE(tiny, nullptr);
    // The texture keeps the name that was asked for; only its file name reveals that the page came
    // from the 1252 folder.
    EXPECT_EQ(wstringToUtf8(tiny->fileName), "gfx/font/1252/font-tiny-1.tga");
    EXPECT_EQ(find<MemoryFile>(e, "1250.codepointLUT"), nullptr);
    EXPECT_EQ(wstringToUtf8(e.files->currentWad), wstringToUtf8(Global::getDataFilePath()));
}

// No font file is written at all, so the fallback to 1252 finds nothing either and the search has
// to end in the error.
TEST(LoaderFonts, AFontWithoutAnyFirstPageIsFatalNamingIt) {
    LoaderEngine e;
    imagetest::ChildOutcome outcome =
        imagetest::runCatchingFatal([] { Loader::fontRes(false, u"fontSmallTex", u"", u"font-small", u"1250"); });
    EXPECT_EQ(outcome.status, 255);
    bool named = false;
    // The whole log is searched because other lines may stand before or after the error.
    for (const std::string& line : e.fe.drawing.e.logTexts())
        named |= line.find("Could not find any 8-bit glyphs for font 'font-small'") != std::string::npos;
    EXPECT_TRUE(named);
}

// The main archive's share of the stand-in files with the picture records that reading from an archive
// takes, written beside the test's data; a picture named in `oneFrame` gets a record of one frame only.
std::string writeMainArchive(LoaderEngine& e, const loadertest::DataFiles& files, const std::string& oneFrame) {
    WadWriter wad(false);
    for (const auto& [name, bytes] : files) {
        wad.addEntry(utf8ToWString(name), bytes.data(), uint32_t(bytes.size()));
        // Only pictures get a record, so atlases and sounds are passed over. The length test comes
        // first because size() - 4 on a shorter name would wrap around and make substr() throw.
        if (name.size() < 4 || name.substr(name.size() - 4) == ".ini" || name.rfind("gfx/", 0) != 0) continue;
        SkinTable table;
        // The sheet is 8 by 8, two frames side by side, and keeps that size even when only one
        // frame is listed. The flags and the font pages have more frames than this, but the steps
        // run from the archive, 12 to 87, do not load them.
        table.width = 2 * loadertest::kFrameWidth;
        table.height = loadertest::kFrameHeight;
        const int32_t frames = name == oneFrame ? 1 : 2;
        for (int32_t i = 0; i < frames; ++i)
            table.skins.push_back({i * loadertest::kFrameWidth, 0, loadertest::kFrameWidth, loadertest::kFrameHeight, 0, 0});
        ByteBuffer record = table.toBytes();
        wad.addEntry(utf8ToWString(name + ".preload"), record.data(), record.size());
    }
    const std::string archive = e.data.file("fixture.dat");
    std::u16string error;
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns a string.
    EXPECT_TRUE(wad.write(utf8ToWString(archive), u"fixture.dat", error)) << wstringToUtf8(error);
    return archive;
}

// The first two cases leave a file out, one sound and one picture. The third keeps the picture but
// shortens its record, so the failure comes when step 17 wants to anchor frame 1.
TEST(LoaderFiles, AMissingOrDamagedFileInTheArchiveEndsLoadingWithTheFatalErrorNamingIt) {
    struct Case {
        const char* missing;   // left out of the archive
        const char* oneFrame;  // its record has one frame
        const char* logged;
    };
    const Case cases[] = {
        {"sfx/bell.ogg", "", "sfx/bell.ogg"},
        {"gfx/bear.tga", "", "gfx/bear.tga"},
        {"", "gfx/gui/game/speechArrow.tga", "The picture 'gfx/gui/game/speechArrow.tga' has no frame 1."},
    };
    for (const Case& c : cases) {
        LoaderEngine e;
        loadertest::DataFiles files = loadertest::loaderDataFiles();
        // The picture's record is made from the names left in the map, so it disappears together
        // with the picture. Erasing a name that is not in the map does nothing.
        files.erase(c.missing);
        const std::string archive = writeMainArchive(e, files, c.oneFrame);
        Loader* loader = e.pushLoader(new Loader());
        imagetest::ChildOutcome outcome = imagetest::runCatchingFatal([&] {
            e.files->bUseWad = true;
            e.files->useWad(utf8ToWString(archive));
            // The pictures and sounds of the main archive, after the steps that switch archives.
            loader->currentStep = 11;
            while (loader->currentStep < 87) loader->loadStuff(false);
        });
        EXPECT_EQ(outcome.status, 255) << c.logged;
        bool named = false;
        for (const std::string& line : e.fe.drawing.e.logTexts()) named |= line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(named) << c.logged << "\n" << outcome.errorText;
        // A sanitizer abort also ends the run with an error status, so the status alone would not
        // tell it from the intended exit.
        EXPECT_EQ(outcome.errorText.find("AddressSanitizer"), std::string::npos) << "a clean fatal exit, not a crash";
    }
}

}  // namespace
