#include "HotReload.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <set>

#include "BundleBuilder.h"
#include "core/EngineInstances.h"
#include "net/NetClient.h"
#include "platform/desktop/ErrorOverlay.h"
#include "platform/desktop/FrontEnd.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StateObservers.h"
#include "resources/AssetManager.h"
#include "resources/KaAsset.h"
#include "sounds/AudioManager.h"
#include "startup/LuaClient.h"
#include "windows/UIManager.h"

namespace {

constexpr const char* kPrefix = "hot reload: ";
constexpr const char* kAssetFolder = "data/";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The bundle names of the asset bundles among the rebuilt files ("data/ui_main" -> "ui_main").
std::set<std::string> assetBundlesOf(const std::vector<std::string>& files) {
    std::set<std::string> names;
    for (const std::string& file : files) {
        if (file.starts_with(kAssetFolder)) names.insert(file.substr(std::string(kAssetFolder).size()));
    }
    return names;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

HotReload::HotReload(engine::Engine& engine, const std::string& sourceDir, bundletool::BundleBuilder& builder,
                     desktop::FrontEnd* frontEnd)
    : engine_(engine),
      watch_(sourceDir),
      builder_(builder),
      overlay_(std::make_shared<desktop::ErrorOverlay>()),
      self_(std::make_shared<HotReload*>(this)) {
    if (frontEnd) frontEnd->addOverlay(overlay_);
    logListener_ = engine::Log::addListener([this](engine::LogLevel level, const std::string& text) {
        if (level != engine::LogLevel::Error || text.starts_with(kPrefix)) return;
        const std::lock_guard lock(errorsMutex_);
        errors_.push_back(text);
    });
    // Every state from now on tells where its errors were raised, for the overlay's traceback.
    const std::weak_ptr<HotReload*> self = self_;
    stateObserver_ = lua::StateObservers::of(engine).add(
        [self](lua::LuaState& state) {
            state.runtime().watchRaises([self](lua_State* L, int level) {
                if (const auto alive = self.lock()) (*alive)->noteRaise(L, level);
            });
        },
        {});
    engine::Log::info(std::string(kPrefix) + "watching " + sourceDir +
                      ": a save rebuilds the bundles that change and restarts the scripts");
}

HotReload::~HotReload() {
    self_.reset();
    lua::StateObservers::of(engine_).remove(stateObserver_);
    engine::Log::removeListener(logListener_);
}

void HotReload::poll() {
    const Clock::time_point now = Clock::now();
    if (!watch_.changes().empty()) {
        if (!changed_) firstChange_ = now;
        changed_ = true;
        lastChange_ = now;
    }
    // A save while the scripts restart is built once the restart is over.
    if (changed_ && restart_ == Restart::None && now - lastChange_ >= kSettle) {
        changed_ = false;
        rebuild();
    }
    followRestart();
    showErrors();
}

// ---- a save ----

void HotReload::rebuild() {
    std::vector<std::string> changed;
    try {
        changed = builder_.update();
    } catch (const std::exception& e) {
        engine::Log::error(std::string(kPrefix) + "the build stopped, the running scripts go on: " + e.what());
        overlay_->show("hot reload: the build stopped; the running scripts go on, save again to retry", e.what());
        return;
    }
    if (changed.empty()) {
        engine::Log::info(std::string(kPrefix) + "the save changed nothing that the build makes");
        if (overlay_->title().starts_with("hot reload: the build stopped")) overlay_->clear();
        return;
    }
    startup::LuaClient* host = startup::LuaClient::Instance(engine_);
    if (!host) {
        engine::Log::warning(std::string(kPrefix) + "rebuilt " + joined(changed) + ", but no scripts run to restart");
        return;
    }
    engine::Log::info(std::string(kPrefix) + "rebuilt " + joined(changed) + "; restarting the scripts");
    overlay_->clear();
    // The old scripts still run: they hear their windows close and their connection end.
    closeWindows();
    net::NetClient& connection = net::NetClient::GetInstance(engine_);
    if (connection.IsConnected()) connection.Disconnect();
    rebuilt_ = std::move(changed);
    savedAt_ = firstChange_;
    errorsSinceRestart_ = 0;
    restart_ = Restart::Asked;
    host->Restart();
}

void HotReload::closeWindows() {
    windows::UIManager* ui = core::EngineInstances::of(engine_).component<windows::UIManager>();
    if (!ui) return;
    for (const auto& layer : ui->layers) {
        if (!layer) continue;
        const auto children = layer->children();
        const std::vector<engine::Transform*> shown(children.begin(), children.end());
        for (engine::Transform* window : shown) engine_.destroyImmediate(window->gameObject());
    }
}

// The old scripts are gone (their state is dropped); the new ones are not made yet.
void HotReload::clearAway(const std::vector<std::string>& changedFiles) {
    engine::Engine& e = engine_;
    core::EngineInstances& instances = core::EngineInstances::of(e);
    // Windows the old scripts asked for in their last frames would open into the new ones.
    if (windows::UIManager* ui = instances.component<windows::UIManager>()) ui->stopAllTasks();
    closeWindows();
    // Changed bundles load afresh; the others stay as they are, loaded or not.
    const std::set<std::string> bundles = assetBundlesOf(changedFiles);
    if (resources::AssetManager* assets = instances.component<resources::AssetManager>()) {
        std::vector<std::shared_ptr<resources::KaAsset>> stale;
        for (const auto& load : assets->mAssetsLoaded) {
            if (bundles.contains(lowerCase(load->assetUrl()))) stale.push_back(load);
        }
        for (const auto& load : stale) {
            assets->DestroyLoadedAsset(load);
            load->UnLoad(false);
        }
    }
    if (sounds::AudioManager* audio = instances.component<sounds::AudioManager>()) {
        for (const auto& [name, source] : audio->mAudioList) {
            if (source && bundles.contains(lowerCase(name))) e.destroy(source->gameObject());
        }
    }
}

void HotReload::followRestart() {
    if (restart_ == Restart::None) return;
    startup::LuaClient* host = startup::LuaClient::Instance(engine_);
    if (!host) {
        restart_ = Restart::None;
        return;
    }
    if (restart_ == Restart::Asked) {
        if (host->restarting() && !host->luaState()) {
            clearAway(rebuilt_);
            restart_ = Restart::Cleared;
        }
        return;
    }
    if (host->restarting()) return;
    restart_ = Restart::None;
    showErrors();
    if (errorsSinceRestart_ > 0) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - savedAt_).count();
    engine::Log::info(std::string(kPrefix) + "the new scripts run, " + std::to_string(ms) + " ms after the save");
}

// ---- errors ----

void HotReload::noteRaise(lua_State* L, int level) {
    if (!lua_checkstack(L, 4)) return;
    const char* message = lua_tostring(L, -1);
    lastRaised_.message = message ? message : "";
    luaL_traceback(L, L, nullptr, level);
    const char* traceback = lua_tostring(L, -1);
    lastRaised_.traceback = traceback ? traceback : "";
    lua_pop(L, 1);
}

void HotReload::showErrors() {
    std::vector<std::string> errors;
    {
        const std::lock_guard lock(errorsMutex_);
        errors.swap(errors_);
    }
    for (const std::string& error : errors) {
        ++errorsSinceRestart_;
        std::string traceback;
        if (!lastRaised_.message.empty() && error.find(lastRaised_.message) != std::string::npos) {
            traceback = lastRaised_.traceback;
            engine::Log::info(std::string(kPrefix) + "where it was raised: " + traceback);
        }
        overlay_->show("hot reload: a script error; the run goes on, save to try again", error, traceback);
    }
}
