#pragma once
// Everything static of the level in play: the scene picture, the tracks, the launch points with their
// markers and the decoration sprites that overlap the trains. A level builder makes it and fills it; the
// level screen calls init once and appends it to its level group, and the level screen, the HUD and the
// launcher read it through the queries here.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class Skin;
class Texture;
class Track;

class LevelBase : public QelBase {
public:
    // Virtual units per design grid unit.
    static constexpr float kGridToUnits = 3.125f;

    // Negative signs mirror the design horizontally or vertically. Creates the background, track and
    // marker layers (children, in that order) and the decoration layer (owned, not a child).
    LevelBase(int32_t mirrorX, int32_t mirrorY);
    // The decoration sprites leave the depth manager first, then the pictures go.
    ~LevelBase() override;

    // Called once by the level screen after the builder has returned: the scene picture, and the launch
    // points turned into world positions with their markers (and shadows in high detail).
    virtual void init();

    // Fills the track's control points and tangents from the builder's design points and handle points
    // (grid units, count of each, at least one), adding the lead-in and lead-out; the two arrays are
    // overwritten. The track's own init follows.
    void setTrackPoints(Track* track, int32_t count, Vector3* points, Vector3* handles);
    // The same conversion without a level: design points and handles in, the track's control points and
    // tangents out (appended), for a level of the mirror signs. Needs no engine.
    static void convertTrackPoints(int32_t mirrorX, int32_t mirrorY, int32_t count, const Vector3* points,
                                   const Vector3* handles, std::vector<Vector3>& controlPoints,
                                   std::vector<Vector3>& tangents);
    // A decoration sprite: a frame of the decoration atlas (null when the atlas is missing: nothing is
    // drawn) placed like the scene picture and drawn by the depth manager at the depth.
    void addDecoration(Skin* skin, float depth);

    // The train sets on all tracks.
    int32_t countTrainSets() const;
    // The largest track progress, 0 with no track.
    float getDanger() const;
    // Hands every slot of every car on the tracks to the level screen's cargo statistics.
    void registerSlots();
    // Sends every train set on every track that is not already stopping to its stop state.
    void stopAllTracks();
    // The decoration sprites whose depth lies below the given one.
    int32_t countDecorationsBelow(float depth) const;
    // The tracks, in list order.
    std::vector<Track*> getTracks() const;
    // Visits the tracks in list order without building a list: the per-frame queries use it.
    template <typename Visit>
    void forEachTrack(Visit visit) const;

    QelBase* backgroundLayer = nullptr;  // child: the scene picture
    QelBase* trackGroup = nullptr;       // child: the tracks
    QelBase* markerLayer = nullptr;      // child: launch-point markers and their shadows
    float scale = 1.0f;
    float markerAngle = -0.78539816f;   // -pi/4
    Vector3 shadowDirection;            // the scene's light on the ground
    std::vector<Vector3> launchPoints;  // grid positions x 3.125 from the builder; world positions after init
    Vector3 flipRotation;               // pitch, yaw, roll of the pictures
    int32_t mirrorX = 1;
    int32_t mirrorY = 1;
    std::unique_ptr<Texture> sceneTexture;       // null while the picture is missing
    std::unique_ptr<Texture> decorationTexture;  // null while the atlas is missing
    std::unique_ptr<QelBase> decorationLayer;    // the decoration sprites; neither ticked nor drawn by the tree

private:
    // The plane of the pictures: W/2 from the camera whatever the scale.
    float pictureDepth() const;
    // The child as a track, or null.
    static Track* asTrack(BasicLink* node);
};

template <typename Visit>
void LevelBase::forEachTrack(Visit visit) const {
    for (BasicLink* node = trackGroup->firstChild; node; node = node->next)
        if (Track* track = asTrack(node)) visit(track);
}
