#pragma once
// The node by which an engine object sits in the engine's global object list; the list head is one too.
#include "engine/foundation/objects/BasicLink.h"

class QelBase;

class ObjectListLink : public BasicLink {
public:
    explicit ObjectListLink(QelBase* listOwner = nullptr) : owner(listOwner) {}
    // Forgets its list links without touching any list: the owner removes the node first.
    ~ObjectListLink() override;

    QelBase* owner;
};
