#pragma once
// The list of every ObjectLink pointing at one object; embedded in each engine object.
#include "engine/foundation/objects/BasicLink.h"

class ReferrerList : public BasicLink {
public:
    ReferrerList() = default;
    // Clears every link still pointing here; each link's owner receives the link-cleared event.
    ~ReferrerList() override;
};
