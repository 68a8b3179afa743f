/*
 * Keeps objects in the order they are drawn. The tick sorts the list in place and render only
 * walks it, so an object added since the last tick is drawn at the end, whatever its depth.
 */
#include "game/level/DepthManager.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/core/ErrorManager.h"
#include "game/level/DepthSortedRenderable.h"

DepthManager::~DepthManager() {
    // Otherwise an object destroyed later would call removeDepth on a manager that is gone.
    for (DepthSortedRenderable* object : depthList) object->depthManager = nullptr;
}

void DepthManager::addDepth(DepthSortedRenderable* object) {
    depthList.push_back(object);
}

void DepthManager::removeDepth(DepthSortedRenderable* object) {
    auto found = std::find(depthList.begin(), depthList.end(), object);
    if (found == depthList.end())
        QEL_FATAL("DepthManager::removeDepth", u"Request to remove depth not present in list.");
    depthList.erase(found);
}

void DepthManager::tick(double, double) {
    const size_t n = depthList.size();
    if (n < 2) return;
    // Only strictly deeper neighbours move forward, which keeps equal depths in their order; a list in
    // order costs one pass.
    bool swapped = true;
    // Depths 1, 5, 3 become 5, 3, 1 in the first pass; the second makes no swap and ends the loop.
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (depthList[i + 1]->depth > depthList[i]->depth) {
                std::swap(depthList[i], depthList[i + 1]);
                swapped = true;
            }
        }
    }
}

void DepthManager::render() {
    for (DepthSortedRenderable* object : depthList) object->renderDepthSorted();
}
