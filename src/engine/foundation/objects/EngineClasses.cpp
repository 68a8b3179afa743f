/*
 * Defines the storage of the class table and the registry its records join. During static
 * initialisation the rows are constructed in index order, and each constructor passes its record
 * to ClassRegistry::add, which puts it at the head, so the table's records are linked from last to
 * first until finalize sorts them into its own array. The rows must stay in EngineClass order,
 * because engineClass and record index the table by the enum value: two swapped rows would still
 * compile but would bind two classes to each other's name, parent and factory.
 */
#include "engine/foundation/objects/EngineClasses.h"

#include "engine/foundation/objects/BasicLink.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/objects/QelBasePointer.h"
#include "engine/foundation/replication/NetRoleSync.h"
#include "engine/foundation/replication/RPC.h"
#include "engine/foundation/replication/RPCAppendChild.h"
#include "engine/foundation/replication/RPCDestroyChildren.h"
#include "engine/foundation/replication/RPCGotoState.h"
#include "engine/foundation/replication/RPCNetDelete.h"
#include "engine/foundation/replication/RPCRemoteHook1.h"
#include "engine/foundation/replication/RPCRemoteHook2.h"
#include "engine/foundation/replication/RPCRemoveChild.h"
#include "engine/foundation/replication/RPCSetRandomSeed.h"
#include "engine/foundation/replication/RPCSetState.h"

namespace {

// Gives the address of a row without reading it, so a row may name a parent that is constructed
// later. Camera, row 1, names QelBase, row 23: the constructor only stores the pointer, which
// becomes useful once the whole table is built. For BasicLink, row 0, the result equals the record
// under construction, and the ClassInfo constructor turns that into a null parent, which ends the
// loop in isKindOf.
constexpr ClassInfo* record(EngineClass which) {
    return &engineClassTable[static_cast<int>(which)];
}

}  // namespace

// The program registry lives here, beside the table, so that every program that registers or looks up a
// class links the whole table. Function-local: built during the first record's construction.
ClassRegistry& ClassRegistry::instance() {
    // The public ClassInfo constructors call this function while preparing the arguments of the
    // general constructor, so the registry exists before add touches its head, whichever source
    // file's static objects are constructed first. It is also complete before the first record is,
    // so at exit it is destroyed after the records.
    static ClassRegistry registry;
    return registry;
}

// Records whose class lives in a layer above this one start without a factory (see the header). A record
// naming itself as parent is a root.
ClassInfo engineClassTable[static_cast<int>(EngineClass::Count)] = {
    {u"BasicLink", record(EngineClass::BasicLink), createObject<BasicLink>},
    {u"Camera", record(EngineClass::QelBase), nullptr},
    {u"Console", record(EngineClass::Context), nullptr},
    {u"Context", record(EngineClass::QelBase), nullptr},
    {u"ContextBlender", record(EngineClass::Context), nullptr},
    {u"ContextManager", record(EngineClass::Context), nullptr},
    {u"ErrorManager", record(EngineClass::ErrorManager), nullptr},
    {u"FileManager", record(EngineClass::FileManager), nullptr},
    {u"FontCache", record(EngineClass::QelBase), nullptr},
    {u"FontCacheEntry", record(EngineClass::QelBase), nullptr},
    {u"FontGDI", record(EngineClass::QelBase), nullptr},
    {u"FontQuad", record(EngineClass::QelBase), nullptr},
    {u"Logger", record(EngineClass::Logger), nullptr},
    {u"Property", record(EngineClass::QelBase), nullptr},
    {u"PropertyContainer", record(EngineClass::Property), nullptr},
    {u"PropertyDWORD", record(EngineClass::Property), nullptr},
    {u"PropertyDouble", record(EngineClass::Property), nullptr},
    {u"PropertyFloat", record(EngineClass::Property), nullptr},
    {u"PropertyInt", record(EngineClass::Property), nullptr},
    {u"PropertyPointer", record(EngineClass::Property), nullptr},
    {u"PropertyUColor", record(EngineClass::Property), nullptr},
    {u"Qel", record(EngineClass::Qel), nullptr},
    {u"QelAudio", record(EngineClass::QelAudio), nullptr},
    {u"QelBase", record(EngineClass::BasicLink), createObject<QelBase>},
    {u"QelBasePointer", record(EngineClass::QelBase), createObject<QelBasePointer>},
    {u"QelGraphics", record(EngineClass::QelGraphics), nullptr},
    {u"QelInput", record(EngineClass::QelInput), nullptr},
    {u"QelNetwork", record(EngineClass::QelNetwork), nullptr},
    {u"Quad", record(EngineClass::Skin), nullptr},
    {u"RPC", record(EngineClass::RPC), createObject<RPC>},
    {u"Renderable", record(EngineClass::QelBase), nullptr},
    {u"ResourceManager", record(EngineClass::ResourceManager), nullptr},
    {u"Skin", record(EngineClass::QelBase), nullptr},
    {u"Sound", record(EngineClass::QelBase), nullptr},
    {u"SoundChannel", record(EngineClass::QelBase), nullptr},
    {u"Texture", record(EngineClass::QelBase), nullptr},
    {u"TimeKeeper", record(EngineClass::TimeKeeper), nullptr},
    {u"VertexBuffer", record(EngineClass::QelBase), nullptr},
    {0x02468b57u, record(EngineClass::RPC), createObject<RPCAppendChild>},
    {0x04790976u, record(EngineClass::QelBase), createObject<NetRoleSync>},
    {0x21ae2a05u, record(EngineClass::RPC), createObject<RPCSetState>},
    {0x4229753au, record(EngineClass::Context), nullptr},
    {0x4472ef3au, record(EngineClass::RPC), createObject<RPCNetDelete>},
    {0x67719ab0u, record(EngineClass::RPC), createObject<RPCRemoteHook1>},
    {0x7b13321bu, record(EngineClass::RPC), createObject<RPCGotoState>},
    {0x98af025cu, record(EngineClass::RPC), createObject<RPCRemoveChild>},
    {0x9a4605a1u, record(EngineClass::RPC), createObject<RPCRemoteHook2>},
    {0xae3f6255u, record(EngineClass::RPC), createObject<RPCDestroyChildren>},
    {0xcfad751bu, record(EngineClass::RPC), createObject<RPCSetRandomSeed>},
};
