/*
 * Checks how class records behave: how a UTF-16 name becomes a 32-bit hash, how records chain
 * themselves into a registry, and how finalising sorts and numbers them. A record registers when
 * it is constructed, so most tests build a private registry, then look at the linked list before
 * finalize() or at ids and index lookups after it. Lookup by hash and the kind test need no
 * finalising and are tried without it. The last tests cover records made during static
 * initialisation and the short constructors, which write to the program's own registry and so run
 * in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/foundation/objects/ClassInfo.h"
#include "support/TestSupport.h"

namespace {

// A small family registered in its own registry: BasicLink <- QelBase <- Skin <- Quad,
// QelBase <- Context <- ContextMenu (hash name), RPC (root) <- a hash-named message, Renderable.
struct Family {
    // Members are built in the order written, and that is the registration order the tests count
    // on: rpc first, context last. The registry has to stay on top so that it exists before the
    // first record joins it. contextMenu names &context and quad names &skin before those records
    // are built, so a ClassInfo constructor may keep a parent's address but must not read through
    // it.
    ClassRegistry registry;
    // A record given its own address as parent becomes a root, and getParent() then answers null;
    // basicLink does the same.
    ClassInfo rpc{registry, ClassInfo::hashName(u"RPC"), u"RPC", &rpc, nullptr};
    ClassInfo basicLink{registry, ClassInfo::hashName(u"BasicLink"), u"BasicLink", &basicLink, nullptr};
    ClassInfo contextMenu{registry, 0x4229753Au, ClassInfo::hashedName(0x4229753Au), &context, nullptr};
    ClassInfo qelBase{registry, ClassInfo::hashName(u"QelBase"), u"QelBase", &basicLink, nullptr};
    ClassInfo quad{registry, ClassInfo::hashName(u"Quad"), u"Quad", &skin, nullptr};
    ClassInfo appendChild{registry, 0x02468b57u, ClassInfo::hashedName(0x02468b57u), &rpc, nullptr};
    ClassInfo renderable{registry, ClassInfo::hashName(u"Renderable"), u"Renderable", &qelBase, nullptr};
    ClassInfo skin{registry, ClassInfo::hashName(u"Skin"), u"Skin", &qelBase, nullptr};
    ClassInfo context{registry, ClassInfo::hashName(u"Context"), u"Context", &qelBase, nullptr};
};

}  // namespace

// The hash starts at 0 and each UTF-16 unit turns it into hash * 33 + unit. "AB" gives 65, then 65
// * 33 + 66 = 2211. The last row has the units 0xe9, 0x4e2d and 0x41: (233 * 33 + 20013) * 33 + 65
// = 914231, which is 0xdf337.
TEST(ClassInfo, NameHashOverUtf16Units) {
    const struct {
        std::u16string name;
        uint32_t hash;
    } cases[] = {
        {u"", 0},
        {u"A", 65},
        {u"AB", 65 * 33 + 66},
        {u"QelBase", 0x4e8e73dd},
        {u"Renderable", 0xca6316f4},  // wraps modulo 2^32
        {u"\u00e9\u4e2dA", 0xdf337},  // units above 0xff count whole, not as bytes
    };
    for (const auto& c : cases) EXPECT_EQ(ClassInfo::hashName(c.name), c.hash);
    EXPECT_EQ(ClassInfo::hashedName(0x4229753Au), u"_4229753a");
    // The name is padded to eight lowercase hex digits, so the leading zero of this hash stays.
    EXPECT_EQ(ClassInfo::hashedName(0x02468b57u), u"_02468b57");
}

TEST(ClassInfo, RecordsBeforeFinalisation) {
    Family f;
    EXPECT_EQ(f.contextMenu.getName(), u"_4229753a");
    EXPECT_EQ(f.contextMenu.getHash(), 0x4229753Au) << "a hash-named record carries the given hash";
    EXPECT_EQ(f.qelBase.getHash(), 0x4e8e73ddu);
    EXPECT_EQ(f.basicLink.getParent(), nullptr) << "registered as its own parent: a root";
    EXPECT_EQ(f.quad.getParent(), &f.skin);
    // Before finalize() a record has id -1, and the registry reports a count of 0 and null for
    // index 0, although its linked list is already complete.
    EXPECT_EQ(f.quad.getId(), -1);
    EXPECT_EQ(f.registry.getCount(), 0);
    EXPECT_EQ(f.registry.getClassByIndex(0), nullptr);
    // The list runs from the most recently registered record back to the first.
    EXPECT_EQ(f.registry.getHead(), &f.context);
    EXPECT_EQ(f.context.getNext(), &f.skin);
    EXPECT_EQ(f.rpc.getNext(), nullptr);
}

TEST(ClassInfo, FinaliseSortsByUtf16NameAndNumbers) {
    Family f;
    // Names are compared unit by unit. The underscore is 0x5f, above 'Z' at 0x5a, so the two hash
    // names take the last ids, 7 and 8, whatever the order of registration.
    f.registry.finalize();
    EXPECT_FALSE(f.registry.hasBadClasses());
    // "RPC" before "Renderable" (capital P < e), hash names after every capital letter.
    const ClassInfo* order[] = {&f.basicLink,  &f.context, &f.qelBase,     &f.quad,       &f.rpc,
                                &f.renderable, &f.skin,    &f.appendChild, &f.contextMenu};
    ASSERT_EQ(f.registry.getCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(order[i]->getId(), i) << "record " << i;
        EXPECT_EQ(f.registry.getClassByIndex(i), order[i]);
    }
    EXPECT_EQ(f.registry.getClassByIndex(9), nullptr);
    EXPECT_EQ(f.registry.getClassByIndex(-1), nullptr);

    // Only the first call acts: a record added later stays unnumbered.
    ClassInfo late(f.registry, ClassInfo::hashName(u"Aardvark"), u"Aardvark", nullptr, nullptr);
    // "Aardvark" would sort ahead of "BasicLink", so a second round of numbering would show at
    // once: basicLink would no longer have id 0.
    f.registry.finalize();
    EXPECT_EQ(late.getId(), -1);
    EXPECT_EQ(f.basicLink.getId(), 0);
    EXPECT_EQ(f.registry.getCount(), 9);
}

TEST(ClassInfo, DuplicateNamesAreFoundWhereverTheyStand) {
    // Registration order of the names; the duplicates sit apart, together, at the ends, or three times.
    const std::vector<std::vector<std::u16string>> cases = {
        {u"Skin", u"Quad", u"Skin"},        {u"Quad", u"Skin", u"Skin", u"Context"},
        {u"Zed", u"Alpha", u"Mid", u"Zed"}, {u"Alpha", u"Zed", u"Mid", u"Alpha"},
        {u"B", u"A", u"B", u"C", u"B"},     {u"_0000000a", u"Quad", u"_0000000a"},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "case " << k);
        const auto& names = cases[k];
        ClassRegistry registry;
        // Records are held by pointer because the registry links them by address; growing a vector
        // of records held by value would move them.
        std::vector<std::unique_ptr<ClassInfo>> records;
        for (const auto& n : names)
            records.push_back(std::make_unique<ClassInfo>(registry, ClassInfo::hashName(n), n, nullptr, nullptr));
        registry.finalize();
        // A duplicate name raises this flag but does not stop the numbering, which the loop below
        // confirms.
        EXPECT_TRUE(registry.hasBadClasses());
        // Every record still gets an id, each one once.
        std::vector<bool> seen(names.size());
        // With n records, ids within 0 to n - 1 and none seen twice, the ids must be exactly the
        // numbers 0 to n - 1.
        for (const auto& r : records) {
            ASSERT_GE(r->getId(), 0);
            ASSERT_LT(r->getId(), static_cast<int>(names.size()));
            EXPECT_FALSE(seen[r->getId()]);
            seen[r->getId()] = true;
        }
    }
}

TEST(ClassInfo, LookUpByHash) {
    Family f;
    EXPECT_EQ(f.registry.findClassByHash(0x4229753Au), &f.contextMenu);
    EXPECT_EQ(f.registry.findClassByHash(ClassInfo::hashName(u"QelBase")), &f.qelBase);
    EXPECT_EQ(f.registry.findClassByHash(ClassInfo::hashName(u"_4229753a")), nullptr)
        << "a hash-named record is not found by the hash of its name";
    EXPECT_EQ(f.registry.findClassByHash(12345), nullptr);
    // Two records with one hash: the most recently registered wins.
    ClassInfo shadow(f.registry, 0x4229753Au, u"Shadow", nullptr, nullptr);
    // The lookup has to be repeated after shadow registers: the same hash gave contextMenu at the
    // top of this test.
    EXPECT_EQ(f.registry.findClassByHash(0x4229753Au), &shadow);
}

// isKindOf() starts with the record itself and then follows the parents: quad, skin, qelBase,
// basicLink. The relation runs one way, so skin is not a quad, and the trees under rpc and
// basicLink do not meet, so appendChild is no kind of qelBase.
TEST(ClassInfo, KindTestWalksTheParentChain) {
    Family f;
    const struct {
        const ClassInfo* object;
        const ClassInfo* kind;
        bool is;
    } cases[] = {
        {&f.quad, &f.quad, true},           {&f.quad, &f.skin, true},       {&f.quad, &f.qelBase, true},
        {&f.quad, &f.basicLink, true},      {&f.quad, &f.context, false},   {&f.skin, &f.quad, false},
        {&f.contextMenu, &f.context, true}, {&f.appendChild, &f.rpc, true}, {&f.appendChild, &f.qelBase, false},
        {&f.basicLink, &f.qelBase, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.object->isKindOf(*c.kind), c.is) << "case " << (&c - cases);
}

namespace {

// A registered family, kept out of the program's registry: the root declares getClass as its first virtual
// operation.
ClassRegistry& probeRegistry() {
    // A function-local static is built on the first call, so the registry is ready when the static
    // records below call this function during their own initialisation.
    static ClassRegistry registry;
    return registry;
}

class ProbeRoot {
public:
    static ClassInfo classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    virtual ~ProbeRoot() = default;
};
class ProbeChild : public ProbeRoot {
public:
    static ClassInfo classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }
};
// Without a getClass() override, objects of this class answer with the record of ProbeChild.
class ProbeUnregistered : public ProbeChild {};

ClassInfo ProbeRoot::classInfo(probeRegistry(), ClassInfo::hashName(u"ProbeRoot"), u"ProbeRoot", &ProbeRoot::classInfo,
                               createObject<ProbeRoot>);
ClassInfo ProbeChild::classInfo(probeRegistry(), 0x7e57c1a5u, ClassInfo::hashedName(0x7e57c1a5u), &ProbeRoot::classInfo,
                                nullptr);

}  // namespace

TEST(ClassInfo, ObjectsAnswerTheirOwnOrNearestRegisteredRecord) {
    ProbeChild child;
    ProbeUnregistered unregistered;
    const ProbeRoot* objects[] = {&child, &unregistered};
    for (const ProbeRoot* o : objects) {
        EXPECT_EQ(o->getClass(), &ProbeChild::classInfo);
        EXPECT_TRUE(o->getClass()->isKindOf(ProbeRoot::classInfo));
    }
    // Records made during static initialisation are in their registry.
    EXPECT_EQ(probeRegistry().findClassByHash(0x7e57c1a5u), &ProbeChild::classInfo);
    EXPECT_EQ(ProbeRoot::classInfo.getParent(), nullptr);
    // The caller owns what a factory returns, and the cast names the same type that createObject
    // was given.
    std::unique_ptr<ProbeRoot> made(static_cast<ProbeRoot*>(ProbeRoot::classInfo.getFactory()()));
    EXPECT_EQ(made->getClass(), &ProbeRoot::classInfo);
}

TEST(ClassInfo, ShortFormsRegisterInTheProgramRegistry) {
    // In a child process, so the program registry of this test program stays as the program has it.
    int status = testsupport::runInChild([] {
        // The name form derives the hash from the name, and the hash form below derives the name
        // from the hash. Neither is given a registry, so both records land in
        // ClassRegistry::instance().
        ClassInfo root(u"ProbeLink", nullptr, nullptr);
        ClassInfo menu(0x4229753Au, &root, nullptr);
        const ClassRegistry& registry = ClassRegistry::instance();
        bool ok = registry.getHead() == &menu && menu.getNext() == &root && menu.getName() == u"_4229753a" &&
                  menu.getHash() == 0x4229753Au && root.getHash() == ClassInfo::hashName(u"ProbeLink") &&
                  registry.findClassByHash(0x4229753Au) == &menu;
        // _Exit ends the child at once with the verdict as its status, without running the
        // destructors of root and menu or any static ones.
        std::_Exit(ok ? 0 : 1);
    });
    EXPECT_EQ(status, 0);
}
