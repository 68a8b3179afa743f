#pragma once
// For one straight-line spacing D along a track's path: for every path sample, the track distance of the
// point behind it whose straight-line distance from it is D. Cars are laid out with it so that they keep
// their length and stay coupled in curves, without a search while the trains move.
#include <vector>

#include "engine/foundation/objects/QelBase.h"

class SplinePath;

class TrackSpacingTable : public QelBase {
public:
    // An empty table for the path (not owned) and the spacing.
    TrackSpacingTable(const SplinePath* path, float distance);
    ~TrackSpacingTable() override = default;

    // Fills the table once, walking back from each sample to the first that lies more than D away and
    // interpolating between it and the one before; 0 where the path before a sample is shorter than D.
    virtual void compute();
    // The track distance D behind the distance s, interpolated between the entries of the samples around s.
    float lookup(float s) const;

    const SplinePath* path;
    float distance;
    std::vector<float> table;
};
