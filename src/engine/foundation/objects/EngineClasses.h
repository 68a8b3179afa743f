#pragma once
// The engine's fixed table of class records. All records are defined together in one place that every
// program using the class registry links, so the set of records, and with it every class id, never
// depends on which classes a program happens to use. A class binds to its record by the table's name:
//   ClassInfo& Camera::classInfo = engineClass(EngineClass::Camera);
// A class whose record has a factory but lives in a layer above this one installs it with
// ClassInfo::setFactory when it is built.
#include "engine/foundation/objects/ClassInfo.h"

// The records in the order of their ids (sorted by registered name); hash-named records are listed under
// the class they stand for.
enum class EngineClass : int {
    BasicLink,
    Camera,
    Console,
    Context,
    ContextBlender,
    ContextManager,
    ErrorManager,
    FileManager,
    FontCache,
    FontCacheEntry,
    FontGDI,
    FontQuad,
    Logger,
    Property,
    PropertyContainer,
    PropertyDWORD,
    PropertyDouble,
    PropertyFloat,
    PropertyInt,
    PropertyPointer,
    PropertyUColor,
    Qel,
    QelAudio,
    QelBase,
    QelBasePointer,
    QelGraphics,
    QelInput,
    QelNetwork,
    Quad,
    RPC,
    Renderable,
    ResourceManager,
    Skin,
    Sound,
    SoundChannel,
    Texture,
    TimeKeeper,
    VertexBuffer,
    RPCAppendChild,      // "_02468b57"
    NetRoleSync,         // "_04790976"
    RPCSetState,         // "_21ae2a05"
    ContextMenu,         // "_4229753a"
    RPCNetDelete,        // "_4472ef3a"
    RPCRemoteHook1,      // "_67719ab0"
    RPCGotoState,        // "_7b13321b"
    RPCRemoveChild,      // "_98af025c"
    RPCRemoteHook2,      // "_9a4605a1"
    RPCDestroyChildren,  // "_ae3f6255"
    RPCSetRandomSeed,    // "_cfad751b"
    Count
};

// The table's records, in EngineClass order; they register in the program registry at start-up.
extern ClassInfo engineClassTable[static_cast<int>(EngineClass::Count)];

// The record of one engine class (usable in constant initialisation of a reference).
constexpr ClassInfo& engineClass(EngineClass which) {
    return engineClassTable[static_cast<int>(which)];
}
