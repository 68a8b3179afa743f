/*
 * Treats a list of child properties as one value, moving and describing them in list order.
 * Children must be Property objects, since the casts are unchecked. A nested container recurses
 * through the same virtual calls.
 */
#include "engine/foundation/objects/PropertyContainer.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& PropertyContainer::classInfo = engineClass(EngineClass::PropertyContainer);

PropertyContainer::PropertyContainer(const std::u16string& name, uint32_t flags) : Property(name, flags) {}

void PropertyContainer::serializeValue(Packet& packet) {
    // Both sides decide from the child's flags and the packet's direction alone, so writer and reader skip
    // the same children.
    const uint32_t skipped = SKIP_TRANSFER | SKIP_RAW | (packet.isWriting() ? READ_ONLY : WRITE_ONLY);
    for (BasicLink* child = firstChild; child; child = child->next) {
        Property* property = static_cast<Property*>(child);
        // Skipping a container here skips its whole subtree, whatever flags its children have.
        if (!(property->flags & skipped)) property->serializeValue(packet);
    }
}

std::u16string PropertyContainer::toString() {
    return firstChild ? u"..." : u"(empty)";
}

std::u16string PropertyContainer::describe() {
    // A container named pos with children x at 1.5 and y at 2.0 gives "pos(x:1.5,y:2.0)"; an empty
    // one gives "pos()".
    std::u16string text = name + u"(";
    for (BasicLink* child = firstChild; child; child = child->next) {
        if (child != firstChild) text += u",";
        text += static_cast<Property*>(child)->describe();
    }
    return text + u")";
}
