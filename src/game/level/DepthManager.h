#pragma once
// Draws the level's depth-sorted objects in a painter's order: sorted by descending depth once per tick
// (stable, so equal depths keep their registration order), then drawn in list order.
#include <vector>

#include "engine/foundation/objects/QelBase.h"

class DepthSortedRenderable;

class DepthManager : public QelBase {
public:
    DepthManager() = default;
    // Clears the back-pointer of every listed object, so that objects outliving the manager leave it alone.
    ~DepthManager() override;

    // Appends an object to the list; called by the object's constructor.
    void addDepth(DepthSortedRenderable* object);
    // Takes the first entry equal to the object out of the list, keeping the others' order; fatal when the
    // object is not listed.
    void removeDepth(DepthSortedRenderable* object);
    // Sorts the list by descending depth, swapping neighbours in place until a pass makes no swap.
    void tick(double time, double dt) override;
    // Draws every listed object, in list order.
    void render() override;

    std::vector<DepthSortedRenderable*> depthList;  // not owned
};
