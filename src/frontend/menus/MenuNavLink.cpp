/*
 * Construction only aims the link, leaving the item's ownership unchanged.
 */
#include "frontend/menus/MenuNavLink.h"

MenuNavLink::MenuNavLink(QelBase* item) {
    link.set(item);
}
