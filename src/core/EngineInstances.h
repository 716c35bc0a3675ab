#pragma once
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
class Engine;
}

namespace core {

// The framework's single instances in one engine (an engine service): those of the plain-class
// singletons (Singleton<T>) and the components of the scene-component singletons (AssetManager,
// AudioManager, UIManager, ExternalInterface, HttpUtil). Each engine has its own, so two engines
// in one process stay apart and a new engine starts without the last one's. The plain instances go
// when the engine goes, the last made first. Main thread only.
class EngineInstances {
public:
    static EngineInstances& install(engine::Engine& engine);
    // The engine's instances; throws engine::ServiceMissing before install.
    static EngineInstances& of(engine::Engine& engine);

    EngineInstances() = default;
    ~EngineInstances();
    EngineInstances(const EngineInstances&) = delete;
    EngineInstances& operator=(const EngineInstances&) = delete;

    // The slot of Singleton<T>'s instance (empty until it is made).
    template <class T>
    std::shared_ptr<T> plain() const {
        return std::static_pointer_cast<T>(findPlain(typeid(T)));
    }
    // The same without sharing it: for a look that keeps nothing.
    template <class T>
    T* plainIfMade() const {
        return static_cast<T*>(findPlainRaw(typeid(T)));
    }
    template <class T>
    void setPlain(std::shared_ptr<T> instance) {
        setPlain(typeid(T), std::move(instance));
    }
    // The component singleton of type T, or nullptr while there is none (or it was destroyed).
    template <class T>
    T* component() const {
        return static_cast<T*>(findComponent(typeid(T)));
    }
    void setComponent(const std::type_info& type, engine::Object* component);

private:
    std::shared_ptr<void> findPlain(const std::type_info& type) const;
    void* findPlainRaw(const std::type_info& type) const;
    const std::shared_ptr<void>* findPlainSlot(const std::type_info& type) const;
    void setPlain(const std::type_info& type, std::shared_ptr<void> instance);
    engine::Object* findComponent(const std::type_info& type) const;

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> plain_;
    std::vector<std::pair<std::type_index, engine::Ref<engine::Object>>> components_;
};

} // namespace core
