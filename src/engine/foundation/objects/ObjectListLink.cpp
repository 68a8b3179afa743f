/*
 * Clears parent and child links so that the base destructor, which runs next, neither unlinks nor
 * deletes anything.
 */
#include "engine/foundation/objects/ObjectListLink.h"

ObjectListLink::~ObjectListLink() {
    firstChild = nullptr;
    lastChild = nullptr;
    parent = nullptr;
}
