#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace world {

// Adds the world layer's template type (WorldSprite; docs/bundle-format.md) to a registry.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace world
