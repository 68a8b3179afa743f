#pragma once
// An engine object whose only purpose is to carry the current network role's next object identity
// in replication.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"

class NetRoleSync : public QelBase {
public:
    NetRoleSync() = default;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The QelBase properties, then "THEROLE->nextObjectUID" as an unsigned varint, bound to the current
    // role's counter (to a zero of this object's own while no role exists, so the stream keeps its shape).
    void addProperties(PropertyContainer* container) override;

private:
    int32_t noRoleUID = 0;
};
