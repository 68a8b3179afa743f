/*
 * Adds one object reference to the base object's serialised data, both as a declared property and
 * in the children-only transfer.
 */
#include "engine/foundation/objects/QelBasePointer.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& QelBasePointer::classInfo = engineClass(EngineClass::QelBasePointer);

void QelBasePointer::addProperties(PropertyContainer* container) {
    QelBase::addProperties(container);
    container->appendChild(new PropertyPointer(u"pObject", 0, &pObject, &QelBase::classInfo));
}

void QelBasePointer::netSerializeChildren(Packet& packet) {
    QelBase::netSerializeChildren(packet);
    // The reference follows the base's child data, so a reader must take both in this order.
    packet.doPointer2(pObject);
}
