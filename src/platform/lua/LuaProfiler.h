#pragma once
#include <string>
#include <vector>

namespace lua {

class Binder;

// The scripts' profiler front: sample names, and samples that do nothing in this build.
class LuaProfiler {
public:
    // The running engine's sample names (a new engine starts with none).
    static std::vector<std::string>& list();
    // Empties `list`.
    static void Clear();
    // Appends `name` to `list` (also when it is there already) and returns its index from 0.
    static int GetID(const std::string& name);
    static void BeginSample(int id);
    static void EndSample();

    // Binds the static library `LuaProfiler` into the binder's current module.
    static void Register(Binder& binder);
};

} // namespace lua
