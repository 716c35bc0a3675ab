#pragma once
#include "platform/engine/Settings.h"
#include "platform/engine/Vector2.h"

namespace engine {
class Engine;
}

// The first scene the application loads: the object carrying the entry component, and the UI
// canvas "Canvas" with its three window layers layer1, layer2 and layer3.
//
// The canvas is designed for a reference size that the stored settings "uiReferenceWidth" and
// "uiReferenceHeight" give (both above 0), else 1280 × 720, and follows the screen from it.
class FirstScene {
public:
    static constexpr int kBuildIndex = 0;
    // The frame on which the scripts' Main runs: the frames before it wait for file reads that
    // complete a frame after they began (the manifest, the texts), never for the clock.
    static constexpr long kMainFrame = 5;
    static constexpr const char* kReferenceWidthSetting = "uiReferenceWidth";
    static constexpr const char* kReferenceHeightSetting = "uiReferenceHeight";
    static constexpr float kDefaultReferenceWidth = 1280;
    static constexpr float kDefaultReferenceHeight = 720;

    static void registerWith(engine::Engine& engine);
    static void build(engine::Engine& engine);
    // The canvas's design size from the stored settings.
    static engine::Vector2 referenceSize(const engine::Settings& settings);
};
