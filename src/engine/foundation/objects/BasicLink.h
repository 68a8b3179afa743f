#pragma once
#include "engine/foundation/objects/ClassInfo.h"

// The intrusive tree node: a node is at once an element of its parent's child list and the head of its own.

class BasicLink {
public:
    // A free node: no parent, no siblings, no children, both flags clear.
    BasicLink() = default;
    // Leaves the parent's list (when in one), then deletes every child, last first.
    virtual ~BasicLink();
    BasicLink(const BasicLink&) = delete;
    BasicLink& operator=(const BasicLink&) = delete;

    static ClassInfo& classInfo;
    // The object's class record; the link classes answer this one.
    virtual const ClassInfo* getClass() const { return &classInfo; }

    // Deletes this node; objects that must do more before going (network delete) override it.
    virtual void destroy();

    // Makes a free node the last child. The node must not be in any list.
    void appendChild(BasicLink* node);
    // Makes a free node the first child.
    void prependChild(BasicLink* node);
    // Places a free node right after the child `after` (null on an empty list: appends).
    void insertChildAfter(BasicLink* node, BasicLink* after);
    // Places a free node right before the child `before` (null on an empty list: prepends).
    void insertChildBefore(BasicLink* node, BasicLink* before);
    // Unlinks a child of this node; only its parent is cleared, its old prev/next are kept.
    void removeChild(BasicLink* node);
    // Unlinks and deletes every child, last first.
    void deleteChildren();
    // Number of children.
    int countChildren() const;

    BasicLink* prev = nullptr;
    BasicLink* next = nullptr;
    BasicLink* firstChild = nullptr;
    BasicLink* lastChild = nullptr;
    BasicLink* parent = nullptr;
    bool dead = false;
    bool suspended = false;
};
