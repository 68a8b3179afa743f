#include "game/level/LevelDesign.h"

#include <cstring>
#include <iterator>

#include "engine/foundation/core/ErrorManager.h"

namespace {

// Designs 0 to 11 are the scenes of levels 0 to 11. Designs 12 to 15 are the twin-track scenes: two
// tracks on one picture, each with its own markers and tunnel portal, laid so that neither comes near a
// launch point and both lie within reach of every one.
// clang-format off
const LevelDesign kDesigns[] = {
    // level 0
    {u"gfx/scene-A1.jpg", u"gfx/decoration-A1.tga", {{31, -22}}, {-10},
     {{315, 1934, 1934, {},
       {{-105, 100, 5, -87, -28},
        {60, -75, 5, 121, -53},
        {65, 30, 5, 27, 39},
        {-28, 32, 5, -57, 45}}}}},
    // level 1
    {u"gfx/scene-A8.jpg", u"gfx/decoration-A8.tga", {{-19, -19}}, {-15},
     {{260, 2753, 2753, {},
       {{-116.4f, -101.8f, 5, -115, -28},
        {-89.4f, 53.8f, 5, -57, 86},
        {103.3f, 62.8f, 5, 135, 27},
        {58.6f, -0.9f, 5, 6, 47},
        {-49, 57, 5, -95, 41},
        {-89.1f, -40.2f, 5, -75, -76},
        {-59.3f, -110.9f, 5, -53, -126}}}}},
    // level 2
    {u"gfx/scene-A12.jpg", u"gfx/decoration-A12.tga", {{45, -75}}, {-15},
     {{440, 3215, 3215, {},
       {{-169.1f, 108.8f, 20, -160, 100},
        {-110, 50, 20, -71, 10},
        {120, 60, 15, 130, -19},
        {-120, -20, 10, -110, -100},
        {70.3f, -10.1f, 10, 122, -27},
        {110, -80, 5, 110, -97}}}}},
    // level 3
    {u"gfx/scene-A5.jpg", u"gfx/decoration-A5.tga", {{0, 0}}, {-15},
     {{260, 3928, 3928, {},
       {{-115, -100, 35, -115, -32},
        {-115, 0, 35, -115, 110},
        {115, 0, 30, 115, -110},
        {-90, 0, 25, -90, 80},
        {90, 0, 20, 90, -80},
        {-60, 0, 5, -60, 50}}}}},
    // level 4
    {u"gfx/scene-B3.jpg", u"gfx/decoration-B3.tga", {{0, 34}}, {-15, -15, -11, -15},
     {{260, 1514, 1514, {{1060, 1100}},
       {{-141.5f, 79, 25, -77, 40},
        {-51.2f, -70.6f, 15, -4, -73},
        {34.6f, -36.3f, 5, 77, -36},
        {73.6f, 43.2f, 5, 56, 72}}}}},
    // level 5
    {u"gfx/scene-A13.jpg", u"gfx/decoration-A13.tga", {{0, 13}}, {-15},
     {{255, 2225, 2100, {},
       {{-20, 100.3f, 20, -20, 31},
        {-110.1f, -39.7f, 15, -81, -109},
        {0.7f, -38.7f, 10, 38, -39},
        {109.8f, -39.6f, 10, 140, 30},
        {19.9f, 74.5f, 5, 20, 116}}}}},
    // level 6
    {u"gfx/scene-B4.jpg", u"gfx/decoration-B4.tga", {{0, 0}}, {-15, -15, -15, -15},
     {{260, 1900, 1900, {{325, 375}},
       {{-135, 55, 5, -71, 55},
        {60.5f, 55, 25, 130, 55},
        {59.4f, -70, 25, -10, -70},
        {-70, -70, 5, -80, -70}}}}},
    // level 7
    {u"gfx/scene-A2.jpg", u"gfx/decoration-A2.tga", {{14, -10}}, {-10, -15, -15},
     {{260, 4439, 4439, {{2678, 2795}, {3665, 3808}},
       {{-107.5f, -100, 25, -123, -30},
        {-78.9f, 61.4f, 25, -33, 97},
        {66.9f, 45.5f, 25, 98, 19},
        {58.3f, -64.6f, 25, 24, -87},
        {-77, -50.7f, 25, -108, -13},
        {-36.4f, 68.1f, 5, 4, 90},
        {88.1f, 59, 5, 128, 26},
        {95.8f, -61.6f, 5, 64, -90},
        {-51.7f, -37, 5, -74, 10},
        {0, 49.7f, 5, 38, 49.7f}}}}},
    // level 8
    {u"gfx/scene-B2.jpg", u"gfx/decoration-B2.tga", {{-35, 0}, {106, 0}}, {-15, -35, -15, -15},
     {{260, 1635, 1635, {{1205, 1270}},
       {{-141, 79, 25, -100, 40},
        {-29, -79, 15, 30, -80},
        {90, 70, 5, 150, 70}}}}},
    // level 9
    {u"gfx/scene-B1.jpg", u"gfx/decoration-B1.tga", {{0, 0}}, {-15, -15},
     {{260, 2341, 2341, {},
       {{115, 100, 25, 115, 50},
        {115, -30, 25, 115, -60},
        {65, -80, 25, 30, -80},
        {-40, -80, 25, -65, -80},
        {-90, -30, 25, -90, -10},
        {-90, 5, 25, -90, 30},
        {-40, 55, 25, -15, 55},
        {15, 55, 15, 40, 55},
        {65, 5, 5, 65, -20}}}}},
    // level 10
    {u"gfx/scene-A14.jpg", u"gfx/decoration-A14.tga", {{100, 0}}, {-15, -15, -15},
     {{255, 3045, 3045, {{390, 431}, {2638, 2681}},
       {{-130.4f, 70.7f, 5, -62, 70},
        {-80.4f, -70, 5, -150, -70},
        {-40.1f, 71, 25, 30, 70},
        {0.6f, -70.5f, 5, -70, -70},
        {39.9f, 70.3f, 5, 100, 70},
        {114, 71.2f, 5, 118, 71}}}}},
    // level 11
    {u"gfx/scene-A7.jpg", u"gfx/decoration-A7.tga", {{-19, -19}}, {-15, -15, -19},
     {{350, 3455, 3455, {{2422, 2488}, {2982, 3046}},
       {{-144.7f, -19.6f, 25, -76, 78},
        {103.7f, 45.9f, 25, 132, 13},
        {85.6f, -65.5f, 25, 55, -98},
        {-89.5f, -55.9f, 25, -117, -27},
        {-88.9f, 56.5f, 10, -60, 86},
        {35.9f, 65.3f, 5, 66, 35},
        {23.4f, -56.6f, 5, 23.4f, -93}}}}},
    // twin 1: two long hairpins, the upper one from the left, the lower one from the right
    {u"gfx/scene-C1.jpg", u"gfx/decoration-C1.tga", {{0, 0}}, {-15, -15},
     {{60, 1830, 1830, {},
       {{-140, 75, 5, -115, 75},
        {-20, 78, 5, 10, 78},
        {60, 78, 5, 90, 78},
        {110, 50, 5, 112, 30},
        {75, 25, 5, 50, 25},
        {-60, 25, 5, -85, 25},
        {-110, 25, 5, -135, 25}}},
      {60, 1830, 1830, {},
       {{140, -75, 5, 115, -75},
        {20, -78, 5, -10, -78},
        {-60, -78, 5, -90, -78},
        {-110, -50, 5, -112, -30},
        {-75, -25, 5, -50, -25},
        {60, -25, 5, 85, -25},
        {110, -25, 5, 135, -25}}}}},
    // twin 2: an S down the left half into a hill below the launch pad, and the same S turned about the
    // centre up the right half
    {u"gfx/scene-C2.jpg", u"gfx/decoration-C2.tga", {{0, 0}}, {-15, -15},
     {{60, 1720, 1720, {},
       {{-100, 105, 5, -100, 80},
        {-105, 10, 5, -105, -20},
        {-80, -65, 5, -55, -75},
        {-52, -30, 5, -51, -5},
        {-52, 45, 5, -52, 60},
        {-35, 70, 5, -25, 72},
        {-20, 40, 5, -20, 20},
        {-20, -45, 5, -20, -70}}},
      {60, 1720, 1720, {},
       {{100, -105, 5, 100, -80},
        {105, -10, 5, 105, 20},
        {80, 65, 5, 55, 75},
        {52, 30, 5, 51, 5},
        {52, -45, 5, 52, -60},
        {35, -70, 5, 25, -72},
        {20, -40, 5, 20, -20},
        {20, 45, 5, 20, 70}}}}},
    // twin 3: a wide arch round the edge of the picture and a double hairpin in the middle
    {u"gfx/scene-C3.jpg", u"gfx/decoration-C3.tga", {{-70, -45}, {70, -45}}, {-15, -15},
     {{60, 1875, 1875, {},
       {{-115, -105, 5, -115, -80},
        {-110, 40, 5, -105, 70},
        {-50, 78, 5, -20, 80},
        {50, 78, 5, 80, 76},
        {110, 40, 5, 115, 10},
        {112, -55, 5, 112, -80},
        {112, -110, 5, 112, -135}}},
      {60, 1830, 1830, {},
       {{-48, -105, 5, -48, -80},
        {-48, 15, 5, -48, 30},
        {-32, 36, 5, -20, 36},
        {-16, 15, 5, -16, 0},
        {-16, -42, 5, -16, -55},
        {0, -62, 5, 12, -62},
        {16, -42, 5, 16, -30},
        {16, 15, 5, 16, 30},
        {32, 36, 5, 44, 36},
        {48, 15, 5, 48, 0},
        {48, -110, 5, 48, -135}}}}},
    // twin 4: two hooks turned into each other, one from the top, one from the bottom
    {u"gfx/scene-C4.jpg", u"gfx/decoration-C4.tga", {{-108, 50}, {108, -50}}, {-15, -15},
     {{60, 1350, 1350, {},
       {{95, 105, 5, 95, 80},
        {95, 45, 5, 95, 30},
        {70, 21, 5, 50, 21},
        {-45, 21, 5, -65, 21},
        {-70, 45, 5, -70, 60},
        {-45, 70, 5, -25, 70},
        {20, 70, 5, 40, 70}}},
      {60, 1350, 1350, {},
       {{-95, -105, 5, -95, -80},
        {-95, -45, 5, -95, -30},
        {-70, -21, 5, -50, -21},
        {45, -21, 5, 65, -21},
        {70, -45, 5, 70, -60},
        {45, -70, 5, 25, -70},
        {-20, -70, 5, -40, -70}}}}},
};

// Every level's design and mirror sign, one line per world (the worlds hold 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8
// and 1 levels). Levels 0 to 11 are the designs of the same number and level 12 is level 2 mirrored. From level 13 on
// the one-track designs come back in rounds of twelve, mirrored and plain in turn: each round runs from the scene a
// train takes longest to cross down to the quickest and back up (A2 and A5, the longest, at its ends; B2 and B3, the
// quickest, in its middle), so that neighbouring levels leave the player a like time while the level number raises the
// pace. A14 gets hard at a fast pace and stays out of the rounds from level 50 on, A12 from level 70 on (at the last
// level's pace a person loses it about a third of the time); the last level goes on with the round, B4 after B3. The
// twin-track designs, introduced by the tip of level 21, come every third level up to level 36, C4 (the shortest
// tracks) first while the pace is slow: two tracks whose trains each run at a one-track level's pace ask for about
// twice the throws a second, more than a player keeps up with once the pace is high.
// Scene names by design: 0 A1, 1 A8, 2 A12, 3 A5, 4 B3, 5 A13, 6 B4, 7 A2, 8 B2, 9 B1, 10 A14, 11 A7,
// twins 12 C1, 13 C2, 14 C3, 15 C4.
const LevelDesignEntry kLevels[] = {
    {0, 1},    {1, 1},    {2, 1},    {3, 1},                                            // 0-3
    {4, 1},    {5, 1},    {6, 1},    {7, 1},                                            // 4-7
    {8, 1},    {9, 1},    {10, 1},   {11, 1},                                           // 8-11
    {2, -1},   {7, -1},   {11, -1},  {1, -1},   {9, -1},                                // 12-16
    {0, -1},   {8, -1},   {4, -1},   {6, -1},   {15, 1},                                // 17-21
    {5, -1},   {2, -1},   {12, 1},   {10, -1},  {3, -1},                                // 22-26
    {13, 1},   {7, 1},    {11, 1},   {14, 1},   {1, 1},    {9, 1},                      // 27-32
    {13, -1},  {0, 1},    {8, 1},    {14, -1},  {4, 1},    {6, 1},                      // 33-38
    {5, 1},    {2, 1},    {10, 1},   {3, 1},    {7, -1},   {11, -1},                    // 39-44
    {1, -1},   {9, -1},   {0, -1},   {8, -1},   {4, -1},   {6, -1},   {5, -1},          // 45-51
    {2, -1},   {3, -1},   {7, 1},    {11, 1},   {1, 1},    {9, 1},    {0, 1},           // 52-58
    {8, 1},    {4, 1},    {6, 1},    {5, 1},    {2, 1},    {3, 1},    {7, -1},          // 59-65
    {11, -1},  {1, -1},   {9, -1},   {0, -1},   {8, -1},   {4, -1},   {6, -1},   {5, -1},  // 66-73
    {3, -1},   {7, 1},    {11, 1},   {1, 1},    {9, 1},    {0, 1},    {8, 1},    {4, 1},  // 74-81
    {6, 1},                                                                             // 82
};
// clang-format on

}  // namespace

int32_t LevelDesign::count() {
    return int32_t(std::size(kDesigns));
}

const LevelDesign& LevelDesign::get(int32_t index) {
    QEL_ASSERT("LevelDesign::get", index >= 0 && index < count());
    return kDesigns[index];
}

int32_t levelDesignCount() {
    return int32_t(std::size(kLevels));
}

const LevelDesignEntry& levelDesignEntry(int32_t levelNumber) {
    QEL_ASSERT("levelDesignEntry", levelNumber >= 0 && levelNumber < levelDesignCount());
    return kLevels[levelNumber];
}

namespace {

// FNV-1a over 32-bit words: a fingerprint, not security.
struct Fingerprint {
    uint32_t value = 2166136261u;
    void add(uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) value = (value ^ ((word >> shift) & 0xFFu)) * 16777619u;
    }
    void add(float number) {
        uint32_t word = 0;
        std::memcpy(&word, &number, sizeof word);
        add(word);
    }
};

}  // namespace

uint32_t levelLayoutStamp(int32_t levelNumber) {
    if (levelNumber < 0 || levelNumber >= levelDesignCount()) return 0;
    const LevelDesignEntry& entry = kLevels[levelNumber];
    Fingerprint print;
    print.add(uint32_t(entry.mirrorX));
    for (const DesignTrack& track : kDesigns[entry.design].tracks) {
        for (float marker : {track.createLambda, track.tunnelLambda, track.helpLambda}) print.add(marker);
        for (const auto& [start, end] : track.hiddenSections) {
            print.add(start);
            print.add(end);
        }
        for (const DesignPoint& p : track.points)
            for (float value : {p.x, p.y, p.depth, p.hx, p.hy}) print.add(value);
        print.add(uint32_t(track.points.size()));
    }
    return print.value;
}
