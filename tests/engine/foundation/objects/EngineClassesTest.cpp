/*
 * Compares the program's own class registry with a fixed table of names, parents and factories.
 * The first test finalises the registry and walks all ids, checking that each record sits at its
 * table position, matches the EngineClass value of the same number and can be found again by its
 * hash. The second makes objects through two factories and checks the record and flags they carry.
 * Ids follow from the sorted names, so a class added or renamed can shift the rows behind it, and
 * the table, the enum and the count of 49 have to change together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/replication/RPCGotoState.h"

namespace {

// One expected record; its index in the table below is the id it must get. The order is by UTF-16
// unit, so "PropertyDWORD" comes before "PropertyDouble" ('W' is below 'o') and "QelBase" before
// the longer "QelBasePointer".
struct Row {
    const char16_t* name;
    const char16_t* parent;  // null for a root
    // False makes no demand: the test then skips the factory check, whether or not one is
    // installed.
    bool factory;            // a factory is installed once the class is in this layer
};

// The fixed table in id order. Factories of classes built in higher layers are installed there, so only
// the records whose class lives in this layer are checked for one.
const Row rows[] = {
    {u"BasicLink", nullptr, true},
    {u"Camera", u"QelBase", false},
    {u"Console", u"Context", false},
    {u"Context", u"QelBase", false},
    {u"ContextBlender", u"Context", false},
    {u"ContextManager", u"Context", false},
    {u"ErrorManager", nullptr, false},
    {u"FileManager", nullptr, false},
    {u"FontCache", u"QelBase", false},
    {u"FontCacheEntry", u"QelBase", false},
    {u"FontGDI", u"QelBase", false},
    {u"FontQuad", u"QelBase", false},
    {u"Logger", nullptr, false},
    {u"Property", u"QelBase", false},
    {u"PropertyContainer", u"Property", false},
    {u"PropertyDWORD", u"Property", false},
    {u"PropertyDouble", u"Property", false},
    {u"PropertyFloat", u"Property", false},
    {u"PropertyInt", u"Property", false},
    {u"PropertyPointer", u"Property", false},
    {u"PropertyUColor", u"Property", false},
    {u"Qel", nullptr, false},
    {u"QelAudio", nullptr, false},
    {u"QelBase", u"BasicLink", true},
    {u"QelBasePointer", u"QelBase", true},
    {u"QelGraphics", nullptr, false},
    {u"QelInput", nullptr, false},
    {u"QelNetwork", nullptr, false},
    {u"Quad", u"Skin", false},
    {u"RPC", nullptr, true},
    {u"Renderable", u"QelBase", false},
    {u"ResourceManager", nullptr, false},
    {u"Skin", u"QelBase", false},
    {u"Sound", u"QelBase", false},
    {u"SoundChannel", u"QelBase", false},
    {u"Texture", u"QelBase", false},
    {u"TimeKeeper", nullptr, false},
    {u"VertexBuffer", u"QelBase", false},
    {u"_02468b57", u"RPC", true},
    {u"_04790976", u"QelBase", true},
    {u"_21ae2a05", u"RPC", true},
    {u"_4229753a", u"Context", false},
    {u"_4472ef3a", u"RPC", true},
    {u"_67719ab0", u"RPC", true},
    {u"_7b13321b", u"RPC", true},
    {u"_98af025c", u"RPC", true},
    {u"_9a4605a1", u"RPC", true},
    {u"_ae3f6255", u"RPC", true},
    {u"_cfad751b", u"RPC", true},
};

uint32_t expectedHash(const std::u16string& name) {
    // Hash-named records carry the hash their name spells.
    if (name[0] == u'_')
        return static_cast<uint32_t>(std::stoul(std::string(name.begin() + 1, name.end()), nullptr, 16));
    // Other names go through the normal name hash, while "_02468b57" above is read as the hex
    // number 0x02468b57.
    return ClassInfo::hashName(name);
}

}  // namespace

TEST(EngineClasses, TheProgramRegistryHoldsExactlyTheTableInIdOrder) {
    ClassRegistry& registry = ClassRegistry::instance();
    // Only the first call on a registry acts, so this does no harm if the program registry has
    // been finalised already.
    registry.finalize();
    ASSERT_FALSE(registry.hasBadClasses());
    ASSERT_EQ(registry.getCount(), 49);
    ASSERT_EQ(static_cast<int>(EngineClass::Count), 49);
    for (int id = 0; id < 49; ++id) {
        SCOPED_TRACE(id);
        const ClassInfo* record = registry.getClassByIndex(id);
        ASSERT_NE(record, nullptr);
        // Identity is compared, not just equal names: the enum value and the registry index must
        // lead to the very same record.
        EXPECT_EQ(record, &engineClass(static_cast<EngineClass>(id)));
        EXPECT_EQ(record->getId(), id);
        EXPECT_EQ(record->getName(), rows[id].name);
        EXPECT_EQ(record->getHash(), expectedHash(rows[id].name));
        if (rows[id].parent) {
            ASSERT_NE(record->getParent(), nullptr);
            EXPECT_EQ(record->getParent()->getName(), rows[id].parent);
        } else {
            EXPECT_EQ(record->getParent(), nullptr);
        }
        if (rows[id].factory) {
            EXPECT_NE(record->getFactory(), nullptr);
        }
        // If two records shared a hash, the lookup would give only one of them and this check
        // would fail for the other.
        EXPECT_EQ(registry.findClassByHash(record->getHash()), record);
    }
}

TEST(EngineClasses, ClassesAnswerTheirTableRecordAndFactoriesMakeThem) {
    EXPECT_EQ(QelBase::classInfo.getName(), u"QelBase");
    // The factory result is cast to the base RPC, and the checks below go through that base to see
    // that the right class and its flags were made.
    std::unique_ptr<RPC> made(static_cast<RPC*>(engineClass(EngineClass::RPCGotoState).getFactory()()));
    EXPECT_EQ(made->getClass(), &engineClass(EngineClass::RPCGotoState));
    EXPECT_TRUE(made->getClass()->isKindOf(RPC::classInfo));
    EXPECT_EQ(made->bRunsOnServer, 1);
    EXPECT_EQ(made->bRunsOnClient, 1);
    EXPECT_EQ(made->bClientMayCall, 0);
    std::unique_ptr<RPC> base(static_cast<RPC*>(RPC::classInfo.getFactory()()));
    EXPECT_EQ(base->bRunsOnServer + base->bRunsOnClient + base->bClientMayCall, 0);
}
