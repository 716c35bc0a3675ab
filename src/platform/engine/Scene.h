#pragma once
#include <string>

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A loaded scene, as the scene-loaded event reports it.
struct Scene {
    int buildIndex = -1;
    std::string name;
    bool isValid() const { return buildIndex >= 0; }
};

} // namespace engine
