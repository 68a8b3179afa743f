#pragma once
// A drawable taken out of the object tree's drawing order: the level's depth manager draws it by its depth
// key, the deepest first. It registers with the current level's manager when built and leaves it when
// destroyed.
#include "engine/media/Renderable.h"

class DepthManager;

class DepthSortedRenderable : public Renderable {
public:
    // Registers with the current level's depth manager (none without a level in play).
    DepthSortedRenderable();
    // Leaves the manager while it still exists.
    ~DepthSortedRenderable() override;

    // The tree's drawing passes over it; the depth manager draws it through renderDepthSorted.
    void render() override {}
    // Draws the object as Renderable::render does; subclasses draw themselves here.
    virtual void renderDepthSorted();

    float trackDistance = 0;               // kept by the subclass (a car's middle distance); not used for the order
    float depth = 0;                       // the greater, the farther, the earlier drawn
    DepthManager* depthManager = nullptr;  // not owned; cleared when the manager goes first
};
