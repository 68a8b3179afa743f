/*
 * Supplies the neutral defaults of a property and the text conversions that value properties
 * share. Moving a tree with netSerialize and moving a member with serializeValue are separate
 * paths. The parsers convert to UTF-8 first because sscanf reads narrow text.
 */
#include "engine/foundation/objects/Property.h"

#include <cstdio>

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& Property::classInfo = engineClass(EngineClass::Property);

Property::Property(const std::u16string& name, uint32_t flags) : flags(flags), name(name) {}

void Property::netSerialize(Packet& packet) {
    // A skip bit counts only when property and packet both carry it: flags 1 with packet flags 1
    // stops here, while flags 1 with packet flags 2 goes on to the children.
    if (flags & packet.getFlags() & (SKIP_TRANSFER | SKIP_RAW)) return;
    for (BasicLink* child = firstChild; child; child = child->next) static_cast<QelBase*>(child)->netSerialize(packet);
}

void Property::serializeValue(Packet&) {}

std::u16string Property::toString() {
    return u"";
}

void Property::fromString(const std::u16string&) {}

std::u16string Property::describe() {
    return format(u"%s:%s", name, toString());
}

bool Property::parseInt(const std::u16string& text, int32_t& value) {
    long long parsed;
    if (std::sscanf(wstringToUtf8(text).c_str(), "%lld", &parsed) != 1) return false;
    // Parsing in 64 bits and then narrowing lets unsigned text through: "4294967295" becomes -1,
    // the same 32 bits.
    value = static_cast<int32_t>(parsed);
    return true;
}

bool Property::parseDouble(const std::u16string& text, double& value) {
    return std::sscanf(wstringToUtf8(text).c_str(), "%lf", &value) == 1;
}

bool Property::parseHex(const std::u16string& text, uint64_t& value) {
    unsigned long long parsed;
    if (std::sscanf(wstringToUtf8(text).c_str(), "%llx", &parsed) != 1) return false;
    value = parsed;
    return true;
}

std::u16string Property::realToString(double value) {
    std::u16string text = format(u"%.9lf", value);
    // Without a point, trailing zeros would be significant digits, so the text is returned whole.
    // With one, the trimming stops at the point at the latest.
    if (text.find(u'.') == std::u16string::npos) return text;
    while (text.back() == u'0') text.pop_back();
    // "2.000000000" has been trimmed to "2." and becomes "2.0".
    if (text.back() == u'.') text.push_back(u'0');
    return text;
}
