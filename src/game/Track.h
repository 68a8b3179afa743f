#pragma once
// One track of the level: its train sets in entry order and the markers the level screen reads.
#include <cstdint>

#include "engine/foundation/QelBase.h"

class TrainSet;

class Track : public QelBase {
public:
    // The train-set list as the track's only child.
    Track();
    // Records the track in the set and appends the set at the end.
    void addTrainSet(TrainSet* trainSet);
    // How far the first set that still has open slots has come from the start marker to the tunnel, 0..1.
    float getProgress() const;
    // Every train set sprints into the tunnel (the level is lost).
    void stopAll();
    int32_t countTrainSets() const;

    float createLambda = -1.0f;  // where new cars enter the track
    QelBase* trainSets;          // the track's only child, in entry order
    float progress = 0;          // until the train sets drive, the progress is set from outside
};
