#pragma once
// Run-time class identity for the engine's object families: one static ClassInfo record per registered
// class, collected while static objects are constructed and sorted by name once at start-up.
//
// The engine's classes are registered in one fixed table (EngineClasses.h) and bind to their record there:
//   class Camera : public QelBase {
//   public:
//       static ClassInfo& classInfo;
//       const ClassInfo* getClass() const override { return &classInfo; }
//   ...
//   ClassInfo& Camera::classInfo = engineClass(EngineClass::Camera);
// The root of a family declares getClass as its first virtual operation, so it sits in slot 0 of every
// object of the family. A class without a record of its own inherits getClass and answers its nearest
// registered ancestor's record. The constructors below also serve registries that tests build.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ClassRegistry;

// Creates a default object of a registered class, owned by the caller; null for classes without one.
using ClassFactory = void* (*)();

// A factory for class T, for records that have one.
template <typename T>
void* createObject() {
    return new T();
}

class ClassInfo {
public:
    // Registers a record whose hash is computed from name. A record whose parent is itself is a root.
    ClassInfo(std::u16string_view name, ClassInfo* parent, ClassFactory factory);
    // Registers a record under the hash name "_" + eight lower-case hex digits of hash, carrying that hash.
    ClassInfo(uint32_t hash, ClassInfo* parent, ClassFactory factory);
    // Registers a record with the given hash and name in the given registry (the general form).
    ClassInfo(ClassRegistry& registry, uint32_t hash, std::u16string_view name, ClassInfo* parent,
              ClassFactory factory);
    virtual ~ClassInfo() = default;
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // A copy of the registered name.
    std::u16string getName() const { return name; }
    uint32_t getHash() const { return hash; }
    // Index in the sorted table; -1 until the registry is finalised.
    int32_t getId() const { return id; }
    // The parent class's record; null for a root.
    const ClassInfo* getParent() const { return parent; }
    ClassFactory getFactory() const { return factory; }
    // Installs the factory of a fixed-table record whose class lives in a layer above the table's.
    void setFactory(ClassFactory newFactory) { factory = newFactory; }
    // The record registered before this one; null at the end of the list.
    const ClassInfo* getNext() const { return next; }
    // True when kind is this record or one of its ancestors.
    bool isKindOf(const ClassInfo& kind) const;

    // Name hash over UTF-16 units: h = h * 33 + unit, modulo 2^32, from 0.
    static uint32_t hashName(std::u16string_view name);
    // The name of a class registered under a hash: "_" and the hash as eight lower-case hex digits.
    static std::u16string hashedName(uint32_t hash);

private:
    friend class ClassRegistry;

    std::u16string name;
    uint32_t hash;
    int32_t id = -1;
    ClassFactory factory;
    ClassInfo* next = nullptr;
    ClassInfo* parent;
};

class ClassRegistry {
public:
    // An empty registry; the program uses instance(), tests their own.
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The program's registry, created on first use (by the first record's construction).
    static ClassRegistry& instance();

    // Links a record at the head of the list; called by the ClassInfo constructors.
    void add(ClassInfo* info);
    // Sorts the records by name, flags duplicate names and numbers the records; only the first call acts.
    void finalize();
    // True when finalize found two records with the same name.
    bool hasBadClasses() const { return bBadClasses; }
    // Number of records in the sorted table (0 before finalisation).
    int getCount() const { return static_cast<int>(classes.size()); }
    // The record with that id; null when the index is outside the table.
    const ClassInfo* getClassByIndex(int index) const;
    // The most recently registered record with that hash; null when there is none.
    const ClassInfo* findClassByHash(uint32_t hash) const;
    // The most recently registered record; the list continues through ClassInfo::getNext.
    const ClassInfo* getHead() const { return head; }

private:
    bool bBadClasses = false;
    std::vector<ClassInfo*> classes;
    ClassInfo* head = nullptr;
};
