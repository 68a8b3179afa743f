#pragma once
// One track of the level: its train sets in entry order and the markers the level screen reads.
#include "engine/foundation/GroupNode.h"

class TrainSet;

class Track : public QelBase {
public:
    Track();
    // Records the track in the train set and appends it to the train sets.
    void addTrainSet(TrainSet* trainSet);
    // How far the first unfinished train set has come from the create marker to the tunnel, 0..1.
    float getProgress() const;

    GroupNode trainSets;       // the train sets, first entered first
    float createLambda = -1.0f;  // where new cars enter the track
    float progress = 0;          // until the train sets drive, the progress is set from outside
};
