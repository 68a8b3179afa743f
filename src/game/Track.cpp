/*
 * The sets hang in a child group, so that group's links are the ordered list the methods here
 * walk.
 */
#include "game/Track.h"

#include "engine/foundation/GroupNode.h"
#include "game/TrainSet.h"

Track::Track() : trainSets(new GroupNode()) {
    appendChild(trainSets);
}

void Track::addTrainSet(TrainSet* trainSet) {
    trainSet->track = this;
    trainSets->appendChild(trainSet);
}

float Track::getProgress() const {
    return trainSets->firstChild ? progress : 0.0f;
}

void Track::stopAll() {
    for (BasicLink* node = trainSets->firstChild; node; node = node->next) {
        auto* trainSet = static_cast<TrainSet*>(node);
        // A set already lost is skipped, so a second call does not send it into that state again.
        if (trainSet->stateGoto != TrainSet::kLost) trainSet->gotoState(TrainSet::kLost, 0);
    }
}

int32_t Track::countTrainSets() const {
    return trainSets->countChildren();
}
