#pragma once
// The engine's map between unique resource names and resource objects; it never owns the objects (the
// object tree does) and registrations last as long as the manager.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/QelBase.h"

class ResourceManager {
public:
    static ClassInfo& classInfo;
    // The class record (a root class without a factory).
    virtual const ClassInfo* getClass() const { return &classInfo; }

    // Logs that it starts.
    ResourceManager();
    // Logs the number of registrations; deletes no resource.
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Registers the object under the name; a name registered before is a failed assertion.
    void addResource(QelBase* object, const std::u16string& name);
    // The object registered under the exact name; when there is none, null, or a fatal error when mustExist.
    // A name given as a literal or a view is looked up as it stands, without a copy.
    QelBase* find(bool mustExist, std::u16string_view name);
    // The same look-up for an object of class T (or a class derived from it): a miss answers as above; an
    // object of another class is a failed assertion.
    template <typename T>
    T* find(bool mustExist, std::u16string_view name) {
        QelBase* object = find(mustExist, name);
        if (object && !object->getClass()->isKindOf(T::classInfo)) reportWrongClass(name);
        return static_cast<T*>(object);
    }
    // The first name the object was registered under, or the empty string.
    std::u16string getName(QelBase* object);

    // The failed assertion of a typed look-up that found an object of another class.
    [[noreturn]] static void reportWrongClass(std::u16string_view name);

    std::map<std::u16string, QelBase*, std::less<>> resources;  // looked up by view as well as by string
    std::map<QelBase*, std::u16string> names;
    int32_t resourceCount = 0;
};
