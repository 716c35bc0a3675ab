#pragma once

namespace engine {
class Engine;
}

// The first scene the application loads: the object carrying the entry component, and the UI
// canvas "Canvas" with its three window layers layer1, layer2 and layer3.
class FirstScene {
public:
    static constexpr int kBuildIndex = 0;
    static void registerWith(engine::Engine& engine);
    static void build(engine::Engine& engine);
};
