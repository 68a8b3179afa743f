#pragma once
// The level designs as data: for each scene the pictures, the launch points, the decoration sprites and
// the tracks with their markers, hidden sections and control points, all in the design's grid units; and
// the table that gives every level number its design and mirror sign. Plain data, no engine needed, so
// that the tools that paint the scenes compute the same tracks as the game.
#include <cstdint>
#include <vector>

struct DesignPoint {
    float x, y, depth;  // the control point
    float hx, hy;       // the tip of its tangent
};

struct DesignTrack {
    float createLambda;
    float tunnelLambda;
    float helpLambda;
    std::vector<std::pair<float, float>> hiddenSections;  // start and end distances
    std::vector<DesignPoint> points;
};

struct LevelDesign {
    const char16_t* scenePicture;
    const char16_t* decorationAtlas;
    std::vector<std::pair<float, float>> launchPoints;  // grid positions
    std::vector<float> decorationDepths;                // for the atlas's frames 0, 1, ...
    std::vector<DesignTrack> tracks;

    // The number of designs, and a design by its index (0 to count - 1; asserted).
    static int32_t count();
    static const LevelDesign& get(int32_t index);
};

struct LevelDesignEntry {
    int32_t design;   // index into the designs
    int32_t mirrorX;  // +1, or -1 for the design mirrored left to right
};

// The number of levels with a design (levels 0 to count - 1).
int32_t levelDesignCount();
// The design and mirror sign of a level; levelNumber must be below levelDesignCount() (asserted).
const LevelDesignEntry& levelDesignEntry(int32_t levelNumber);
// A fingerprint of the level's layout (its design's markers, hidden sections and control points, and the
// mirror sign), kept in a saved game so that a level laid out anew refuses a game saved on the old layout;
// 0 for a level without a design.
uint32_t levelLayoutStamp(int32_t levelNumber);
