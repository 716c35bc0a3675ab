#include "platform/lua/LuaProfiler.h"

#include "platform/lua/ClassBinder.h"

namespace lua {

std::vector<std::string>& LuaProfiler::list() {
    static std::vector<std::string> names;
    return names;
}

void LuaProfiler::Clear() { list().clear(); }

int LuaProfiler::GetID(const std::string& name) {
    list().push_back(name);
    return static_cast<int>(list().size()) - 1;
}

void LuaProfiler::BeginSample(int) {}
void LuaProfiler::EndSample() {}

void LuaProfiler::Register(Binder& binder) {
    ClassBinder<LuaProfiler>(binder, "LuaProfiler")
        .staticFunction("Clear", &LuaProfiler::Clear)
        .staticFunction("GetID", &LuaProfiler::GetID)
        .staticFunction("BeginSample", &LuaProfiler::BeginSample, [](const std::string&) {})
        .staticFunction("EndSample", &LuaProfiler::EndSample)
        .staticProperty("list", [] { return list(); }, [](std::vector<std::string> names) { list() = std::move(names); });
}

} // namespace lua
