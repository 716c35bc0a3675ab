#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {
class Engine;
}

namespace bundle {

class AssetResolver;

// Builds a template's components by type name. Layers that bring component types (UI widgets,
// audio sources, the drag widget) add their factories to their engine's registry; a template that
// names a type nobody added fails to spawn with an error that names it. Main thread only: the
// registry takes no lock.
class ComponentFactoryRegistry {
public:
    // Adds the component described by `settings` to the object; throws to refuse bad settings.
    using ComponentFactory =
        std::function<void(engine::GameObject& object, const nlohmann::json& settings, const AssetResolver& resolver)>;
    // Makes the transform of an object whose template names a transform type (a UI rectangle);
    // the template's position, rotation and scale are applied to it afterwards.
    using TransformFactory = std::function<std::unique_ptr<engine::Transform>(const nlohmann::json& settings,
                                                                              const AssetResolver& resolver)>;

    // Adds the engine's registry, empty (once, while the engine is set up); the layers that bring
    // component types then add their factories to it.
    static ComponentFactoryRegistry& install(engine::Engine& engine);
    // The engine's registry, which its templates use unless they are handed another one; throws
    // engine::ServiceMissing before install.
    static ComponentFactoryRegistry& of(engine::Engine& engine);

    // Adds or replaces the factory of a type.
    void addComponent(const std::string& type, ComponentFactory factory);
    void addTransform(const std::string& type, TransformFactory factory);
    void removeComponent(const std::string& type) { components_.erase(type); }
    void removeTransform(const std::string& type) { transforms_.erase(type); }

    const ComponentFactory* component(const std::string& type) const;
    const TransformFactory* transform(const std::string& type) const;

private:
    std::map<std::string, ComponentFactory> components_;
    std::map<std::string, TransformFactory> transforms_;
};

} // namespace bundle
