/*
 * Keeps a list of sample names for each engine and hands out positions in it as ids, while samples
 * themselves do nothing.
 */
#include "platform/lua/LuaProfiler.h"

#include "platform/engine/Engine.h"
#include "platform/lua/ClassBinder.h"

namespace lua {

namespace {
// The sample names of one engine's scripts.
struct SampleNames {
    std::vector<std::string> names;
};
} // namespace

std::vector<std::string>& LuaProfiler::list() { return engine::Engine::current().obtainService<SampleNames>()->names; }

void LuaProfiler::Clear() { list().clear(); }

int LuaProfiler::GetID(const std::string& name) {
    list().push_back(name);
    // With two names listed, a third makes the size 3 and returns 2; after Clear, ids start at 0
    // again.
    return static_cast<int>(list().size()) - 1;
}

void LuaProfiler::BeginSample(int) {}
void LuaProfiler::EndSample() {}

// BeginSample takes an id or a name. Reading `list` copies the vector, and assigning replaces it
// whole.
void LuaProfiler::Register(Binder& binder) {
    ClassBinder<LuaProfiler>(binder, "LuaProfiler")
        .staticFunction("Clear", &LuaProfiler::Clear)
        .staticFunction("GetID", &LuaProfiler::GetID)
        .staticFunction("BeginSample", &LuaProfiler::BeginSample, [](const std::string&) {})
        .staticFunction("EndSample", &LuaProfiler::EndSample)
        .staticProperty("list", [] { return list(); }, [](std::vector<std::string> names) { list() = std::move(names); });
}

} // namespace lua
