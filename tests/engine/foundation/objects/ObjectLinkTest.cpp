/*
 * Exercises weak links between objects: setting, retargeting and clearing them, and what happens
 * when the target is destroyed. Each set link sits in its target's referrer list, which is how a
 * dying target finds the links it must clear. A clearing sends one event to the link's owner by
 * the normal dispatch path, so the owner's parent can intercept it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/ObjectLink.h"

namespace {

// Holds a weak link and keeps every event it receives.
class Holder : public QelBase {
public:
    bool onEvent(ObjectEvent& e) override {
        events.push_back(e);
        return true;
    }
    std::vector<ObjectEvent> events;
    // Declared after events on purpose: members are destroyed in reverse order, so a link that is
    // still set can report its clearing while the vector exists.
    ObjectLink link{this};
};

std::vector<ObjectLink*> referrersOf(const QelBase& target) {
    std::vector<ObjectLink*> links;
    // The cast relies on referrer lists holding nothing but ObjectLinks.
    for (BasicLink* n = target.referrers.firstChild; n; n = n->next) links.push_back(static_cast<ObjectLink*>(n));
    return links;
}

class ObjectLinkTest : public ::testing::Test {
protected:
    // A fixture member outlives the test body, so the engine is still there when the objects local
    // to a test are destroyed.
    Qel engine;
};

TEST_F(ObjectLinkTest, SettingMovesTheLinkBetweenReferrerListsWithoutEvents) {
    GroupNode first, second;
    Holder h1, h2;
    h1.link.set(&first);
    h2.link.set(&first);
    EXPECT_EQ(referrersOf(first), (std::vector<ObjectLink*>{&h1.link, &h2.link}));
    h1.link.set(&first);  // same target: moves to the end, no event
    EXPECT_EQ(referrersOf(first), (std::vector<ObjectLink*>{&h2.link, &h1.link}));
    h1.link.set(&second);  // retargeting is not a clearing
    EXPECT_EQ(referrersOf(first), std::vector<ObjectLink*>{&h2.link});
    EXPECT_EQ(referrersOf(second), std::vector<ObjectLink*>{&h1.link});
    EXPECT_TRUE(h1.events.empty());
    EXPECT_TRUE(h2.events.empty());
}

TEST_F(ObjectLinkTest, ClearingASetLinkSendsOneLinkClearedEventAndAClearLinkNone) {
    GroupNode target;
    Holder holder;
    holder.link.set(nullptr);
    EXPECT_TRUE(holder.events.empty());
    holder.link.set(&target);
    holder.link.set(nullptr);
    // The link is already clear here, so this call adds no event; of the three null sets only the
    // middle one counts.
    holder.link.set(nullptr);
    ASSERT_EQ(holder.events.size(), 1u);
    const ObjectEvent& e = holder.events[0];
    EXPECT_EQ(e.type, ObjectEvent::LINK_CLEARED);
    EXPECT_EQ(e.target, &holder);
    EXPECT_EQ(e.link, &holder.link);
    EXPECT_EQ(e.source, nullptr);
    EXPECT_EQ(e.related, nullptr);
    EXPECT_EQ(referrersOf(target), std::vector<ObjectLink*>{});
}

TEST_F(ObjectLinkTest, DestroyingTheTargetClearsEveryLinkAndTellsEachOwnerOnce) {
    auto* target = new GroupNode;
    Holder owners[3];
    for (Holder& h : owners) h.link.set(target);
    target->destroy();
    for (Holder& h : owners) {
        EXPECT_EQ(h.link.target, nullptr);
        ASSERT_EQ(h.events.size(), 1u);
        EXPECT_EQ(h.events[0].link, &h.link);
    }
}

TEST_F(ObjectLinkTest, TheClearedEventRunsThroughTheOwnersParent) {
    // The owner's parent sees the capture and the bubble; a parent that captures hides it from the owner.
    struct Parent : GroupNode {
        bool onCaptureEvent(ObjectEvent&) override {
            ++captures;
            return swallow;
        }
        int captures = 0;
        bool swallow = false;
    } parent;
    // Allocated with new because a parent destroys its children along with itself.
    auto* holder = new Holder;
    parent.appendChild(holder);
    GroupNode target;
    holder->link.set(&target);
    holder->link.set(nullptr);
    parent.swallow = true;
    holder->link.set(&target);
    holder->link.set(nullptr);
    // Both clearings reach the parent's capture, but the second returns true there and ends the
    // dispatch, so the holder keeps just the first event.
    EXPECT_EQ(parent.captures, 2);
    EXPECT_EQ(holder->events.size(), 1u);
}

}  // namespace
