#include "ContentCheck.h"

#include <lua.hpp>

#include <memory>

#include "SourceTree.h"
#include "platform/audio/SoundSourceFactory.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/TemplateFactories.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/Toolkit.h"
#include "platform/world/SpriteWorld.h"
#include "platform/world/TemplateFactories.h"
#include "windows/WidgetFactories.h"

namespace bundletool {

namespace {

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// An engine with every template type a game has, and the build's bundles listed, where each
// template is made once under an inactive root (so nothing of it starts: no sound plays).
class CheckingEngine {
public:
    CheckingEngine(const SourceTree& tree, const std::map<std::string, std::string>& packed)
        : engine_(engine::EngineConfig{"/nonexistent", "/nonexistent", ""}) {
        bundle::BundleRegistry::install(engine_);
        bundle::ComponentFactoryRegistry& types = bundle::ComponentFactoryRegistry::install(engine_);
        tween::TweenRunner::install(engine_);
        render::Graphics::install(engine_);
        render::registerTemplateFactories(types);
        world::SpriteWorld::install(engine_);
        world::registerTemplateFactories(types);
        ui::Toolkit::install(engine_);
        ui::registerTemplateFactories(types);
        audio::SoundSourceFactory::registerWith(types);
        windows::registerWidgetFactories(types);
        for (const auto& [name, bundle] : tree.bundles()) {
            const auto opened = bundle::AssetBundle::loadFromMemory(packed.at(name));
            bundles_.push_back(bundle::BundleRegistry::of(engine_)->add(opened));
        }
        root_ = engine_.createObject("content check");
        root_->setActive(false);
    }
    ~CheckingEngine() {
        for (const auto& b : bundles_) {
            if (b) b->unload(true);
        }
    }

    // The fault of making the template, or empty.
    std::string make(const bundle::ObjectTemplate& tmpl) {
        try {
            engine::GameObject* copy =
                tmpl.spawn(engine_, bundle::ComponentFactoryRegistry::of(engine_), root_->transform());
            engine_.destroyImmediate(copy);
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    std::shared_ptr<bundle::AssetBundle> bundle(std::size_t i) const { return bundles_[i]; }

private:
    engine::Engine engine_;
    std::vector<std::shared_ptr<bundle::AssetBundle>> bundles_;
    engine::GameObject* root_ = nullptr;
};

bool isTemplate(const std::string& name) { return name.size() > 9 && name.ends_with(".template"); }

} // namespace

std::vector<std::string> ContentCheck::run(const SourceTree& tree, const std::map<std::string, std::string>& bundles) {
    std::vector<std::string> problems;
    checkScripts(tree, problems);
    checkTemplates(tree, bundles, problems);
    return problems;
}

// Compiled as the game loads them, with the file's place under lua/ as the chunk's name, so a
// syntax error reads "lua/net/Login.lua:12: ...".
void ContentCheck::checkScripts(const SourceTree& tree, std::vector<std::string>& problems) {
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    for (const auto& [key, scripts] : tree.scripts()) {
        for (const auto& script : scripts) {
            const std::string source = engine::FileSystem::readFile(script.file.string());
            const std::string chunk = "@lua/" + script.relativePath;
            if (luaL_loadbuffer(L, source.data(), source.size(), chunk.c_str()) != 0) {
                problems.push_back(lua_tostring(L, -1));
            }
            lua_settop(L, 0);
        }
    }
}

void ContentCheck::checkTemplates(const SourceTree& tree, const std::map<std::string, std::string>& bundles,
                                  std::vector<std::string>& problems) {
    bool anyTemplate = false;
    for (const auto& [name, bundle] : tree.bundles()) {
        for (const auto& asset : bundle.assets) anyTemplate = anyTemplate || isTemplate(asset.name);
    }
    if (!anyTemplate) return;
    // What the checks log (a clip's decoding, a font) is the check's business, not the build's.
    const bool console = engine::Log::console();
    engine::Log::setConsole(false);
    CheckingEngine check(tree, bundles);
    std::size_t i = 0;
    for (const auto& [name, bundle] : tree.bundles()) {
        const auto opened = check.bundle(i++);
        for (const auto& asset : bundle.assets) {
            if (!isTemplate(asset.name)) continue;
            std::string why;
            const auto tmpl = opened ? opened->loadAsset<bundle::ObjectTemplate>(asset.name, &why) : nullptr;
            if (!tmpl) {
                problems.push_back(name + "/" + asset.name + ": " + (why.empty() ? "does not load" : why));
                continue;
            }
            if (std::string fault = check.make(*tmpl); !fault.empty())
                problems.push_back(name + "/" + asset.name + ": " + fault);
        }
    }
    engine::Log::setConsole(console);
}

} // namespace bundletool
