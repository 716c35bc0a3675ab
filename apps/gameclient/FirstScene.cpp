#include "FirstScene.h"

#include "platform/engine/Engine.h"
#include "startup/ClientProxy.h"

void FirstScene::registerWith(engine::Engine& engine) { engine.registerScene(kBuildIndex, "Main", &FirstScene::build); }

void FirstScene::build(engine::Engine& engine) {
    engine.createObject("GameManager")->addComponent<ClientProxy>();
    engine::GameObject* canvas = engine.createObject("Canvas");
    for (const char* layer : {"layer1", "layer2", "layer3"}) {
        engine.createObject(layer)->transform()->setParent(canvas->transform(), false);
    }
}
