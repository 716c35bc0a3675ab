/*
 * Keeps one window manager per engine on the Canvas object and turns window names into scene
 * objects. The first call of instance() adds the component, registers it and runs Init(), which
 * finds the layers and joins the input service's back chain; onDestroy() leaves that chain.
 * CreateWindow starts a coroutine that waits over frames for a batch of bundles, then copies,
 * places and activates the window in one go and adds its view last. Load and copy failures are
 * logged and sent to Lua, whereas a wrong kind of asset or an unusable layer is only logged.
 */
#include "windows/UIManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "core/EngineInstances.h"
#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputService.h"
#include "resources/AssetManager.h"
#include "resources/BatchAsset.h"
#include "resources/KaAsset.h"
#include "windows/UILuaBehaviour.h"

namespace windows {

namespace {

constexpr const char* canvasObject = "Canvas";

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold. "MainMenu" becomes "mainmenu".
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What the guarded step made of the window's first asset: its copy, or, for an asset that is no
// object template, nothing and what it is instead.
struct FirstAssetCopy {
    engine::GameObject* object = nullptr;
    std::string otherKind;
};

// Copies the first asset of the window's own bundle into the scene; throws with the reason when
// there is no bundle, no asset, or the asset does not load or copy.
FirstAssetCopy copyFirstAsset(engine::Engine& engine, const std::shared_ptr<resources::KaAsset>& asset,
                              const std::string& bundleName) {
    if (!asset) throw std::runtime_error("no load for the window bundle " + bundleName);
    const auto bundle = asset->AssetBundle();
    if (!bundle) {
        const std::string reason = asset->Error();
        throw std::runtime_error("the window bundle " + bundleName + " did not load" +
                                 (reason.empty() ? "" : ": " + reason));
    }
    const auto names = bundle->assetNames();
    // Has to come before names.front(), which is undefined on an empty list.
    if (names.empty()) throw std::runtime_error("the window bundle " + bundleName + " holds no asset");
    std::string error;
    const auto first = bundle->loadAsset(names.front(), &error);
    if (!first) throw std::runtime_error(error);
    const auto tmpl = std::dynamic_pointer_cast<bundle::ObjectTemplate>(first);
    // Returned rather than thrown, so that the caller can tell this case from a failed load and
    // keep it from Lua.
    if (!tmpl) return {nullptr, names.front() + " (" + first->typeName() + ")"};
    return {tmpl->spawn(engine), {}};
}

// Without a script host the log line is the only report.
void reportCreateError(const engine::Engine& engine, const std::string& error, const std::string& name) {
    engine::Log::error("createError: " + error);
    if (core::ScriptCaller* caller = core::ScriptHostLink::callerOf(engine)) {
        caller->CallLuaFunc("uiFuncCall", {core::ScriptValue(std::string("createError")), core::ScriptValue(name)});
    }
}

} // namespace

// ---- creation ----

UIManager& UIManager::instance(engine::Engine& eng) {
    core::EngineInstances& instances = core::EngineInstances::of(eng);
    if (UIManager* existing = instances.component<UIManager>()) return *existing;
    engine::GameObject* host = eng.find(canvasObject);
    // Nothing has been changed or registered at this point, so a later call can succeed once a
    // scene with a Canvas is loaded.
    if (!host) throw std::runtime_error("UIManager: the scene holds no object named \"Canvas\"");
    eng.keepAcrossScenes(host);
    host->transform()->setLocalScale({1, 1, 1});
    UIManager* manager = host->addComponent<UIManager>();
    // Registered before Init(), so that from here on instance() finds this manager instead of
    // adding a second one.
    instances.setComponent(typeid(UIManager), manager);
    manager->Init();
    return *manager;
}

void UIManager::Init() {
    canvas = gameObject()->getComponent<ui::Canvas>();
    canvasScaler = gameObject()->getComponent<ui::CanvasScaler>();
    for (int i = 0; i < layerCount; ++i) {
        // Object names count from 1 and the array from 0: i = 0 looks for "layer1", i = 2 for
        // "layer3".
        engine::Transform* layer = transform()->find("layer" + std::to_string(i + 1));
        layers[static_cast<std::size_t>(i)] = layer;
    }
    // The asker holds a Ref, not a bare this: once the manager is gone the Ref tests false and the
    // back key is declined.
    engine::Ref<UIManager> self(this);
    if (auto* input = gameObject()->engine().services().find<input::InputService>()) {
        backAsker_ = input->backChain().addAsker([self] { return self && self->offerBack(); });
    }
}

void UIManager::onDestroy() {
    // The service goes after the scene's objects; a manager destroyed at the engine's end finds it.
    auto* input = gameObject()->engine().services().find<input::InputService>();
    if (input) input->backChain().removeAsker(backAsker_);
}

bool UIManager::offerBack() {
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!*layer || !(*layer)->gameObject()->activeInTree()) continue;
        const auto windows = (*layer)->children();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            engine::GameObject* window = (*it)->gameObject();
            auto* view = window->activeInTree() ? window->getComponent<UILuaBehaviour>() : nullptr;
            // takeBack() stands last because it runs the Lua handler, which only an active view
            // that asked for the key may receive. When the handler returns false, the loop goes on
            // to the next window below.
            if (view && view->enabledAndActive() && view->asksForBack() && view->takeBack()) return true;
        }
    }
    return false;
}

// ---- windows ----

void UIManager::CreateWindow(const std::string& name, int layer) { startTask(LoadWindowAsync(name, layer)); }

engine::Task UIManager::LoadWindowAsync(const std::string& name, int layer) {
    return windowTask(engine::Ref<UIManager>(this), name, layer);
}

// A static coroutine taking its arguments by value: they are copied into its frame, so the name
// outlives the caller's string and the manager is watched through a Ref during the wait.
engine::Task UIManager::windowTask(engine::Ref<UIManager> self, std::string name, int layer) {
    engine::Engine& engine = self->gameObject()->engine();
    resources::AssetManager& assets = resources::AssetManager::instance(engine);
    const std::string bundleName = lowerCase(name);
    const std::vector<std::string> pathList = assets.GetAllDependencies(bundleName);
    const auto batchAsset = resources::BatchAsset::CreateBatch(
        assets, pathList, resources::AssetPathType::Type_RunAssets, {}, resources::AssetType::Default);
    while (!batchAsset->isDone()) co_await engine::NextFrame{};
    // The manager may have been destroyed while the batch was loading; the creation then ends
    // without a window or a report.
    if (!self) co_return;

    // The dependencies load their assets first, so that the template's references find them.
    batchAsset->LoadAll();
    // Slot 0 is taken as the window's own bundle, so pathList must begin with it and hold the
    // dependencies after it.
    const auto asset = batchAsset->GetAsset(0);
    FirstAssetCopy copy;
    try {
        copy = copyFirstAsset(engine, asset, bundleName);
    } catch (const std::exception& e) {
        reportCreateError(engine, e.what(), name);
        co_return;
    }

    // Faults found after the copy are the window manager's own: logged, never reported to Lua.
    engine::GameObject* panel = copy.object;
    if (!panel) {
        engine::Log::error("UIManager: the first asset of the window bundle " + bundleName + ", " + copy.otherKind +
                           ", is not a scene object");
        co_return;
    }
    panel->setName(name);
    const bool layerInRange = layer >= 0 && layer < layerCount;
    // The range test guards the array index. Layer 3 gives no parent and the message "layers are 0
    // to 2", while layer 1 on a canvas without "layer2" gives the other message.
    engine::Transform* parent = layerInRange ? self->layers[static_cast<std::size_t>(layer)].get() : nullptr;
    if (!parent) {
        engine::Log::error("UIManager: window " + name + " cannot go to layer " + std::to_string(layer) +
                           (layerInRange ? ": the canvas has no such layer" : ": layers are 0 to 2"));
        // The copy is already in the scene by now, so giving up means removing it.
        panel->engine().destroy(panel);
        co_return;
    }
    panel->transform()->setParent(parent, true);
    // Local values are relative to the parent, so they are set after the move into the layer.
    panel->transform()->setLocalPosition({0, 0, 0});
    panel->transform()->setLocalScale({1, 1, 1});
    panel->setActive(true);
    // Comes last, so that the name, layer and active state are settled when the view sends "Start"
    // and then "OnShow".
    panel->addComponent<UILuaBehaviour>();
}

} // namespace windows
