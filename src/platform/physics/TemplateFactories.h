#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace physics {

// Adds the physics layer's template types (Body, the colliders, the links, ContactWatcher;
// docs/bundle-format.md) to a registry, and the 3D types it does not offer, which refuse with why.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace physics
