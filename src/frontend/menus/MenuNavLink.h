#pragma once
// One entry of a menu's navigation list: a weak link to a navigable item that may live anywhere in the
// object tree. Never drawn and never under the pointer; the item is not owned.
#include "engine/foundation/objects/ObjectLink.h"
#include "engine/foundation/objects/QelBase.h"

class MenuNavLink : public QelBase {
public:
    // A link aimed at the item (which may be null).
    explicit MenuNavLink(QelBase* item);
    // Clears the link.
    ~MenuNavLink() override = default;

    // Nothing to draw.
    void render() override {}
    // A link is never what the pointer is over.
    bool isUnderPointer() override { return false; }

    ObjectLink link{this};
};
