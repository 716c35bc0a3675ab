#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptCaller.h"
#include "core/ScriptValue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/LuaFunction.h"

namespace bundle {
class AssetBundle;
}
namespace lua {
class LuaState;
class BeatDriver;
}

namespace core {
class ScriptHostLink;
}

namespace startup {

// The script host: owns the one Lua state in which the game's scripts run. Its creation builds the
// state (native libraries, bindings, script bundles), starts the beat driver, runs "Main.lua" and
// calls the script's Main; afterwards it forwards the application's life events to Lua, offers
// CallLuaFunc (to the layers below through its engine's core::ScriptHostLink), and restarts the scripts
// on request.
class LuaClient : public engine::ScriptComponent, public core::ScriptCaller {
public:
    LuaClient();
    ~LuaClient() override;
    std::string typeName() const override { return "LuaClient"; }

    // The engine's host, or nullptr before it is created and after it is destroyed.
    static LuaClient* Instance(engine::Engine& engine);
    // Instance()'s running state, or nullptr.
    static lua::LuaState* GetMainState(engine::Engine& engine);

    // Calls the global Lua function `funcName` ("a.b.f" selects f inside nested global tables) with
    // `args`. A name that is not a Lua function is logged ("Lua function {0} not exists") and
    // nothing else happens. An error raised by the Lua function leaves here as an error carrying the
    // Lua message; the Lua stack is restored either way. While a restart has no state, calls are
    // ignored (one warning per restart).
    void CallLuaFunc(const std::string& funcName, const std::vector<core::ScriptValue>& args = {}) override;
    void CallLuaFuncWithBytes(const std::string& funcName, std::int32_t number, std::string_view bytes) override;
    // Starts the restart task and returns at once; a restart asked for while one runs is ignored.
    void Restart();
    // Tears the host down: OnApplicationQuit, then the state goes. Does nothing without a state.
    // Asked from the scripts themselves (a script destroyed the host), the host leaves the engine
    // at once and the rest follows when no Lua code of the state runs any more: at the start of the
    // next frame, or with the engine.
    void Destroy();

    lua::BeatDriver* GetLooper() const;
    lua::LuaState* luaState() const;
    bool bInited() const { return bInited_; }
    bool restarting() const { return restarting_; }

protected:
    // The creation sequence's steps, in the order they run.
    virtual void OpenLibs();
    virtual void Bind();
    virtual void LoadLuaFiles();
    virtual void OnLoadFinished();
    virtual void StartMain();
    virtual void CallMain();

    void onCreate() override;
    void onDestroy() override;
    void onFocusChanged(bool hasFocus) override;
    void onPauseChanged(bool paused) override;
    void onQuit() override;

private:
    struct HostedState;
    class EndingState;

    // CallLuaFunc's steps around `push(L)`, which pushes the `count` arguments.
    template <class Push>
    void CallGlobal(const std::string& funcName, int count, const Push& push);

    void Init();
    void CreateState();
    void StartLooper();
    void OnSceneLoaded(const engine::Scene& scene);
    void DisposeState();
    void DestroyAfterTheCall();
    // No longer the engine's host: the layers below stop calling in.
    void WithdrawFromEngine();
    engine::Task RestartTask();

    std::weak_ptr<core::ScriptHostLink> hostLink_;
    // Shared only with the ending of a state that the scripts destroyed from inside (EndingState).
    std::shared_ptr<HostedState> state_;
    engine::Ref<lua::BeatDriver> loop_;
    lua::LuaFunction levelLoaded_;
    bool bInited_ = false;
    bool restarting_ = false;
    bool restartCallWarned_ = false;
    bool ending_ = false;  // destroyed from inside a Lua call; the state goes after it
    std::size_t sceneSubscription_ = 0;
};

} // namespace startup
