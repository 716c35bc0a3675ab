#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace lua {

class Binder;

// The scripts' profiler front: sample names, and the scripts' own scopes in the engine's trace
// while a profile is taken (the runner's --profile); without one a sample does nothing and asks
// for nothing beyond the trace's flag. One per engine (an engine service), so that the names
// outlive script restarts and a new engine starts with none.
class LuaProfiler {
public:
    static LuaProfiler& install(engine::Engine& engine);
    // The engine's profiler; throws engine::ServiceMissing before install.
    static LuaProfiler& of(engine::Engine& engine);

    std::vector<std::string>& list() { return names_; }
    // Empties `list`.
    void Clear() { names_.clear(); }
    // Appends `name` to `list` (also when it is there already) and returns its index from 0.
    int GetID(const std::string& name);
    // Opens a scope named `list[id]` (an id GetID did not give names the scope "sample {id}"), or
    // named `name`; it lasts until EndSample, or until the framework's scope around it ends.
    static void BeginSample(engine::Engine& engine, int id);
    static void BeginSample(engine::Engine& engine, const std::string& name);
    // Closes the innermost scope a script opened; nothing when none is open.
    static void EndSample(engine::Engine& engine);

    // Binds the static library `LuaProfiler` into the binder's current module.
    static void Register(Binder& binder);

private:
    std::vector<std::string> names_;
};

} // namespace lua
