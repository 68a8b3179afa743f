#pragma once
// The children of a list node that are not marked dead, cast to the type the list holds: the game objects'
// lists (train sets, trains, cars, slots) keep a dead child until the next traversal deletes it.
#include <cstdint>

#include "engine/foundation/objects/BasicLink.h"

template <typename T>
class LiveChildren {
public:
    // The first or last live child; null when there is none.
    static T* first(const BasicLink& list) { return forward(list.firstChild); }
    static T* last(const BasicLink& list) { return backward(list.lastChild); }
    // The live sibling after or before the node; null at the end.
    static T* after(const BasicLink& node) { return forward(node.next); }
    static T* before(const BasicLink& node) { return backward(node.prev); }
    // The number of live children.
    static int32_t count(const BasicLink& list) {
        int32_t n = 0;
        for (T* child = first(list); child; child = after(*child)) ++n;
        return n;
    }

private:
    static T* forward(BasicLink* node) {
        for (; node; node = node->next)
            if (!node->dead) return static_cast<T*>(node);
        return nullptr;
    }
    static T* backward(BasicLink* node) {
        for (; node; node = node->prev)
            if (!node->dead) return static_cast<T*>(node);
        return nullptr;
    }
};
