#include "platform/lua/LuaProfiler.h"

#include "platform/engine/Engine.h"
#include "platform/lua/ClassBinder.h"

namespace lua {

LuaProfiler& LuaProfiler::install(engine::Engine& engine) { return engine.services().emplace<LuaProfiler>(); }

LuaProfiler& LuaProfiler::of(engine::Engine& engine) { return engine.services().get<LuaProfiler>(); }

int LuaProfiler::GetID(const std::string& name) {
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

void LuaProfiler::Register(Binder& binder) {
    using E = engine::Engine;
    ClassBinder<LuaProfiler>(binder, "LuaProfiler")
        .staticFunction("Clear", [](E& e) { of(e).Clear(); })
        .staticFunction("GetID", [](E& e, const std::string& name) { return of(e).GetID(name); })
        .staticFunction("BeginSample", [](E& e, int id) { of(e).BeginSample(id); }, [](const std::string&) {})
        .staticFunction("EndSample", [](E& e) { of(e).EndSample(); })
        .staticProperty("list", [](E& e) { return of(e).list(); },
                        [](E& e, std::vector<std::string> names) { of(e).list() = std::move(names); });
}

} // namespace lua
