#include "startup/LuaClient.h"

#include <lua.hpp>

#include <filesystem>
#include <stdexcept>

#include "core/ScriptHostLink.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/BeatDriver.h"
#include "platform/lua/CallTrace.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackGuard.h"
#include "resources/AssetManager.h"
#include "startup/LuaBinder.h"
#include "startup/LuaConst.h"
#include "startup/ResourceText.h"
#include "startup/ScriptBundleOpener.h"
#include "startup/ScriptLibraries.h"
#include "startup/ScriptLoader.h"
#include "startup/ScriptStartHooks.h"

namespace startup {

namespace {
const char* trueFalse(bool value) { return value ? "True" : "False"; }

// Tested in the order of how often each kind is passed (numbers, texts and bytes first): plain
// branches cost less here than a jump through a table.
void pushScriptValue(lua_State* L, const core::ScriptValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        lua_pushnumber(L, static_cast<lua_Number>(*number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        lua_pushlstring(L, text->data(), text->size());
    } else if (const auto* bytes = std::get_if<core::ScriptBytes>(&value)) {
        lua_pushlstring(L, bytes->bytes.data(), bytes->bytes.size());
    } else if (const auto* real = std::get_if<double>(&value)) {
        lua_pushnumber(L, static_cast<lua_Number>(*real));
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        lua_pushboolean(L, *flag);
    } else if (const auto* object = std::get_if<engine::Ref<engine::Object>>(&value)) {
        lua::push(L, object->get());
    } else {
        lua_pushnil(L);
    }
}
} // namespace

// The state and what it holds open: its script loader with the script bundles and the script
// manifest bundle, closed after the state goes.
struct LuaClient::HostedState {
    explicit HostedState(engine::Engine& engine)
        : loader(std::make_unique<ScriptLoader>(LuaConst::of(engine))), lua(std::make_unique<lua::LuaState>(engine)) {}
    std::unique_ptr<ScriptLoader> loader;
    std::unique_ptr<lua::LuaState> lua;
    std::shared_ptr<bundle::AssetBundle> scriptManifest;
    ~HostedState() {
        lua.reset();
        loader.reset();
        if (scriptManifest) scriptManifest->unload(true);
    }
};

namespace {
// Teardown step 2: the scripts' OnApplicationQuit, when they have one. A failing one must not keep
// the state alive: the teardown goes on after it.
void callQuit(lua::LuaState& lua) {
    try {
        if (lua::LuaFunction quit = lua.getFunction("OnApplicationQuit", false)) quit.call();
    } catch (const std::exception& e) {
        engine::Log::exception(e);
    }
}
} // namespace

// What is left of a teardown asked for from inside a Lua call: OnApplicationQuit, levelLoaded and
// the state itself. It runs once: when the engine gets to it, or when the engine drops it.
class LuaClient::EndingState {
public:
    EndingState(std::shared_ptr<HostedState> state, lua::LuaFunction levelLoaded)
        : state_(std::move(state)), levelLoaded_(std::move(levelLoaded)) {}
    ~EndingState() { run(); }
    EndingState(const EndingState&) = delete;
    EndingState& operator=(const EndingState&) = delete;

    void run() noexcept {
        if (!state_) return;
        callQuit(*state_->lua);
        levelLoaded_.release();
        state_.reset();
    }

private:
    std::shared_ptr<HostedState> state_;
    lua::LuaFunction levelLoaded_;
};

LuaClient::LuaClient() = default;
LuaClient::~LuaClient() { WithdrawFromEngine(); }

LuaClient* LuaClient::Instance(engine::Engine& engine) {
    const auto link = engine.services().share<core::ScriptHostLink>();
    return link ? dynamic_cast<LuaClient*>(link->caller()) : nullptr;
}

lua::LuaState* LuaClient::GetMainState(engine::Engine& engine) {
    LuaClient* host = Instance(engine);
    return host ? host->luaState() : nullptr;
}

void LuaClient::WithdrawFromEngine() {
    if (auto link = hostLink_.lock()) link->clearCaller(this);
}

lua::LuaState* LuaClient::luaState() const { return state_ && !ending_ ? state_->lua.get() : nullptr; }

lua::BeatDriver* LuaClient::GetLooper() const { return loop_.get(); }

// ---- creation ----

void LuaClient::onCreate() {
    auto link = core::ScriptHostLink::of(gameObject()->engine());
    link->setCaller(this);
    hostLink_ = link;
    Init();
    if (ending_) return;  // the scripts destroyed their host while they started
    bInited_ = true;
    sceneSubscription_ = gameObject()->engine().subscribeSceneLoaded(
        [this](const engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

void LuaClient::Init() {
    CreateState();
    OpenLibs();
    state_->lua->clearStack();
    Bind();
    LoadLuaFiles();
}

// A new state registers the script bundles with the loader, and all script loading goes through it.
void LuaClient::CreateState() {
    state_ = std::make_shared<HostedState>(gameObject()->engine());
    lua::LuaState& lua = *state_->lua;
    ScriptLoader& loader = *state_->loader;
    const LuaConst& settings = LuaConst::of(gameObject()->engine());
    // A new state's package path is empty (LuaState): only what a script bundle's opener or the
    // directory mode adds below is searched.
    const std::string packagePath = lua.eval<std::string>("return package.path");
    std::size_t from = 0;
    while (from <= packagePath.size()) {
        const std::size_t semi = std::min(packagePath.find(';', from), packagePath.size());
        std::string entry = packagePath.substr(from, semi - from);
        for (char& c : entry) if (c == '\\') c = '/';
        if (!entry.empty()) loader.addSearchPath(entry);
        from = semi + 1;
    }
    lua.doString("package.path = ''");
    if (settings.zip) {
        state_->scriptManifest = ScriptBundleOpener(gameObject()->engine(), loader).open();
    } else {
        std::string dir = settings.luaResDir;
        for (char& c : dir) if (c == '\\') c = '/';
        if (!std::filesystem::path(dir).is_absolute()) throw std::runtime_error(dir + " is not a full path");
        if (dir.back() != '/') dir += '/';
        loader.addSearchPath(dir + "?.lua");
    }
    lua.setScriptLoader({[&loader](const std::string& name) { return loader.read(name); },
                         [&loader](const std::string& name) { return loader.errorText(name); }});
}

void LuaClient::OpenLibs() {
    ScriptLibraries::open(*state_->lua, LuaConst::of(gameObject()->engine()), *state_->loader);
}

void LuaClient::Bind() {
    LuaBinder::Bind(*state_->lua);
    state_->lua->registerWaitFunctions(*this);
}

void LuaClient::LoadLuaFiles() { OnLoadFinished(); }

void LuaClient::OnLoadFinished() {
    state_->lua->start();
    StartLooper();
    StartMain();
}

void LuaClient::StartLooper() {
    auto* looper = gameObject()->addComponent<lua::BeatDriver>();
    looper->setState(state_->lua.get());
    loop_ = looper;
}

void LuaClient::StartMain() {
    if (ScriptStartHooks* hooks = ScriptStartHooks::find(gameObject()->engine()); hooks && hooks->beforeMain) {
        hooks->beforeMain(*state_->lua);
        if (ending_) return;
    }
    state_->lua->doFile("Main.lua");
    if (ending_) return;
    levelLoaded_ = state_->lua->getFunction("OnLevelWasLoaded", true);
    CallMain();
}

void LuaClient::CallMain() {
    engine::Log::info("callMain ");
    lua::LuaFunction main = state_->lua->getFunction("Main", true);
    if (!main) throw std::runtime_error("Lua function Main not exists");
    main.call();
    main.release();
}

// ---- calls into Lua ----

template <class Push>
void LuaClient::CallGlobal(const std::string& funcName, int count, const Push& push) {
    lua::LuaState* lua = luaState();
    if (!lua) {
        if (restarting_ && !restartCallWarned_) {
            restartCallWarned_ = true;
            engine::Log::warning("scripts are restarting: call of " + funcName +
                                 " ignored, and others until they run again");
        }
        return;
    }
    // The name is looked up on every call (a script may replace the function), without taking a
    // reference: the function sits on the stack for the one call.
    const lua::CallTrace trace(lua->runtime(), funcName);
    lua->callPushing(funcName, count, push);
}

void LuaClient::CallLuaFunc(const std::string& funcName, const std::vector<core::ScriptValue>& args) {
    CallGlobal(funcName, static_cast<int>(args.size()), [&args](lua_State* L) {
        for (const core::ScriptValue& arg : args) pushScriptValue(L, arg);
    });
}

void LuaClient::CallLuaFuncWithBytes(const std::string& funcName, std::int32_t number, std::string_view bytes) {
    CallGlobal(funcName, 2, [number, bytes](lua_State* L) {
        lua_pushnumber(L, static_cast<lua_Number>(number));
        lua_pushlstring(L, bytes.data(), bytes.size());
    });
}

// ---- restart ----

void LuaClient::Restart() {
    if (restarting_) return;
    restarting_ = true;
    restartCallWarned_ = false;
    startTask(RestartTask());
}

engine::Task LuaClient::RestartTask() {
    co_await engine::EndOfFrame{};
    if (lua::BeatDriver* looper = loop_.get()) looper->stop();
    loop_ = nullptr;
    state_.reset();
    co_await engine::EndOfFrame{};
    resources::AssetManager& assets = resources::AssetManager::instance(gameObject()->engine());
    assets.Init();
    co_await assets.WaitInit();
    co_await ResourceText::load(gameObject()->engine(), "version.txt", assets.versionStr);
    co_await ResourceText::load(gameObject()->engine(), "files.txt", assets.fileListStr);
    restarting_ = false;
    Init();
}

// ---- life events ----

void LuaClient::onFocusChanged(bool hasFocus) {
    engine::Log::info(std::string("OnApplicationFocus ") + trueFalse(hasFocus));
    if (bInited_) CallLuaFunc(hasFocus ? "OnApplicationForeground" : "OnApplicationBackground");
}

void LuaClient::onPauseChanged(bool paused) {
    engine::Log::info(std::string("OnApplicationPause ") + trueFalse(paused));
    if (bInited_ && paused) CallLuaFunc("OnApplicationBackground");
}

void LuaClient::onQuit() {
    engine::Log::info("OnApplicationQuit ");
    Destroy();
}

void LuaClient::OnSceneLoaded(const engine::Scene& scene) {
    if (levelLoaded_) levelLoaded_.call(static_cast<double>(scene.buildIndex));
    if (lua::LuaState* lua = luaState()) lua->refreshDelegateMap();
}

void LuaClient::onDestroy() {
    Destroy();
    // Also when there was no state to tear down (in the middle of a restart).
    WithdrawFromEngine();
}

// ---- teardown ----

void LuaClient::Destroy() {
    if (!state_ || ending_) return;
    gameObject()->engine().unsubscribeSceneLoaded(sceneSubscription_);
    if (state_->lua->inCall()) {
        DestroyAfterTheCall();
        return;
    }
    callQuit(*state_->lua);
    // The tasks of the scripts' waits run on this component; they end with the state, and let go
    // of the coroutines they hold before it goes.
    stopAllTasks();
    std::shared_ptr<HostedState> state = std::move(state_);
    levelLoaded_.release();
    if (lua::BeatDriver* looper = loop_.get()) looper->stop();
    loop_ = nullptr;
    bInited_ = false;
    state.reset();
    WithdrawFromEngine();
}

// A script destroyed its host (or the host's object) at once: the Lua call that did it, and the
// C++ code around it, still run on the state. The host leaves the engine and its beat now; the
// state goes once that call has returned, at the start of the next frame (the component's memory
// is gone by then, so the ending holds all it needs).
void LuaClient::DestroyAfterTheCall() {
    ending_ = true;
    stopAllTasks();  // one of them may be running the call: the engine ends it once it yields
    if (lua::BeatDriver* looper = loop_.get()) looper->stop();
    loop_ = nullptr;
    bInited_ = false;
    auto ending = std::make_shared<EndingState>(state_, std::move(levelLoaded_));
    gameObject()->engine().post([ending] { ending->run(); });
    WithdrawFromEngine();
}

} // namespace startup
