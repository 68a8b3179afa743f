/*
 * Ties registration to the object's lifetime: the manager joined is remembered, so the destructor
 * leaves that one even if another level has become current.
 */
#include "game/level/DepthSortedRenderable.h"

#include "game/level/DepthManager.h"
#include "game/level/PlayLevel.h"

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
