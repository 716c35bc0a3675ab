/*
 * Gathers the problems of a scanned source tree as lines of text. Scripts are compiled but not
 * run, templates and effect files are made into objects in a throwaway engine that holds the
 * packed bundles, and clips and state graphs are parsed and their names looked up in the source
 * tree. The three passes append to one list, so a problem found by one does not keep the others
 * from running. The template pass pairs the tree's bundles with the opened ones by position, so
 * both walks must go over the same map in the same order.
 */
#include "ContentCheck.h"

#include <lua.hpp>

#include <memory>

#include "SourceTree.h"
#include "platform/animation/ClipCheck.h"
#include "platform/animation/ClipRunner.h"
#include "platform/animation/PropertyCatalog.h"
#include "platform/animation/StandardProperties.h"
#include "platform/audio/SoundSourceFactory.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/StateGraph.h"
#include "platform/bundle/WordLines.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/TemplateFactories.h"
#include "platform/tween/TweenRunner.h"
#include "platform/effects/EffectWorld.h"
#include "platform/effects/TemplateFactories.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/Toolkit.h"
#include "platform/world/SpriteWorld.h"
#include "platform/world/TemplateFactories.h"
#include "windows/WidgetFactories.h"

namespace bundletool {

namespace {

// Deleter for the unique_ptr in checkScripts, so the Lua state is closed even when reading a
// script throws.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// An engine with every template type a game has, and the build's bundles listed, where each
// template is made once under an inactive root (so nothing of it starts: no sound plays).
class CheckingEngine {
public:
    // Sets up the engine in dependency order: the component registry must exist before the
    // register calls that fill it, and the bundles come last. `packed` needs an entry for each
    // bundle of the tree, since at() throws for a missing name.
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
        effects::EffectWorld::install(engine_);
        effects::registerTemplateFactories(types);
        audio::SoundSourceFactory::registerWith(types);
        windows::registerWidgetFactories(types);
        animation::ClipRunner::install(engine_);
        // One entry is pushed per bundle, in the map's name order, which is what makes bundle(i)
        // line up with the i-th bundle of the tree. Adding them before the first template is made
        // lets a template refer to a bundle that sorts after its own.
        for (const auto& [name, bundle] : tree.bundles()) {
            const auto opened = bundle::AssetBundle::loadFromMemory(packed.at(name));
            bundles_.push_back(bundle::BundleRegistry::of(engine_)->add(opened));
        }
        root_ = engine_.createObject("content check");
        root_->setActive(false);
    }
    // The body runs before the members are destroyed, so the bundles are unloaded while the engine
    // they were added to still exists. Empty entries are passed over.
    ~CheckingEngine() {
        for (const auto& b : bundles_) {
            if (b) b->unload(true);
        }
    }

    // The fault of making the template, or empty.
    std::string make(const bundle::ObjectTemplate& tmpl) {
        // The copy is wanted only for the exceptions its making may throw. It is destroyed at
        // once, so one template's objects are gone before the next is made.
        try {
            engine::GameObject* copy =
                tmpl.spawn(engine_, bundle::ComponentFactoryRegistry::of(engine_), root_->transform());
            engine_.destroyImmediate(copy);
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    // The fault of an emitter made from the effect file `asset` of bundle `name`, or empty.
    std::string makeEffect(const std::string& name, const std::string& asset) {
        // Calls the Emitter factory directly with the field a template would give it, a reference
        // to the effect file by bundle and asset name. The object hangs under the inactive root
        // like a template's copy, and is destroyed after the try block so that this happens with
        // or without a fault.
        const auto* factory = bundle::ComponentFactoryRegistry::of(engine_).component("Emitter");
        engine::GameObject* object = engine_.createObject("effect check");
        object->transform()->setParent(root_->transform(), false);
        std::string fault;
        try {
            (*factory)(*object, {{"effect", {{"bundle", name}, {"asset", asset}}}},
                       bundle::AssetResolver(name, bundle::BundleRegistry::of(engine_)));
        } catch (const std::exception& e) {
            fault = e.what();
        }
        engine_.destroyImmediate(object);
        return fault;
    }
    // `i` is the bundle's position in tree.bundles(), not checked against the size.
    std::shared_ptr<bundle::AssetBundle> bundle(std::size_t i) const { return bundles_[i]; }

private:
    engine::Engine engine_;
    std::vector<std::shared_ptr<bundle::AssetBundle>> bundles_;
    engine::GameObject* root_ = nullptr;
};

// ".template" has 9 characters, so the size test asks for at least one before it: "a.template"
// passes, a bare ".template" does not. isEffect does the same with the 7 of ".effect".
bool isTemplate(const std::string& name) { return name.size() > 9 && name.ends_with(".template"); }
bool isEffect(const std::string& name) { return name.size() > 7 && name.ends_with(".effect"); }

// Looks in the source tree, not in the packed bundles. An unknown bundle name gives false, the
// same as a missing asset.
bool hasAsset(const SourceTree& tree, const std::string& bundleName, const std::string& asset) {
    const auto it = tree.bundles().find(bundleName);
    if (it == tree.bundles().end()) return false;
    // As a bundle finds them: by the whole name, or by the name without its extension.
    for (const auto& a : it->second.assets) {
        if (a.name == asset || a.name.substr(0, a.name.rfind('.')) == asset) return true;
    }
    return false;
}

// The problems of one clip or state graph, each "bundle/file:line: what".
void checkMotion(const SourceTree& tree, const animation::PropertyCatalog& catalog, const std::string& bundleName,
                 const SourceTree::Asset& asset, std::vector<std::string>& problems) {
    const std::string at = bundleName + "/";
    // Handed to the checks so that they can ask about assets in any bundle of the tree, not just
    // the one the clip lies in.
    const auto exists = [&](const std::string& b, const std::string& a) { return hasAsset(tree, b, a); };
    const std::string text = engine::FileSystem::readFile(asset.file.string());
    std::vector<animation::ClipCheck::Problem> found;
    try {
        if (asset.name.ends_with(".clip")) {
            const auto clip = bundle::MotionClip::parse(asset.name, bundleName, text);
            found = animation::ClipCheck::clip(catalog, *clip, exists);
        } else {
            // Whatever does not end in ".clip" is read as a state graph, so the caller must pass
            // only the two kinds, as checkClips does.
            found = animation::ClipCheck::graph(*bundle::StateGraph::parse(asset.name, bundleName, text), exists);
        }
    } catch (const bundle::LineFormatError& e) {
        // A file that does not parse gives this one problem and no further checks. The exception's
        // text gets only the bundle put before it, while the findings below are given file and
        // line here, as in "hero/walk.clip:12: ...".
        problems.push_back(at + e.what());
        return;
    }
    for (const auto& p : found) problems.push_back(at + asset.name + ":" + std::to_string(p.line) + ": " + p.text);
}

} // namespace

std::vector<std::string> ContentCheck::run(const SourceTree& tree, const std::map<std::string, std::string>& bundles) {
    std::vector<std::string> problems;
    checkScripts(tree, problems);
    checkTemplates(tree, bundles, problems);
    checkClips(tree, problems);
    return problems;
}

// Compiled as the game loads them, with the file's place under lua/ as the chunk's name, so a
// syntax error reads "lua/net/Login.lua:12: ...".
void ContentCheck::checkScripts(const SourceTree& tree, std::vector<std::string>& problems) {
    // One state serves for the whole pass. Loading a chunk compiles it without running it, so no
    // script leaves globals behind for the next.
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    for (const auto& [key, scripts] : tree.scripts()) {
        for (const auto& script : scripts) {
            const std::string source = engine::FileSystem::readFile(script.file.string());
            // The leading "@" tells Lua that the chunk's name is a file name, and Lua drops it in
            // its messages.
            const std::string chunk = "@lua/" + script.relativePath;
            if (luaL_loadbuffer(L, source.data(), source.size(), chunk.c_str()) != 0) {
                // Lua owns the text behind this pointer. push_back copies it into a std::string
                // before the stack is cleared below.
                problems.push_back(lua_tostring(L, -1));
            }
            // Drops the compiled function or the error message, whichever the load left, so the
            // stack does not grow with the number of scripts.
            lua_settop(L, 0);
        }
    }
}

// Read as a game reads them, then every property a clip names is looked up in the properties clips
// write, and every sprite and clip named in the build's bundles.
void ContentCheck::checkClips(const SourceTree& tree, std::vector<std::string>& problems) {
    animation::PropertyCatalog catalog;
    animation::addStandardProperties(catalog);
    for (const auto& [name, bundle] : tree.bundles()) {
        for (const auto& asset : bundle.assets) {
            const bool motion = asset.name.ends_with(".clip") || asset.name.ends_with(".states");
            if (motion) checkMotion(tree, catalog, name, asset, problems);
        }
    }
}

void ContentCheck::checkTemplates(const SourceTree& tree, const std::map<std::string, std::string>& bundles,
                                  std::vector<std::string>& problems) {
    // The engine is only set up when there is something to make in it; a tree without templates
    // and effects returns early.
    bool anyTemplate = false;
    for (const auto& [name, bundle] : tree.bundles()) {
        for (const auto& asset : bundle.assets)
            anyTemplate = anyTemplate || isTemplate(asset.name) || isEffect(asset.name);
    }
    if (!anyTemplate) return;
    // What the checks log (a clip's decoding, a font) is the check's business, not the build's.
    const bool console = engine::Log::console();
    engine::Log::setConsole(false);
    CheckingEngine check(tree, bundles);
    // Steps once per bundle, before any `continue` of the inner loop, and so stays level with the
    // order in which CheckingEngine opened them.
    std::size_t i = 0;
    for (const auto& [name, bundle] : tree.bundles()) {
        const auto opened = check.bundle(i++);
        for (const auto& asset : bundle.assets) {
            // An effect file is checked as an emitter made from it: its fields, their forms and ranges.
            if (isEffect(asset.name)) {
                if (std::string fault = check.makeEffect(name, asset.name); !fault.empty())
                    problems.push_back(name + "/" + asset.name + ": " + fault);
                continue;
            }
            if (!isTemplate(asset.name)) continue;
            std::string why;
            // A bundle that did not open leaves `why` empty, and each of its templates is then
            // reported as "does not load".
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
