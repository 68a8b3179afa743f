#include "engine/foundation/objects/ReferrerList.h"

#include "engine/foundation/objects/ObjectLink.h"

ReferrerList::~ReferrerList() {
    // Each set(null) takes the link out of this list, so the loop ends.
    while (firstChild) static_cast<ObjectLink*>(firstChild)->set(nullptr);
}
