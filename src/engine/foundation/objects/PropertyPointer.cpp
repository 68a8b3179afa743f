/*
 * Moves a bound object pointer through a packet in one of three forms and shows it as a resource
 * name or an address. Both reading paths, packet and text, end in setValue, so a subclass can
 * react there. Text is resolved through the resource manager first and then against the engine's
 * list of live objects.
 */
#include "engine/foundation/objects/PropertyPointer.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyPointer::classInfo = engineClass(EngineClass::PropertyPointer);

namespace {

ResourceManager* resources() {
    return qel ? qel->pResourceManager : nullptr;
}

// The live engine object at that address, or null.
QelBase* liveObjectAt(uint64_t address) {
    // Only addresses are compared, so a number typed as text is never dereferenced. The walk is
    // linear in the number of listed objects.
    if (!qel) return nullptr;
    for (BasicLink* node = qel->objectList.firstChild; node; node = node->next) {
        QelBase* object = static_cast<ObjectListLink*>(node)->owner;
        if (reinterpret_cast<uintptr_t>(object) == address) return object;
    }
    return nullptr;
}

}  // namespace

PropertyPointer::PropertyPointer(const std::u16string& name, uint32_t flags, QelBase** address,
                                 const ClassInfo* pointee)
    : Property(name, flags), value(address), pointee(pointee) {}

void PropertyPointer::serializeValue(Packet& packet) {
    if (flags & RAW_POINTER)
        packet.doPointer(*value);
    else if (flags & BY_RESOURCE)
        packet.doResourcePointer2(*value);
    else
        packet.doPointer2(*value);
    // Storing the value again changes nothing here, but setValue is virtual and an override is
    // thus called after each transfer, in writing as well as reading.
    setValue(*value);
}

std::u16string PropertyPointer::toString() {
    QelBase* object = *value;
    if (!object) return u"NULL";
    if (ResourceManager* manager = resources()) {
        std::u16string name = manager->getName(object);
        if (!name.empty()) return name;
    }
    return format(u"%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
}

void PropertyPointer::fromString(const std::u16string& text) {
    if (ResourceManager* manager = resources()) {
        // Names win over addresses: a resource registered as "10" is chosen before the text is
        // tried as hex 10.
        if (QelBase* resource = manager->find(false, text)) return setValue(resource);
    }
    uint64_t address;
    if (!parseHex(text, address)) return;
    // Zero needs its own case, since no listed object has that address and the search below would
    // leave the member unchanged.
    if (address == 0) return setValue(nullptr);
    if (QelBase* object = liveObjectAt(address)) setValue(object);
}

std::u16string PropertyPointer::describe() {
    QelBase* object = *value;
    if (!object) return format(u"%s:NULL", name);
    return format(u"%s:%s%d", name, object->getClass()->getName(), object->objectUID);
}

void PropertyPointer::setValue(QelBase* object) {
    *value = object;
}
