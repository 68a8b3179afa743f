#pragma once
// An engine object holding one reference to another, serialised as an object reference.
#include "engine/foundation/objects/QelBase.h"

class QelBasePointer : public QelBase {
public:
    QelBasePointer() = default;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The QelBase properties, then "pObject".
    void addProperties(PropertyContainer* container) override;
    // The QelBase child references, then pObject as an object reference.
    void netSerializeChildren(Packet& packet) override;

    QelBase* pObject = nullptr;
};
