#pragma once
// A stretch of a track where it runs out of sight (behind a hill, under a bridge): from start (inclusive) to
// end (exclusive), both track distances. The level builders list them under their track.
#include "engine/foundation/objects/QelBase.h"

class HiddenSection : public QelBase {
public:
    HiddenSection(float startDistance, float endDistance) : start(startDistance), end(endDistance) {}
    ~HiddenSection() override = default;

    float start;
    float end;
};
