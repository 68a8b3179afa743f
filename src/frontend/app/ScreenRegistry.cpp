#include "frontend/app/ScreenRegistry.h"

#include "engine/foundation/core/ErrorManager.h"

void ScreenRegistry::add(const std::u16string& name, Factory factory) {
    table()[name] = factory;
}

bool ScreenRegistry::has(const std::u16string& name) {
    auto it = table().find(name);
    return it != table().end() && it->second;
}

Context* ScreenRegistry::create(const std::u16string& name) {
    auto it = table().find(name);
    Factory factory = it == table().end() ? nullptr : it->second;
    // A screen asked for by name that no layer registered is a wiring fault of the program.
    QEL_ASSERT("ScreenRegistry::create", factory != nullptr);
    return factory();
}

void ScreenRegistry::clear() {
    table().clear();
}

std::map<std::u16string, ScreenRegistry::Factory>& ScreenRegistry::table() {
    static std::map<std::u16string, Factory> factories;
    return factories;
}
