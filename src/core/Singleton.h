#pragma once
#include <memory>
#include <type_traits>

#include "core/EngineInstances.h"

namespace engine {
class Engine;
}

namespace core {

// The lazily created single instance of a plain class, one per engine (kept by its
// EngineInstances). T derives from Singleton<T> and is made with its engine when it takes one
// (T(engine::Engine&)), else with no arguments; an object made directly is a separate object,
// never the single instance. Main thread only: no lock. The instance is shared: scripts' handles
// to it keep it alive after DestroyInstance, so a handle kept across a DestroyInstance still names
// a live (if no longer single) object.
template <class T>
class Singleton {
public:
    static T& GetInstance(engine::Engine& engine) {
        if (T* existing = EngineInstances::of(engine).plainIfMade<T>()) return *existing;
        return *SharedInstance(engine);
    }
    static std::shared_ptr<T> SharedInstance(engine::Engine& engine) {
        EngineInstances& instances = EngineInstances::of(engine);
        if (auto existing = instances.plain<T>()) return existing;
        // A failing constructor leaves the slot empty and passes its error on.
        std::shared_ptr<T> made;
        if constexpr (std::is_constructible_v<T, engine::Engine&>) {
            made = std::make_shared<T>(engine);
        } else {
            made = std::make_shared<T>();
        }
        instances.setPlain<T>(made);
        return made;
    }
    static T& Instance(engine::Engine& engine) { return GetInstance(engine); }
    static void CreateInstance(engine::Engine& engine) { SharedInstance(engine); }
    // Drops the instance; the next GetInstance() creates a new one.
    static void DestroyInstance(engine::Engine& engine) { EngineInstances::of(engine).setPlain<T>(nullptr); }
    static bool HasInstance(engine::Engine& engine) {
        return EngineInstances::of(engine).plainIfMade<T>() != nullptr;
    }

protected:
    Singleton() = default;
};

} // namespace core
