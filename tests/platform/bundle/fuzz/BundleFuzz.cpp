// libFuzzer target: opens the input as a bundle, loads every asset and copies every template into
// a scene. Whatever the bytes, this must end without a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ScriptComponent.h"

namespace {

class Widget : public engine::ScriptComponent {
public:
    std::shared_ptr<bundle::Asset> asset;
};

// One engine for the whole run: making one per input would measure the engine, not the bundle.
struct FuzzWorld {
    FuzzWorld()
        : engine(engine::EngineConfig{"/nonexistent/gc-fuzz/persistent", "/nonexistent/gc-fuzz/builtin",
                                      "/nonexistent/gc-fuzz/res"}) {
        engine::Log::setConsole(false);
        bundle::BundleRegistry::install(engine);
        for (const char* type : {"Image", "Text", "SoundSource"}) {
            registry.addComponent(
                type, [](engine::GameObject& go, const nlohmann::json& settings, const bundle::AssetResolver& r) {
                    auto* w = go.addComponent<Widget>();
                    for (const auto& [key, value] : settings.items()) {
                        if (bundle::AssetResolver::isReference(value)) w->asset = r.resolve(value);
                    }
                });
        }
        registry.addTransform("UiTransform", [](const nlohmann::json&, const bundle::AssetResolver&) {
            return std::make_unique<engine::Transform>();
        });
    }
    engine::Engine engine;
    bundle::ComponentFactoryRegistry registry;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    auto bundle =
        bundle::AssetBundle::loadFromMemory(std::string(reinterpret_cast<const char*>(data), size), nullptr, "fuzz");
    if (!bundle) return 0;
    bundle::BundleRegistry::of(world.engine)->add(bundle);  // its templates find their own assets
    for (const auto& name : bundle->assetNames()) {
        auto asset = bundle->loadAsset(name);
        auto tmpl = std::dynamic_pointer_cast<bundle::ObjectTemplate>(asset);
        if (!tmpl) continue;
        try {
            engine::GameObject* copy = tmpl->spawn(world.engine, world.registry);
            world.engine.destroyImmediate(copy);
        } catch (const bundle::TemplateError&) {
            // a refused template is a fine outcome
        }
    }
    bundle->loadAssets();
    bundle->unload(true);
    world.engine.step(0.0);  // lets the engine drop what was destroyed
    return 0;
}
