#include "game/Track.h"

#include "game/TrainSet.h"

Track::Track() {
    appendChild(&trainSets);
}

void Track::addTrainSet(TrainSet* trainSet) {
    trainSet->track = this;
    trainSets.appendChild(trainSet);
}

float Track::getProgress() const {
    return trainSets.firstChild ? progress : 0.0f;
}
