/*
 * Keeps two maps from type name to factory, one for components and one for transforms, in a
 * service the engine holds. install must run before of; the same name may stand in both maps.
 */
#include "platform/bundle/ComponentFactoryRegistry.h"

#include "platform/engine/Engine.h"

namespace bundle {

ComponentFactoryRegistry& ComponentFactoryRegistry::install(engine::Engine& engine) {
    return engine.services().emplace<ComponentFactoryRegistry>();
}

ComponentFactoryRegistry& ComponentFactoryRegistry::of(engine::Engine& engine) {
    return engine.services().get<ComponentFactoryRegistry>();
}

void ComponentFactoryRegistry::addComponent(const std::string& type, ComponentFactory factory) {
    components_[type] = std::move(factory);
}

void ComponentFactoryRegistry::addTransform(const std::string& type, TransformFactory factory) {
    transforms_[type] = std::move(factory);
}

// The pointer leads into the map: adding other types leaves it good, while removing this type ends
// it.
const ComponentFactoryRegistry::ComponentFactory* ComponentFactoryRegistry::component(const std::string& type) const {
    const auto it = components_.find(type);
    return it == components_.end() ? nullptr : &it->second;
}

const ComponentFactoryRegistry::TransformFactory* ComponentFactoryRegistry::transform(const std::string& type) const {
    const auto it = transforms_.find(type);
    return it == transforms_.end() ? nullptr : &it->second;
}

} // namespace bundle
