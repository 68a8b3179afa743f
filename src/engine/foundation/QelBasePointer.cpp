/*
 * Wraps a single object pointer in an engine object, so that the pointer can be listed as a
 * property and sent in a packet.
 */
#include "engine/foundation/QelBasePointer.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyPointer.h"

ClassInfo& QelBasePointer::classInfo = engineClass(EngineClass::QelBasePointer);

void QelBasePointer::addProperties(PropertyContainer* container) {
    QelBase::addProperties(container);
    container->appendChild(new PropertyPointer(u"pObject", 0, &pObject, &QelBase::classInfo));
}

void QelBasePointer::netSerializeChildren(Packet& packet) {
    QelBase::netSerializeChildren(packet);
    // The result is ignored, so this method raises no error for a null pointer.
    packet.doPointer2(pObject);
}
