#pragma once
#include <memory>

namespace engine {
class Engine;
}

namespace core {

class ScriptCaller;

// An engine's way to its script host, for the layers below the host: the host sets itself here as
// the caller of global Lua functions when it is created and withdraws when it goes. The link lives
// as long as its engine. Main thread only.
class ScriptHostLink {
public:
    static ScriptHostLink& install(engine::Engine& engine);
    // The engine's link; throws engine::ServiceMissing before install.
    static std::shared_ptr<ScriptHostLink> of(engine::Engine& engine);
    // The caller set on the engine's link; nullptr while no host is set (or the engine has no link).
    static ScriptCaller* callerOf(const engine::Engine& engine);

    ScriptCaller* caller() const { return caller_; }
    void setCaller(ScriptCaller* caller) { caller_ = caller; }
    // Withdraws `caller` when it is the one set; a host set after it stays.
    void clearCaller(const ScriptCaller* caller);

private:
    ScriptCaller* caller_ = nullptr;
};

} // namespace core
