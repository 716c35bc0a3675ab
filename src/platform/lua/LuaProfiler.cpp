/*
 * Keeps the scripts' sample names in an engine service and turns samples into scopes of the
 * engine's trace. The name list is reached through of(), so install() has to come first; sampling
 * by text and EndSample need only the trace.
 */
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

void LuaProfiler::BeginSample(engine::Engine& engine, int id) {
    engine::Trace& trace = engine.trace();
    if (!trace.recording()) return;
    const std::vector<std::string>& names = of(engine).names_;
    // The sign is tested before the cast, as -1 would become a huge size_t. With two names in the
    // list, id 1 gives the second and id 2 the scope "sample 2".
    const bool named = id >= 0 && static_cast<std::size_t>(id) < names.size();
    trace.openScript(trace.intern(named ? names[static_cast<std::size_t>(id)] : "sample " + std::to_string(id)));
}

void LuaProfiler::BeginSample(engine::Engine& engine, const std::string& name) {
    engine::Trace& trace = engine.trace();
    if (trace.recording()) trace.openScript(trace.intern(name));
}

void LuaProfiler::EndSample(engine::Engine& engine) { engine.trace().closeScript(); }

void LuaProfiler::Register(Binder& binder) {
    using E = engine::Engine;
    // Assigning `list` from a script replaces the whole vector, so ids handed out earlier then
    // index the new names.
    ClassBinder<LuaProfiler>(binder, "LuaProfiler")
        .staticFunction("Clear", [](E& e) { of(e).Clear(); })
        .staticFunction("GetID", [](E& e, const std::string& name) { return of(e).GetID(name); })
        .staticFunction("BeginSample", [](E& e, int id) { BeginSample(e, id); },
                        [](E& e, const std::string& name) { BeginSample(e, name); })
        .staticFunction("EndSample", [](E& e) { EndSample(e); })
        .staticProperty("list", [](E& e) { return of(e).list(); },
                        [](E& e, std::vector<std::string> names) { of(e).list() = std::move(names); });
}

} // namespace lua
