/*
 * Objects register with the current level's depth manager on construction and remember it for
 * removal, so it must outlive them. Without a level nothing is registered.
 */
#include "game/DepthSortedRenderable.h"

#include "game/DepthManager.h"
#include "game/PlayLevel.h"

DepthSortedRenderable::DepthSortedRenderable() {
    PlayLevel* level = PlayLevel::getCurrent();
    depthManager = level ? level->getDepthManager() : nullptr;
    if (depthManager) depthManager->addDepth(this);
}

DepthSortedRenderable::~DepthSortedRenderable() {
    if (depthManager) depthManager->removeDepth(this);
}

void DepthSortedRenderable::renderDepthSorted() {
    Renderable::render();
}
