#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace lua {

class Binder;

// The scripts' profiler front: sample names, and samples that do nothing in this build. One per
// engine (an engine service), so that the names outlive script restarts and a new engine starts
// with none.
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
    void BeginSample(int id) {}
    void EndSample() {}

    // Binds the static library `LuaProfiler` into the binder's current module.
    static void Register(Binder& binder);

private:
    std::vector<std::string> names_;
};

} // namespace lua
