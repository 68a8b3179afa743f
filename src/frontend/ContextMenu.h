#pragma once
// The screen class under every menu-like screen: a Context with a navigation list of the items that the
// pointer, keys and pads move between. Each entry is a weak link, so an item may live anywhere in the
// object tree and go at any time.
#include <memory>
#include <vector>

#include "engine/foundation/ObjectLink.h"
#include "engine/media/Context.h"

class ContextMenu : public Context {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    ContextMenu() = default;
    ~ContextMenu() override = default;

    // Appends a navigation link to the item (which may live elsewhere) to this menu's list.
    void addNavigationLink(QelBase* item);
    // The items of the navigation list that are still alive, in order.
    std::vector<QelBase*> getNavigationTargets() const;

    // The menu's tick: its children.
    void tickContents(double time, double dt) override;
    // Draws the children.
    void renderContents() override;

    std::vector<std::unique_ptr<ObjectLink>> navigationLinks;
};
