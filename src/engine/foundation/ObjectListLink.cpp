/*
 * Drops its three links without deleting or updating the linked nodes.
 */
#include "engine/foundation/ObjectListLink.h"

ObjectListLink::~ObjectListLink() {
    firstChild = nullptr;
    lastChild = nullptr;
    parent = nullptr;
}
