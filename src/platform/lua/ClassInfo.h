#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {
class Object;
}

namespace lua {

class Handle;

// One address per C++ type, across translation units: the key under which its bound class is found.
template <class T>
struct TypeKey {
    static constexpr char key = 0;
};
template <class T>
constexpr const void* typeKey() {
    return &TypeKey<std::remove_cv_t<T>>::key;
}

// A class bound in one Lua state: its names, its base, how a pointer to it becomes a pointer to
// the base, and the registry references of its class table and member tables.
struct ClassInfo {
    std::string name;      // "GameObject"
    std::string fullName;  // "Engine.GameObject"
    const void* typeKey = nullptr;
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    // Engine object classes only: the object as this class, or nullptr when it is not one.
    void* (*fromObject)(engine::Object*) = nullptr;
    // Text form of a live instance; nullptr: the class name.
    std::string (*toString)(const Handle&) = nullptr;
    // Classes with isDone(): whether the object (a pointer to this class) is done, for waits.
    bool (*isDone)(void*) = nullptr;
    int depth = 0;  // 0 for a root class
    int tableRef = -1;
    int gettersRef = -1;
    int settersRef = -1;
    int staticGettersRef = -1;
    int staticSettersRef = -1;
    // Root plain classes only: the weak table of the one handle of each live object of the class
    // or its subclasses, keyed by the object's address as this class; made on first use.
    mutable int plainHandlesRef = -1;
    bool engineObject = false;

    // `object` (a pointer to this class) as a pointer to the class with key `target`, walking the
    // base links; nullptr when `target` is not this class or one of its bases.
    void* castTo(void* object, const void* target) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c->typeKey == target) return object;
            if (!c->base) break;
            object = c->toBase(object);
        }
        return nullptr;
    }
    // The root of this class's chain; `object` (a pointer to this class) becomes a pointer to it.
    const ClassInfo& root(void*& object) const {
        const ClassInfo* c = this;
        for (; c->base; c = c->base) object = c->toBase(object);
        return *c;
    }
    bool derivesFrom(const void* target) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c->typeKey == target) return true;
        }
        return false;
    }
};

} // namespace lua
