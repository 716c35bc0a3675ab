#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace render {

// Adds the render layer's template type (Camera; docs/bundle-format.md) to a registry.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace render
