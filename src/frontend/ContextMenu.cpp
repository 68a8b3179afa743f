/*
 * Keeps the navigation list as weak links owned by the menu and leaves ticking and drawing to
 * Context.
 */
#include "frontend/ContextMenu.h"

#include "engine/foundation/EngineClasses.h"

ClassInfo& ContextMenu::classInfo = engineClass(EngineClass::ContextMenu);

void ContextMenu::addNavigationLink(QelBase* item) {
    auto link = std::make_unique<ObjectLink>(this);
    link->set(item);
    navigationLinks.push_back(std::move(link));
}

std::vector<QelBase*> ContextMenu::getNavigationTargets() const {
    std::vector<QelBase*> targets;
    // Links without a target are skipped but stay in navigationLinks, so positions in the two
    // lists may differ.
    for (const auto& link : navigationLinks)
        if (link->target) targets.push_back(link->target);
    return targets;
}

void ContextMenu::tickContents(double time, double dt) {
    Context::tickContents(time, dt);
}

void ContextMenu::renderContents() {
    Context::renderContents();
}
