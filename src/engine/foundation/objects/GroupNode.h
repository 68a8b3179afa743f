#pragma once
// An engine object with nothing added: groups children or serves as a temporary list head.
#include "engine/foundation/objects/QelBase.h"

class GroupNode : public QelBase {
public:
    GroupNode() = default;
    ~GroupNode() override = default;
};
