#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace effects {

// Adds the effects' template types to `registry`: Emitter (on an object in the world) and
// CanvasEmitter (on a canvas's object), with the fields docs/bundle-format.md lists. Scripts'
// AddComponent("Emitter", {...}) takes the same fields. A factory refuses fields it does not know
// and values of the wrong form, naming them.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry);

} // namespace effects
