#pragma once
// Every picture the loader and the level builders read: its file, archive, registered name, texture flags,
// the frames the game needs and what its use demands of its size.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace datatest {

enum Archive { kMain, kLanguage };
// What a picture's use demands beyond its flags.
enum Rule {
    kAny,
    kUntiled,  // used as a nine-patch, arc or uv-edited source: within the 256 cap
    kStrip,    // repeated along a path: exactly 256 wide, one frame spanning the width from the top row
};

struct PictureRow {
    const char* file;
    Archive archive;
    const char* name;  // registered name ("" for the level files, which are loaded by the level builders)
    int32_t flags;
    size_t minFrames;
    Rule rule;
    int32_t width = 0;  // exact size where the placement needs it (0: any)
    int32_t height = 0;
};

inline const PictureRow loaderPictures[] = {
    {"gfx/gui/game/progressbar.tga", kMain, "gui-game-progressBar", 2, 2, kAny},
    {"gfx/gui/game/mousepointer.tga", kMain, "mousePointer", 0, 2, kAny},
    {"gfx/system/vantorellogo.tga", kMain, "vantorellogo", 0, 1, kAny},
    {"gfx/system/languageflags.tga", kLanguage, "languageFlags", 0, 15, kAny},
    {"gfx/gui/game/menu.tga", kMain, "menu", 0, 1, kAny},
    {"gfx/gui/game/menuint.tga", kMain, "menuInt", 0, 1, kAny},
    {"gfx/gui/game/menubool.tga", kMain, "menuBool", 0, 1, kAny},
    {"gfx/gui/game/speechbubble.tga", kMain, "speechBubble", 0, 1, kUntiled},
    {"gfx/gui/game/speechbubble-nobear.tga", kMain, "speechBubble-noBear", 0, 1, kAny},
    {"gfx/gui/game/speechArrow.tga", kMain, "speechArrow", 0, 2, kUntiled},
    {"gfx/gui/game/editbox.tga", kMain, "gui-game-editbox", 2, 2, kAny},
    {"gfx/gui/game/button.tga", kMain, "gui-game-button", 2, 2, kAny},
    {"gfx/gui/game/button-speech.tga", kMain, "gui-game-button-speech", 2, 2, kAny},
    {"gfx/gui/game/square.tga", kMain, "gui-game-square", 2, 1, kAny},
    {"gfx/gui/game/hud.tga", kMain, "gui-game-hud", 0, 1, kAny},
    {"gfx/logo.tga", kMain, "logo", 0, 1, kAny},
    {"gfx/intro.jpg", kMain, "intro", 0, 1, kAny, 800},
    {"gfx/intro-bear.tga", kMain, "intro-bear", 0, 1, kAny},
    {"gfx/gui/game/HUDbar.tga", kMain, "HUDbar", 0, 2, kAny, 800, 84},
    {"gfx/gui/game/HUDicons.tga", kMain, "HUDicons", 0, 2, kAny},
    {"gfx/gui/game/HUDprogress.tga", kMain, "HUDprogress", 2, 2, kAny},
    {"gfx/gui/game/dashedline.tga", kMain, "ladder", 2, 1, kStrip},
    {"gfx/car.tga", kMain, "car", 0, 5, kAny},
    {"gfx/placementicons.tga", kMain, "placementIcons", 0, 2, kAny},
    {"gfx/dock.tga", kMain, "dock", 0, 9, kAny},
    {"gfx/cargo.tga", kMain, "cargo", 0, 8, kAny},
    {"gfx/fireball.tga", kMain, "fireball", 0, 1, kAny},
    {"gfx/wildcard.tga", kMain, "wildcard", 0, 1, kAny},
    {"gfx/beam.tga", kMain, "beam", 2, 1, kAny},
    {"gfx/launcher.tga", kMain, "launcher", 0, 3, kAny},
    {"gfx/chain.tga", kMain, "chain", 0, 1, kStrip},
    {"gfx/bowstring.tga", kMain, "bowstring", 0, 2, kAny},
    {"gfx/bonus.tga", kMain, "bonus", 0, 8, kAny},
    {"gfx/flare.tga", kMain, "flare", 0, 1, kAny},
    {"gfx/smoke.tga", kMain, "smoke", 0, 2, kAny},
    {"gfx/circle.tga", kMain, "circle", 0, 1, kAny},
    {"gfx/worldmap.jpg", kMain, "worldMap", 0, 1, kAny, 800, 600},
    {"gfx/worldmapmarkers2.tga", kMain, "worldMapMarkers", 0, 2, kAny},
    {"gfx/bear.tga", kMain, "bear", 0, 3, kAny},
    {"gfx/bearHand.tga", kMain, "bearHand", 0, 1, kUntiled},
    {"gfx/award-star.tga", kMain, "awardStar", 0, 1, kAny},
    {"gfx/award-ribbon.tga", kMain, "awardRibbon", 0, 1, kAny},
    {"gfx/howtoplay.tga", kMain, "howToPlay", 0, 3, kAny},
    {"gfx/star.tga", kMain, "heart", 0, 2, kAny},
    {"gfx/gui/game/hud-touchscreen.tga", kMain, "hud-touchscreen", 0, 1, kAny},
};

// The level scenes (an 800 x 600 JPEG each) and their decoration atlases with the frames each level places:
// levels 0 to 11 in order, then the four twin-track scenes.
struct LevelRow {
    const char* scene;
    size_t decorations;
};
inline const LevelRow levels[] = {{"A1", 1}, {"A8", 1}, {"A12", 1}, {"A5", 1}, {"B3", 4}, {"A13", 1},
                                  {"B4", 4}, {"A2", 3}, {"B2", 4}, {"B1", 2}, {"A14", 3}, {"A7", 3},
                                  {"C1", 2}, {"C2", 2}, {"C3", 2}, {"C4", 2}};

// The loader's pictures, then each level's scene and decoration atlas.
inline const std::vector<PictureRow>& pictures() {
    static const std::vector<PictureRow> rows = [] {
        // The file names the rows point at; reserved up front so that they never move.
        static std::vector<std::string> names;
        names.reserve(2 * std::size(levels));
        std::vector<PictureRow> all(std::begin(loaderPictures), std::end(loaderPictures));
        for (const LevelRow& level : levels) {
            names.push_back(std::string("gfx/scene-") + level.scene + ".jpg");
            all.push_back({names.back().c_str(), kMain, "", 0, 1, kAny, 800, 600});
            names.push_back(std::string("gfx/decoration-") + level.scene + ".tga");
            all.push_back({names.back().c_str(), kMain, "", 0, level.decorations, kAny});
        }
        return all;
    }();
    return rows;
}

inline const char* archiveFile(Archive archive) {
    return archive == kMain ? "Vivadevi.dat" : "Vivadevi.dat.language.v2";
}

// Test output names a row by its file.
inline void PrintTo(const PictureRow& row, std::ostream* out) {
    *out << row.file;
}

}  // namespace datatest
