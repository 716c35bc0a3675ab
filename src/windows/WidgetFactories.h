#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace windows {

// Adds the UI subsystem's template types to `registry`: WidgetForDrag (`drag`, `matching`),
// WidgetDoScale (`from`, `to`, `scaleTime`, `duration`) and ButtonBehaviourScript (`button`,
// `normalSprite`, `highlightedSprite`, `pressedSprite`, `disabledSprite`); docs/bundle-format.md
// lists them. A factory refuses fields it does not know and values of the wrong form, naming them.
void registerWidgetFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace windows
