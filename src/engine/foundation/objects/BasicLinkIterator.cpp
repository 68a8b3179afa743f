/*
 * Yields the live children of one node in either direction. The constructor takes the first step
 * itself, so current is valid or the walk is done at once. The follower held in advance must stay
 * alive until the next step.
 */
#include "engine/foundation/objects/BasicLinkIterator.h"

#include "engine/foundation/objects/BasicLink.h"

BasicLinkIterator::BasicLinkIterator(BasicLink* walked, uint32_t walkFlags)
    : flags(walkFlags), list(walked), nextNode((walkFlags & BACKWARDS) ? walked->lastChild : walked->firstChild) {
    next();
}

void BasicLinkIterator::next() {
    if (done) return;
    for (;;) {
        // Runs before the end test, so a dead last node is destroyed too; a walk abandoned early
        // leaves its current node alone.
        if ((flags & DESTROY_DEAD) && currentNode && currentNode->dead) {
            currentNode->destroy();
            currentNode = nullptr;
        }
        currentNode = nextNode;
        done = nextNode == nullptr;
        if (done) return;
        // Fetch the follower now: the current node may leave the list during its visit.
        nextNode = (flags & BACKWARDS) ? currentNode->prev : currentNode->next;
        if (currentNode->dead) continue;
        if (currentNode->suspended && !(flags & INCLUDE_SUSPENDED)) continue;
        return;
    }
}
