#pragma once
// The static part of the level in play: the tracks and the launch points. A level builder makes it, the
// level screen calls init once and appends it to its level group, and the level screen, the HUD and the
// launcher read it through the queries here.
#include <cstdint>
#include <vector>

#include "engine/foundation/QelBase.h"
#include "engine/foundation/VectorMath.h"

class Track;

class LevelBase : public QelBase {
public:
    // Negative signs mirror the design horizontally or vertically. Creates the track group.
    LevelBase(int32_t mirrorX, int32_t mirrorY);

    // Called once by the level screen after the builder has returned: launch points to world positions.
    virtual void init();

    // The train sets on all tracks.
    int32_t countTrainSets() const;
    // The largest track progress, 0 with no track.
    float getDanger() const;
    // Hands every slot of every car on the tracks to the level screen's cargo statistics.
    void registerSlots();
    // Sends every train set on every track to its stop state.
    void stopAllTracks();
    // The decoration sprites whose depth lies below the given one.
    int32_t countDecorationsBelow(float depth) const;
    // The tracks, in list order.
    std::vector<Track*> getTracks() const;

    int32_t mirrorX = 1;
    int32_t mirrorY = 1;
    QelBase* trackGroup = nullptr;     // owned child: the tracks
    std::vector<Vector3> launchPoints;  // world positions after init
    std::vector<float> decorationDepths;
    float scale = 1.0f;
    Vector3 shadowDirection{0.7071f, -0.7071f, 0};  // the scene's light on the ground
};

// The level design for a level number: a new level object, or null when the level has no design.
// Level 12 is level 2's design mirrored.
LevelBase* buildLevelDesign(int32_t levelNumber);
