/*
 * Checks a linked list whose parent and children are the same kind of node, and the iterator that
 * walks it. Named nodes write their name to a log when destroyed, so tests can compare the order
 * of destruction as well as the list itself. The childNames helper reads the list and checks its
 * links in one go. A parent deletes the children it still holds, so the tests either allocate
 * nodes with new or take stack nodes out again.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/foundation/objects/BasicLink.h"
#include "engine/foundation/objects/BasicLinkIterator.h"

namespace {

// A node with a name that records its destruction.
class Named : public BasicLink {
public:
    Named(std::string n, std::vector<std::string>* log = nullptr) : name(std::move(n)), destroyed(log) {}
    // Runs before the base destructor, so a parent is logged ahead of the children it takes with
    // it.
    ~Named() override {
        if (destroyed) destroyed->push_back(name);
    }
    std::string name;
    // Not owned; the vector must outlive the node. A null pointer means no log.
    std::vector<std::string>* destroyed;
};

std::string nameOf(const BasicLink* node) {
    // The cast is unchecked, so each node passed in must be a Named.
    return static_cast<const Named*>(node)->name;
}

// The children's names along next; checks prev, parent and the tail on the way.
std::string childNames(const BasicLink& list) {
    std::string names;
    const BasicLink* previous = nullptr;
    for (const BasicLink* node = list.firstChild; node; node = node->next) {
        EXPECT_EQ(node->prev, previous);
        EXPECT_EQ(node->parent, &list);
        names += nameOf(node);
        previous = node;
    }
    // For an empty list previous is still null, so lastChild must be null too.
    EXPECT_EQ(list.lastChild, previous);
    return names;
}

TEST(BasicLinkTest, InsertOperationsKeepTheListConsistent) {
    BasicLink list;
    Named a("a"), b("b"), c("c"), d("d"), e("e");
    list.insertChildBefore(&c, nullptr);  // empty list: prepends
    EXPECT_EQ(list.firstChild, &c);
    EXPECT_EQ(list.lastChild, &c);
    list.insertChildBefore(&a, list.firstChild);  // before the first: prepends
    list.insertChildAfter(&e, list.lastChild);    // after the last: appends
    list.insertChildAfter(&b, &a);
    list.insertChildBefore(&d, &e);
    EXPECT_EQ(childNames(list), "abcde");
    EXPECT_EQ(list.countChildren(), 5);
    // The nodes live on the stack, and three of them join another list next, so each is taken out
    // first.
    for (BasicLink* n : {&a, &b, &c, &d, &e}) list.removeChild(n);

    BasicLink other;
    other.insertChildAfter(&a, nullptr);  // empty list: appends
    other.prependChild(&b);
    other.appendChild(&c);
    EXPECT_EQ(childNames(other), "bac");
    for (BasicLink* n : {&a, &b, &c}) other.removeChild(n);
}

TEST(BasicLinkTest, RemoveChildClearsOnlyTheParent) {
    BasicLink list;
    Named a("a"), b("b"), c("c");
    list.appendChild(&a);
    list.appendChild(&b);
    list.appendChild(&c);
    list.removeChild(&b);
    EXPECT_EQ(b.parent, nullptr);
    // The removed node still points at its old neighbours; only the null parent shows that it has
    // left. The neighbours themselves are joined, as the "ac" check confirms.
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(childNames(list), "ac");
    list.removeChild(&a);
    list.removeChild(&c);
    EXPECT_EQ(list.firstChild, nullptr);
    EXPECT_EQ(list.lastChild, nullptr);
    EXPECT_EQ(list.countChildren(), 0);
}

TEST(BasicLinkTest, DeleteChildrenGoesLastFirstAndDestructorLeavesTheParent) {
    std::vector<std::string> destroyed;
    BasicLink list;
    for (const char* n : {"a", "b", "c"}) list.appendChild(new Named(n, &destroyed));
    list.deleteChildren();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list.firstChild, nullptr);

    destroyed.clear();
    auto* parent = new Named("p", &destroyed);
    list.appendChild(parent);
    auto* middle = new Named("m", &destroyed);
    parent->appendChild(new Named("x", &destroyed));
    parent->appendChild(middle);
    parent->appendChild(new Named("y", &destroyed));
    delete middle;  // leaves its parent's list on its own
    EXPECT_EQ(childNames(*parent), "xy");
    delete parent;  // takes its remaining children and leaves the outer list
    // Deleting p logs p first, then its children from the last to the first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"m", "p", "y", "x"}));
    EXPECT_EQ(list.firstChild, nullptr);
}

// One walk: the list as letters, upper case marking dead nodes and '*' after a suspended node.
struct WalkCase {
    // The strings for yielded and destroyed are in the order things happened; remaining is the
    // list after the walk, including dead nodes that were only skipped.
    const char* nodes;
    uint32_t flags;
    const char* yielded;
    const char* remaining;
    const char* destroyed;
};

class IteratorWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(IteratorWalk, YieldsSkipsAndDestroys) {
    const WalkCase& c = GetParam();
    // Declared before the list so that it is still there when the last nodes write to it.
    std::vector<std::string> destroyed;
    BasicLink list;
    for (const char* p = c.nodes; *p; ++p) {
        if (*p == '*') {
            // The mark applies to the node appended last, so '*' must come after a letter.
            list.lastChild->suspended = true;
            continue;
        }
        // The name is always lower case; the case of the letter only sets the dead flag.
        auto* node = new Named(std::string(1, static_cast<char>(std::tolower(*p))), &destroyed);
        node->dead = std::isupper(*p);
        list.appendChild(node);
    }
    std::string yielded;
    for (BasicLinkIterator it(&list, c.flags); !it.isDone(); it.next()) yielded += nameOf(it.current());
    // Copied before deleteChildren below, which would add the surviving nodes to the log.
    std::string destroyedNames;
    for (const std::string& n : destroyed) destroyedNames += n;
    EXPECT_EQ(yielded, c.yielded);
    EXPECT_EQ(childNames(list), c.remaining);
    EXPECT_EQ(destroyedNames, c.destroyed);
    list.deleteChildren();
}

constexpr uint32_t kBack = BasicLinkIterator::BACKWARDS;
constexpr uint32_t kDestroy = BasicLinkIterator::DESTROY_DEAD;
constexpr uint32_t kSuspended = BasicLinkIterator::INCLUDE_SUSPENDED;

// Dead nodes are never yielded, but they are destroyed only when DESTROY_DEAD is set. "aBC" walked
// backwards with it meets C, then B, and logs "cb" before yielding a. Suspended nodes are passed
// over unless INCLUDE_SUSPENDED is given, and being dead still counts first.
INSTANTIATE_TEST_SUITE_P(Walks, IteratorWalk,
                         ::testing::Values(WalkCase{"", 0, "", "", ""},                        //
                                           WalkCase{"abc", 0, "abc", "abc", ""},               //
                                           WalkCase{"abc", kBack, "cba", "abc", ""},           //
                                           WalkCase{"aBc", kDestroy, "ac", "ac", "b"},         //
                                           WalkCase{"aBc", 0, "ac", "abc", ""},                //
                                           WalkCase{"aBC", kDestroy | kBack, "a", "a", "cb"},  //
                                           WalkCase{"ABC", kDestroy, "", "", "abc"},           //
                                           WalkCase{"ABC", 0, "", "abc", ""},                  //
                                           WalkCase{"ab*c", 0, "ac", "abc", ""},               //
                                           WalkCase{"ab*c", kSuspended, "abc", "abc", ""},     //
                                           WalkCase{"aB*c", kSuspended | kDestroy, "ac", "ac", "b"}));

TEST(BasicLinkIteratorTest, NodeMarkedDeadDuringItsVisitIsDestroyedBeforeTheNextYield) {
    std::vector<std::string> destroyed;
    BasicLink list;
    for (const char* n : {"a", "b", "c"}) list.appendChild(new Named(n, &destroyed));
    std::vector<std::string> seen;
    for (BasicLinkIterator it(&list, kDestroy); !it.isDone(); it.next()) {
        // Notes how many nodes had been destroyed at the time of each visit.
        seen.push_back(nameOf(it.current()) + "/" + std::to_string(destroyed.size()));
        if (nameOf(it.current()) == "b") it.current()->dead = true;
    }
    // b is still alive while it is visited and gone by the time c is yielded, hence c/1.
    EXPECT_EQ(seen, (std::vector<std::string>{"a/0", "b/0", "c/1"}));
    EXPECT_EQ(childNames(list), "ac");
    list.deleteChildren();
}

TEST(BasicLinkIteratorTest, CurrentNodeMayLeaveOrMoveDuringItsVisit) {
    BasicLink list, elsewhere;
    Named a("a"), b("b"), c("c"), d("d");
    for (BasicLink* n : {&a, &b, &c, &d}) list.appendChild(n);
    std::string yielded;
    for (BasicLinkIterator it(&list, 0); !it.isDone(); it.next()) {
        BasicLink* node = it.current();
        yielded += nameOf(node);
        if (node == &b) list.removeChild(node);
        if (node == &c) {
            list.removeChild(node);
            // As the only child of its new list, the node has no next any more, so the walk cannot
            // rely on that link to reach d.
            elsewhere.appendChild(node);
        }
    }
    // All four are visited although two left the list on the way.
    EXPECT_EQ(yielded, "abcd");
    EXPECT_EQ(childNames(list), "ad");
    EXPECT_EQ(childNames(elsewhere), "c");
    // The remaining stack nodes are taken out by hand, so neither list still holds one when it is
    // destroyed.
    list.removeChild(&a);
    list.removeChild(&d);
    elsewhere.removeChild(&c);
}

}  // namespace
