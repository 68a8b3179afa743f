#include "engine/foundation/objects/ClassInfo.h"

#include <utility>

#include "engine/foundation/text/TextUtils.h"

ClassInfo::ClassInfo(std::u16string_view name, ClassInfo* parent, ClassFactory factory)
    : ClassInfo(ClassRegistry::instance(), hashName(name), name, parent, factory) {}

ClassInfo::ClassInfo(uint32_t hash, ClassInfo* parent, ClassFactory factory)
    : ClassInfo(ClassRegistry::instance(), hash, hashedName(hash), parent, factory) {}

ClassInfo::ClassInfo(ClassRegistry& registry, uint32_t hash, std::u16string_view name, ClassInfo* parent,
                     ClassFactory factory)
    : name(name), hash(hash), factory(factory), parent(parent == this ? nullptr : parent) {
    registry.add(this);
}

bool ClassInfo::isKindOf(const ClassInfo& kind) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == &kind) return true;
    return false;
}

uint32_t ClassInfo::hashName(std::u16string_view name) {
    uint32_t h = 0;
    for (char16_t c : name) h = h * 33u + c;  // unsigned arithmetic wraps modulo 2^32
    return h;
}

std::u16string ClassInfo::hashedName(uint32_t hash) {
    return format(u"_%08x", hash);
}

void ClassRegistry::add(ClassInfo* info) {
    info->next = head;
    head = info;
}

void ClassRegistry::finalize() {
    if (!classes.empty()) return;
    for (ClassInfo* c = head; c; c = c->next) classes.push_back(c);
    // Selection sort keeps duplicate detection simple: every name is compared with the running minimum, and
    // of two equal names the second meets the first once the first has become that minimum. u16string
    // compares code unit by code unit, so "_" sorts after the capitals.
    const size_t n = classes.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < n; ++j) {
            if (classes[j]->name == classes[m]->name) bBadClasses = true;
            if (classes[j]->name < classes[m]->name) m = j;
        }
        std::swap(classes[i], classes[m]);
    }
    for (size_t i = 0; i < n; ++i) classes[i]->id = static_cast<int32_t>(i);
}

const ClassInfo* ClassRegistry::getClassByIndex(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return classes[index];
}

const ClassInfo* ClassRegistry::findClassByHash(uint32_t hash) const {
    for (const ClassInfo* c = head; c; c = c->next)
        if (c->hash == hash) return c;
    return nullptr;
}
