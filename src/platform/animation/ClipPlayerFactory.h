#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace animation {

// The template component "ClipPlayer" (and what scripts' AddComponent("ClipPlayer", fields) makes):
//   {"type": "ClipPlayer", "clips": [{"asset": "spin.clip"}], "playAtStart": "spin", "speed": 1,
//    "unscaledTime": false}
// Every key but "type" may be left out. Each clip is held under its name without ".clip"; a
// reference that is no clip, a "playAtStart" that names no clip held, or a setting of the wrong
// kind is refused.
//
// And "StatePlayer":
//   {"type": "StatePlayer", "graph": {"asset": "hero.states"}, "speed": 1, "unscaledTime": false}
// whose graph's clips are loaded from the bundles loaded when it is made.
class ClipPlayerFactory {
public:
    static constexpr const char* typeName = "ClipPlayer";
    static constexpr const char* stateTypeName = "StatePlayer";
    // Adds both types.
    static void registerWith(bundle::ComponentFactoryRegistry& registry);
};

} // namespace animation
