/*
 * Builds the first scene in code: the object with the entry component, then a canvas that scales
 * from a design size, then three layers under it. registerWith hands `build` to the engine as the
 * scene's builder, and `build` asks referenceSize for the design size.
 */
#include "FirstScene.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiTransform.h"
#include "startup/ClientProxy.h"

void FirstScene::registerWith(engine::Engine& engine) { engine.registerScene(kBuildIndex, "Main", &FirstScene::build); }

engine::Vector2 FirstScene::referenceSize(const engine::Settings& settings) {
    const int width = settings.getInt(kReferenceWidthSetting, 0);
    const int height = settings.getInt(kReferenceHeightSetting, 0);
    // A missing setting reads as 0, and one bad value drops both: a width of 1920 without a height
    // gives 1280 × 720, never a mix of the two sizes.
    if (width <= 0 || height <= 0) return {kDefaultReferenceWidth, kDefaultReferenceHeight};
    return {static_cast<float>(width), static_cast<float>(height)};
}

void FirstScene::build(engine::Engine& engine) {
    engine.createObject("GameManager")->addComponent<startup::ClientProxy>();
    // The canvas follows the screen from its design size, halfway between width and height.
    engine::GameObject* canvas = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
    auto* scaler = canvas->addComponent<ui::CanvasScaler>();
    scaler->setMode(ui::CanvasScaler::Mode::FollowScreen);
    scaler->setReferenceSize(referenceSize(engine.settings()));
    scaler->setHeightWeight(0.5f);
    canvas->addComponent<ui::Canvas>();
    // Each window layer fills the canvas; later layers draw over earlier ones.
    for (const char* layer : {"layer1", "layer2", "layer3"}) {
        auto rect = std::make_unique<ui::UiTransform>();
        rect->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The object takes over `rect`, so the placement is set before the move and the parent is
        // set through the object's transform.
        engine.createObject(layer, std::move(rect))->transform()->setParent(canvas->transform(), false);
    }
}
