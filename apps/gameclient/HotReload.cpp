/*
 * Rebuilds the bundles after a save and restarts the scripts, one step per poll. Changes are
 * gathered until they settle, then rebuild() writes the bundles, closes the old scripts' windows
 * and connection, and asks the script host to restart. followRestart() moves `restart_` from Asked
 * to Cleared once the old Lua state is gone, and back to None when the new scripts run. Errors
 * arrive through a log listener, possibly on other threads, and wait in a locked list until a poll
 * shows them.
 */
#include "HotReload.h"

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

// Asset and sound names are lowered before they are looked up among the rebuilt bundles' names.
// The unsigned char parameter matters: tolower is undefined for negative values.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

HotReload::HotReload(engine::Engine& engine, const std::string& sourceDir, bundletool::BundleBuilder& builder,
                     desktop::FrontEnd* frontEnd)
    : engine_(engine), watch_(sourceDir), builder_(builder), overlay_(std::make_shared<desktop::ErrorOverlay>()) {
    if (frontEnd) frontEnd->addOverlay(overlay_);
    // A script error's entry carries where it was raised (its traceback): the panel shows both.
    logListener_ = engine::Log::addListener(
        [this](engine::LogLevel level, const std::string& message, const std::string& trace) {
            // This class's own error lines are skipped: rebuild() has already put a stopped build
            // on the panel, and taking its line in would show it again as a script error.
            if (level != engine::LogLevel::Error || message.starts_with(kPrefix)) return;
            const std::lock_guard lock(errorsMutex_);
            errors_.push_back({message, trace});
        });
    engine::Log::info(std::string(kPrefix) + "watching " + sourceDir +
                      ": a save rebuilds the bundles that change and restarts the scripts");
}

// The listener captured `this`, so it must not outlive the object.
HotReload::~HotReload() { engine::Log::removeListener(logListener_); }

void HotReload::poll() {
    const Clock::time_point now = Clock::now();
    if (!watch_.changes().empty()) {
        // Only the first change of a series sets this time, while each change moves `lastChange_`.
        // Writes at 0 and 20 ms are built by the first poll from 50 ms on, and the time reported
        // later counts from 0.
        if (!changed_) firstChange_ = now;
        changed_ = true;
        lastChange_ = now;
    }
    // A save while the scripts restart is built once the restart is over.
    if (changed_ && restart_ == Restart::None && now - lastChange_ >= kSettle) {
        // Cleared before the build, so a build that stops is not tried again each frame but waits
        // for the next change.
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
        // Only the panel of a stopped build goes away. A script error stays up, because the
        // scripts that raised it are still the ones running.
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
    // Kept until the old Lua state is gone, when clearAway() needs the list to know which loads
    // and sounds to drop.
    rebuilt_ = std::move(changed);
    savedAt_ = firstChange_;
    // Zeroed before the restart is asked for, so that errors logged from here on count against it.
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
        // Works on a copy, because destroying a window at once changes the layer's list of
        // children.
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
    // A second pass, for windows that opened between the restart request and the old scripts' end.
    closeWindows();
    // Changed bundles load afresh; the others stay as they are, loaded or not.
    const std::set<std::string> bundles = assetBundlesOf(changedFiles);
    if (resources::AssetManager* assets = instances.component<resources::AssetManager>()) {
        // Collected first, so the walk over the loaded assets ends before any is dropped. These
        // shared pointers also keep each load alive for UnLoad() after the manager has let it go.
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
    // Without a script host there is no restart to follow; going back to None lets the next save
    // build.
    if (!host) {
        restart_ = Restart::None;
        return;
    }
    if (restart_ == Restart::Asked) {
        // Both conditions together mark the gap between the two sets of scripts: the host is still
        // restarting, but has no Lua state. Clearing earlier would pull assets from under running
        // scripts, and clearing later could hit what the new ones loaded.
        if (host->restarting() && !host->luaState()) {
            clearAway(rebuilt_);
            restart_ = Restart::Cleared;
        }
        return;
    }
    if (host->restarting()) return;
    restart_ = Restart::None;
    // Takes in the errors still queued, so that the count tested next includes those the new
    // scripts raised while starting. Any error suppresses the success line.
    showErrors();
    if (errorsSinceRestart_ > 0) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - savedAt_).count();
    engine::Log::info(std::string(kPrefix) + "the new scripts run, " + std::to_string(ms) + " ms after the save");
}

// ---- errors ----

void HotReload::showErrors() {
    std::vector<Logged> errors;
    {
        const std::lock_guard lock(errorsMutex_);
        // The swap keeps the lock short and leaves it released while the panel is updated. An
        // error logged on this thread with the lock held would call the listener, which takes the
        // same non-recursive mutex.
        errors.swap(errors_);
    }
    for (const Logged& error : errors) {
        ++errorsSinceRestart_;
        overlay_->show("hot reload: a script error; the run goes on, save to try again", error.message,
                       error.traceback);
    }
}
