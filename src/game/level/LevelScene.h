#pragma once
// A level built from its design: the scene picture and decoration atlas, the launch points, the decoration
// sprites and the tracks, each track checked and laid out by its own init.
#include <cstdint>

#include "game/level/LevelBase.h"

struct LevelDesign;

class LevelScene : public LevelBase {
public:
    // Builds the design, mirrored left to right when mirrorX is -1. A picture that is not there leaves the
    // level without it (logged); markers that break the track's rules are fatal in the track's init.
    LevelScene(const LevelDesign& design, int32_t mirrorX);
    ~LevelScene() override = default;

private:
    void buildTrack(const struct DesignTrack& design);
};

// The level of a level number, built from its design with its mirror sign; null when the number has no
// design. The caller calls init and appends it.
LevelBase* buildLevelDesign(int32_t levelNumber);
