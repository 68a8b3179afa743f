#pragma once
// One railway of a level: its path, the marker distances that steer everything on it, the stretches where
// it runs out of sight, and the train sets travelling on it from the start marker towards the tunnel.
// Distances are arc lengths along the path, growing towards the tunnel.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/foundation/objects/QelBase.h"
#include "game/track/Ladder.h"
#include "game/track/SplinePath.h"
#include "game/track/TrackSpacingTable.h"

class Packet;
class TrainSet;

class Track : public QelBase {
public:
    // Every marker unset (-1); the train-set list as the track's only child.
    Track();
    ~Track() override;

    // Called once by the level builder after the given markers, the hidden sections and the control points
    // are in: checks the markers (fatal assertions), derives the others and builds the path and its strip.
    virtual void init();
    // The saved-game form: the number of train sets, then each set's form; reading creates the sets (at most
    // 64; more, or a damaged set, stops the read with the packet's error flag).
    virtual void serialize(Packet& packet);

    // The spacing tables on the first tick, a new train set when wanted, the sets' ticks, then coupling.
    void tick(double time, double dt) override;
    // Debug drawing only: the strip, the path and the marker labels.
    void render() override;

    // The chord table for the spacing, created and computed when missing; never null.
    TrackSpacingTable* getSpacingTable(float spacing);
    // True beyond the tunnel and inside a hidden section (start inclusive, end exclusive).
    bool isHidden(float distance) const;
    // Records the track in the set and appends the set at the end.
    void addTrainSet(TrainSet* trainSet);
    // How far the first set that still has open slots has come from the start marker to the tunnel, 0..1.
    float getProgress() const;
    // A set whose front has run into the rear of the set ahead becomes part of it.
    void coupleTrainSets();
    // Every train set sprints into the tunnel (the level is lost).
    void stopAll();
    TrainSet* firstTrainSet() const;
    TrainSet* lastTrainSet() const;
    int32_t countTrainSets() const;

    float createLambda = -1.0f;
    float destroyLambda = -1.0f;
    float sprintLambda = -1.0f;
    float refillLambda = -1.0f;
    float tunnelLambda = -1.0f;
    float dangerLambda = -1.0f;
    float helpLambda = -1.0f;
    float resistanceLambda = -1.0f;
    SplinePath path;
    QelBase hiddenSections;          // HiddenSection objects, not a child
    std::unique_ptr<Ladder> ladder;  // made by init
    QelBase* trainSets;              // the track's only child, in entry order
    std::map<float, std::unique_ptr<TrackSpacingTable>> spacingTables;
    float probeDistance = 1000.0f;

private:
    void measureCars();
    void renderLabels();
};
