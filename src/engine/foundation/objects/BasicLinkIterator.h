#pragma once
// Walks one child list. The node after the current one is fetched before the current node is yielded,
// so the visited node may be unlinked, moved or marked dead during its visit.
#include <cstdint>

class BasicLink;

class BasicLinkIterator {
public:
    enum Flags : uint32_t {
        BACKWARDS = 1,         // start at the last child and follow prev
        DESTROY_DEAD = 2,      // a dead node is destroyed when the walk steps away from it
        INCLUDE_SUSPENDED = 4  // also yield suspended nodes
    };

    // Stands on the first node the walk yields, or is done at once.
    BasicLinkIterator(BasicLink* list, uint32_t flags);

    BasicLink* current() const { return currentNode; }
    bool isDone() const { return done; }
    // Moves to the next node yielded; dead nodes are never yielded.
    void next();

private:
    bool done = false;
    BasicLink* currentNode = nullptr;
    uint32_t flags;
    BasicLink* list;
    BasicLink* nextNode;
};
