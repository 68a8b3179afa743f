/*
 * Keeps an intrusive doubly linked child list in which firstChild and lastChild are either both
 * null or both set. Insertion overwrites the node's links without unlinking it first, so a node
 * already in a list must go through removeChild before it is placed elsewhere. A parent owns its
 * children, and deleting it deletes the whole subtree.
 */
#include "engine/foundation/objects/BasicLink.h"

#include "engine/foundation/objects/EngineClasses.h"

ClassInfo& BasicLink::classInfo = engineClass(EngineClass::BasicLink);

BasicLink::~BasicLink() {
    if (parent) parent->removeChild(this);
    deleteChildren();
}

void BasicLink::destroy() {
    delete this;
}

void BasicLink::appendChild(BasicLink* node) {
    node->parent = this;
    node->next = nullptr;
    node->prev = lastChild;
    if (lastChild)
        lastChild->next = node;
    else
        firstChild = node;
    lastChild = node;
}

void BasicLink::prependChild(BasicLink* node) {
    node->parent = this;
    node->prev = nullptr;
    node->next = firstChild;
    if (firstChild)
        firstChild->prev = node;
    else
        lastChild = node;
    firstChild = node;
}

void BasicLink::insertChildAfter(BasicLink* node, BasicLink* after) {
    if (after == lastChild) {
        appendChild(node);
        return;
    }
    node->parent = this;
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
}

void BasicLink::insertChildBefore(BasicLink* node, BasicLink* before) {
    // Past this test, before has a previous sibling, so the call below gets a real node to insert
    // after.
    if (before == firstChild)
        prependChild(node);
    else
        insertChildAfter(node, before->prev);
}

void BasicLink::removeChild(BasicLink* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        firstChild = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        lastChild = node->prev;
    // The null parent makes a later delete of the node skip its own unlinking, which
    // deleteChildren relies on.
    node->parent = nullptr;
}

void BasicLink::deleteChildren() {
    while (lastChild) {
        BasicLink* child = lastChild;
        removeChild(child);
        delete child;
    }
}

int BasicLink::countChildren() const {
    int count = 0;
    for (const BasicLink* node = firstChild; node; node = node->next) ++count;
    return count;
}
