/*
 * Checks the object tree at the heart of the engine: creation and destruction order, ticking and
 * rendering, finding objects under the pointer, event dispatch and network deletion. Most tests
 * build a small tree of Probe objects that write each call into one shared journal, so a single
 * comparison covers both what ran and in which order. A parent owns its children, and deleting the
 * root removes the whole tree. Cases that end in a fatal error run in a child process, where the
 * test can read the exit status.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/ObjectLink.h"
#include "engine/foundation/objects/QelBase.h"
#include "support/TestSupport.h"

namespace {

// Records ticks, renders, events and its own destruction into a shared journal.
class Probe : public QelBase {
public:
    Probe(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
    ~Probe() override { journal.push_back("~" + name); }

    // The entry is made before the base call that walks the children, so a parent's name stands
    // ahead of its children's in the journal; render() works the same way.
    void tick(double time, double dt) override {
        journal.push_back("tick " + name);
        QelBase::tick(time, dt);
    }
    void render() override {
        journal.push_back("render " + name);
        QelBase::render();
    }
    bool isUnderPointer() override { return underPointer; }
    // Each handler notes its call; a listener, when set, sees the event too.
    bool onCaptureEvent(ObjectEvent& e) override {
        return note("capture") || consumeCapture || QelBase::onCaptureEvent(e);
    }
    // The chain stops at the first true. note() gives false, so a consuming probe is still
    // journaled but never reaches the base handler, and its listener hears nothing.
    bool onEvent(ObjectEvent& e) override { return note("event") || consumeEvent || QelBase::onEvent(e); }
    bool onBubbleEvent(ObjectEvent& e) override { return note("bubble") || consumeBubble || QelBase::onBubbleEvent(e); }

    std::string name;
    std::vector<std::string>& journal;
    bool underPointer = false;
    bool consumeCapture = false, consumeEvent = false, consumeBubble = false;
    // Last among the members, hence destroyed first: a link still set then sends its cleared event
    // while name is still usable, which is how "event a" gets into the journal below.
    ObjectLink watch{this};  // a weak link embedded by value, as owners hold them

private:
    // Returns false on purpose, so that the callers can put it at the head of an || chain.
    bool note(const char* phase) {
        journal.push_back(std::string(phase) + " " + name);
        return false;
    }
};

class QelBaseTest : public ::testing::Test {
protected:
    Probe* make(const std::string& name, QelBase* parent) {
        auto* p = new Probe(name, journal);
        if (parent) parent->appendChild(p);
        return p;
    }
    Qel engine;
    // The probes keep a reference to this vector, and their destructors write to it.
    std::vector<std::string> journal;
};

// Reads the list of whichever engine the global qel points to, in creation order.
std::vector<QelBase*> globalList() {
    std::vector<QelBase*> owners;
    for (BasicLink* n = qel->objectList.firstChild; n; n = n->next)
        owners.push_back(static_cast<ObjectListLink*>(n)->owner);
    return owners;
}

TEST_F(QelBaseTest, NewObjectsJoinTheGlobalListInCreationOrderAndLeaveItWhenDestroyed) {
    GroupNode a;
    auto* b = new GroupNode;
    GroupNode c;
    EXPECT_EQ(globalList(), (std::vector<QelBase*>{&a, b, &c}));
    b->destroy();
    EXPECT_EQ(globalList(), (std::vector<QelBase*>{&a, &c}));
}

TEST_F(QelBaseTest, DestructionTakesTheSubtreeDeepestAndLastFirstBeforeClearingLinks) {
    Probe* root = make("root", nullptr);
    Probe* a = make("a", root);
    make("a1", a);
    make("a2", a);
    make("b", root);
    // A child and an outside observer hold weak links to the root. The child's link goes with the child
    // (its owner hears of it while going); the observer's is cleared after the whole subtree is gone.
    a->watch.set(root);
    Probe observer("observer", journal);
    observer.watch.set(root);
    root->destroy();
    // root's destructor body runs first, then its children from last to first. Within a, its own
    // link is cleared before a2 and a1 go. root has lost its Probe part by then, so no "capture
    // root" can appear. The observer hears last.
    EXPECT_EQ(journal, (std::vector<std::string>{"~root", "~b", "~a", "event a", "~a2", "~a1", "event observer"}));
    EXPECT_EQ(observer.watch.target, nullptr);
    EXPECT_EQ(globalList(), (std::vector<QelBase*>{&observer}));
}

TEST_F(QelBaseTest, TickAndRenderWalkChildrenAndDestroyDeadOnes) {
    Probe* root = make("root", nullptr);
    make("a", root);
    Probe* b = make("b", root);
    make("c", root);
    // A dead child is destroyed when the walk comes to it, without being ticked, and the walk goes
    // on to c. The render pass below removes a in the same way.
    b->dead = true;
    root->tick(0.0, 0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"tick root", "tick a", "~b", "tick c"}));
    EXPECT_DOUBLE_EQ(root->timeInState, 0.1);
    journal.clear();
    root->firstChild->dead = true;
    root->render();
    EXPECT_EQ(journal, (std::vector<std::string>{"render root", "~a", "render c"}));
    delete root;
}

// root -> a -> (a1, a2), root -> b; the pointer is over a1, a2, a and b.
TEST_F(QelBaseTest, FindUnderPointerCountsTopmostDeepestFirst) {
    Probe* root = make("root", nullptr);
    Probe* a = make("a", root);
    Probe* a1 = make("a1", a);
    Probe* a2 = make("a2", a);
    Probe* b = make("b", root);
    for (Probe* p : {a, a1, a2, b}) p->underPointer = true;
    const std::vector<Probe*> order{b, a2, a1, a};
    for (int i = 0; i < 4; ++i) {
        // count is the number of hits to pass over: 0 gives the topmost object. Later children lie
        // on top and children lie above their parent, hence b, a2, a1, a. root is not under the
        // pointer, so a count of 4 finds nothing.
        int32_t count = i;
        EXPECT_EQ(root->findUnderPointer(count), order[i]) << "count " << i;
    }
    int32_t count = 4;
    EXPECT_EQ(root->findUnderPointer(count), nullptr);

    a->bBlocked = true;  // hides a and its subtree
    count = 1;
    // With a and its subtree hidden, b is the only hit left, so passing over one gives null.
    EXPECT_EQ(root->findUnderPointer(count), nullptr);
    count = 0;
    EXPECT_EQ(root->findUnderPointer(count), b);
    a->bBlocked = false;
    b->suspended = true;  // iterators skip it
    count = 0;
    EXPECT_EQ(root->findUnderPointer(count), a2);
    delete root;
}

// root -> mid -> target; the event goes through capture (root first), target, bubble (mid first).
struct DispatchCase {
    const char* name;
    const char* consume;  // "<phase> <object>" that returns true, or ""
    const char* blocked;  // object with bBlocked set, or ""
    std::vector<std::string> expected;
};

class EventDispatch : public QelBaseTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(EventDispatch, PhasesRunInOrderAndStopWhereConsumedOrBlocked) {
    const DispatchCase& c = GetParam();
    Probe* root = make("root", nullptr);
    Probe* mid = make("mid", root);
    Probe* target = make("target", mid);
    for (Probe* p : {root, mid, target}) {
        // The flags are set by comparing the case text with "<phase> <name>", so an empty string
        // matches no object and nothing is consumed.
        p->consumeCapture = std::string(c.consume) == "capture " + p->name;
        p->consumeEvent = std::string(c.consume) == "event " + p->name;
        p->consumeBubble = std::string(c.consume) == "bubble " + p->name;
        p->bBlocked = std::string(c.blocked) == p->name;
    }
    ObjectEvent event;
    event.type = 4;
    event.target = target;
    QelBase::dispatchEvent(event);
    EXPECT_EQ(journal, c.expected);
    for (Probe* p : {root, mid, target}) p->bBlocked = false;
    journal.clear();
    delete root;
}

// The cases differ in how far a block reaches. A blocked target misses only its own event, while
// capture and bubble still run through its ancestors. A blocked ancestor suppresses the whole
// dispatch: with mid blocked not even root sees the capture. The last argument turns each case
// name into part of the test name, so the names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventDispatch,
    ::testing::Values(
        DispatchCase{"all", "", "", {"capture root", "capture mid", "event target", "bubble mid", "bubble root"}},
        DispatchCase{"rootCaptures", "capture root", "", {"capture root"}},
        DispatchCase{"midCaptures", "capture mid", "", {"capture root", "capture mid"}},
        DispatchCase{"targetConsumes", "event target", "", {"capture root", "capture mid", "event target"}},
        DispatchCase{"midBubbles", "bubble mid", "", {"capture root", "capture mid", "event target", "bubble mid"}},
        DispatchCase{"blockedTarget", "", "target", {"capture root", "capture mid", "bubble mid", "bubble root"}},
        DispatchCase{"blockedMid", "", "mid", {}}, DispatchCase{"blockedRoot", "", "root", {}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST_F(QelBaseTest, HandlersForwardToTheListener) {
    Probe* root = make("root", nullptr);
    Probe* target = make("target", root);
    Probe listener("listener", journal);
    target->pListener = &listener;
    // The listener's answer becomes the target's answer, so the event counts as consumed and no
    // "bubble root" follows.
    listener.consumeEvent = true;
    ObjectEvent event;
    event.target = target;
    QelBase::dispatchEvent(event);
    EXPECT_EQ(journal, (std::vector<std::string>{"capture root", "event target", "event listener"}));
    delete root;
}

TEST_F(QelBaseTest, RegisteredObjectsGoThroughTheNetworkDeleteOnlyWhileARoleExists) {
    // Static because the lambda below captures nothing, yet has to reach the vector. It keeps its
    // contents if the test is repeated in one process, hence the clear.
    static std::vector<QelBase*> netDeleted;
    netDeleted.clear();
    auto* registered = new GroupNode;
    registered->objectUID = 7;
    registered->destroy();  // no role: deleted at once
    EXPECT_EQ(globalList(), std::vector<QelBase*>{});

    QelBase::networkDelete = [](QelBase* o) {
        netDeleted.push_back(o);
        // The UID must be reset before the delete; deleting an object that is still registered
        // while this hook is set is the fatal case of the next test.
        o->objectUID = -1;
        delete o;
    };
    auto* child = new GroupNode;
    child->objectUID = 3;
    GroupNode parent;
    parent.appendChild(child);
    parent.destroyChildren();
    // The hook is shared by all objects in the process, so it is removed before other objects or
    // tests can run into it.
    QelBase::networkDelete = nullptr;
    EXPECT_EQ(netDeleted, std::vector<QelBase*>{child});
    EXPECT_EQ(parent.firstChild, nullptr);
}

TEST_F(QelBaseTest, DeletingARegisteredObjectWhileARoleExistsIsFatal) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    int status = testsupport::runInChild([] {
        // A hook is installed but bypassed by the plain delete below. Both happen in the child
        // process, so the hook does not leak into this one.
        QelBase::networkDelete = [](QelBase*) {};
        auto* o = new GroupNode;
        o->objectUID = 5;
        delete o;
    });
    EXPECT_EQ(status, 255);
}

TEST_F(QelBaseTest, FindContextWithoutAScreenAboveIsFatal) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] {
                  GroupNode root;
                  auto* leaf = new GroupNode;
                  root.appendChild(leaf);
                  // The search climbs from leaf to root, finds no context on the way and ends the
                  // child with status 255.
                  leaf->findContext();
              }),
              255);
}

TEST_F(QelBaseTest, ObjectsOutlivingTheEngineNoLongerPointIntoItsList) {
    auto spare = std::make_unique<Qel>();
    auto* leftover = new GroupNode;
    // Releasing the engine has to unhook the objects still in its list, or the node of leftover
    // would keep pointing into freed memory.
    spare.reset();
    EXPECT_EQ(leftover->objectListNode.parent, nullptr);
    delete leftover;  // must not touch the released list head
    // Building the spare engine took over the global, so it is pointed back to the fixture's
    // engine, which is still alive.
    qel = &engine;
}

}  // namespace
