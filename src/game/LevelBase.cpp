/*
 * Holds the tracks under trackGroup and answers questions about the whole level by walking them.
 * The list is gathered anew for each query, so results follow changes to the group. A builder
 * fills in the tracks and launch points first, and init then converts the points.
 */
#include "game/LevelBase.h"

#include <algorithm>

#include "engine/foundation/GroupNode.h"
#include "game/Track.h"
#include "game/TrainSet.h"

LevelBase::LevelBase(int32_t mirrorXSign, int32_t mirrorYSign) : mirrorX(mirrorXSign), mirrorY(mirrorYSign) {
    trackGroup = new GroupNode();
    appendChild(trackGroup);
}

void LevelBase::init() {
    // The points are changed in place, so a second call would scale them again: unmirrored, y -150
    // becomes -120, then -96.
    for (Vector3& point : launchPoints) point = {point.x * float(mirrorX), point.y * float(mirrorY) * 0.8f, 0};
}

std::vector<Track*> LevelBase::getTracks() const {
    std::vector<Track*> tracks;
    for (BasicLink* node = trackGroup->firstChild; node; node = node->next)
        if (auto* track = dynamic_cast<Track*>(node)) tracks.push_back(track);
    return tracks;
}

int32_t LevelBase::countTrainSets() const {
    int32_t count = 0;
    for (Track* track : getTracks()) count += track->countTrainSets();
    return count;
}

float LevelBase::getDanger() const {
    // Starting at 0 also means that negative progress counts as no danger.
    float danger = 0;
    for (Track* track : getTracks()) danger = std::max(danger, track->getProgress());
    return danger;
}

// The cast to TrainSet is unchecked, so trainSets may hold nothing but train sets.
void LevelBase::registerSlots() {
    for (Track* track : getTracks())
        for (BasicLink* set = track->trainSets->firstChild; set; set = set->next)
            static_cast<TrainSet*>(set)->registerSlots();
}

void LevelBase::stopAllTracks() {
    for (Track* track : getTracks()) track->stopAll();
}

int32_t LevelBase::countDecorationsBelow(float depth) const {
    // The comparison is strict: a decoration at exactly the given depth is not counted.
    return int32_t(std::count_if(decorationDepths.begin(), decorationDepths.end(), [&](float d) { return d < depth; }));
}

LevelBase* buildLevelDesign(int32_t levelNumber) {
    const int32_t mirror = levelNumber == 12 ? -1 : 1;
    // Numbers 0 to 82 get a level; others return before anything is allocated.
    if (levelNumber < 0 || levelNumber > 82) return nullptr;
    // Until the designs exist every level is one track across the field with one launch point below it.
    auto* level = new LevelBase(mirror, 1);
    auto* track = new Track();
    level->trackGroup->appendChild(track);
    track->path.points = {{-700, 100, 0}, {0, 100, 0}, {700, 100, 0}};
    track->path.tangents = {{233, 0, 0}, {233, 0, 0}, {233, 0, 0}};
    track->createLambda = 260;
    track->tunnelLambda = 1100;
    track->helpLambda = 1100;
    // Runs after the path and the markers are set.
    track->init();
    level->launchPoints.push_back({0, -150, 0});
    return level;
}
