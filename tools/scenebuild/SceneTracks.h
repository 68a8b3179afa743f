#pragma once
// The tracks of a level design as the game lays them out, in scene-picture pixels (x right, y down, 800 x
// 600): the game's own point conversion and path code in single precision, unmirrored (the game flips the
// pictures of a mirrored level itself).
#include <utility>
#include <vector>

struct DesignTrack;
struct LevelDesign;

namespace scenebuild {

struct TrackPoint {
    float distance;  // along the path
    float x, y;      // picture pixels
    float depth;     // design depth (5 = ground)
};

struct SceneTrack {
    const DesignTrack* design = nullptr;
    std::vector<TrackPoint> samples;  // the path's own samples, 8 units apart
    float length = 0;

    // The point at a distance, between the samples as the game interpolates it.
    TrackPoint at(float distance) const;
    // The polyline from one distance to another (clamped to the path), its ends interpolated.
    std::vector<TrackPoint> piece(float from, float to) const;
    // True inside one of the track's hidden sections.
    bool hidden(float distance) const;
};

class SceneTracks {
public:
    explicit SceneTracks(const LevelDesign& design);

    // True when the pixel lies on the picture.
    static bool onPicture(float x, float y) { return x >= 0 && x < 800 && y >= 0 && y < 600; }
    // The smallest pixel distance from (x, y) to the track polylines between distance 0 and each track's
    // tunnel marker plus `beyond`.
    float distanceToTracks(float x, float y, float beyond) const;

    std::vector<SceneTrack> tracks;
    std::vector<std::pair<float, float>> launchPads;  // picture pixels
};

}  // namespace scenebuild
