/*
 * Points the link at its item as soon as it is constructed.
 */
#include "frontend/MenuNavLink.h"

MenuNavLink::MenuNavLink(QelBase* item) {
    link.set(item);
}
