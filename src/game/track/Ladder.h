#pragma once
// A textured strip laid along a path like railway sleepers: the texture "ladder" repeated along the curve
// and its first frame's rows stretched across it. The strip's vertices are level coordinates (the ladder's
// own transform stays the identity) in the vertex buffer of its own quad skin.
#include "engine/media/Renderable.h"

class SplinePath;
class Texture;

class Ladder : public Renderable {
public:
    // Makes the owned quad skin with the texture "ladder" (fatal when it is missing), sized by the texture.
    Ladder();
    ~Ladder() override = default;

    // Rewrites the strip from the start of the path up to the distance: a pair of vertices every 12 units,
    // the last pair or pairs at the distance, and uploads it.
    void build(const SplinePath& path, float length);

private:
    Texture* texture = nullptr;
};
