/*
 * Keeps two maps in step, from name to object and from object to its first name, so that resources
 * can be found by name and named again. Registration fills both, and look-ups only read them.
 */
#include "engine/foundation/objects/ResourceManager.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& ResourceManager::classInfo = engineClass(EngineClass::ResourceManager);

ResourceManager::ResourceManager() {
    logMethod("ResourceManager::ResourceManager", u"Starting...");
}

ResourceManager::~ResourceManager() {
    logMethod("ResourceManager::~ResourceManager", format(u"Destroying %d resources.", resourceCount));
}

void ResourceManager::addResource(QelBase* object, const std::u16string& name) {
    if (resources.count(name))
        ErrorManager::assertionFailed("ResourceManager::addResource", u"map.find(key) == map.end()", __FILE__,
                                      __LINE__);
    resources.emplace(name, object);
    names.emplace(object, name);  // a second name for the same object leaves the first in place
    // This counts names, not objects: one object registered under two names adds 2 here but has a
    // single entry in names.
    ++resourceCount;
}

QelBase* ResourceManager::find(bool mustExist, std::u16string_view name) {
    auto it = resources.find(name);
    if (it != resources.end()) return it->second;
    // Callers that can do without the resource pass false and test for null, as
    // PropertyPointer::fromString does before trying an address.
    if (mustExist)
        QEL_FATAL("ResourceManager::find", format(u"Could not find resource '%s'.", std::u16string(name)));
    return nullptr;
}

void ResourceManager::reportWrongClass(std::u16string_view name) {
    const std::u16string statement = u"resource '" + std::u16string(name) + u"' is of the class asked for";
    ErrorManager::assertionFailed("ResourceManager::find", statement.c_str(), __FILE__, __LINE__);
}

std::u16string ResourceManager::getName(QelBase* object) {
    // An empty result means the object is not registered, or was registered under an empty name;
    // PropertyPointer::toString then falls back to the address.
    auto it = names.find(object);
    return it == names.end() ? std::u16string() : it->second;
}
