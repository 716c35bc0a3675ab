// Costs of the binding runtime against hand-written Lua C API code doing the same work.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "RatioSummary.h"
#include "platform/engine/Engine.h"
#include "platform/lua/Lua.h"

namespace {

// The engine the benchmarks' states belong to.
engine::Engine& benchEngine() {
    // Built on the first call and kept until the program ends, so it outlives each LuaState, which
    // is a local of its benchmark. The benchmarks share this one engine but not their Lua globals
    // or registries.
    static engine::Engine engine(engine::EngineConfig{"/nonexistent/gc-binding-bench", "/nonexistent", "/nonexistent"});
    return engine;
}

// The C++ work is the same one addition for the hand-written and the bound method, so a difference
// in their times comes from the way into it. The running total makes every call leave an effect.
struct Adder {
    double total = 0;
    double add(double a, double b) { return total += a + b; }
};

// Must equal the loop count written in the Lua text below, since it turns passes into calls when
// the items are counted.
constexpr int CallsPerRun = 1000;
// The object arrives as the chunk's vararg. The method is looked up by name on every turn, so the
// lookup is part of the measured cost. One run adds 500500 for the i values and 1000 for the ones:
// 501500.
const char* const loop = "local o = ... for i = 1, 1000 do o:add(i, 1) end";

// ---- a bound method against a hand-written lua_CFunction ----

int rawAdd(lua_State* L) {
    // The userdata holds a pointer to the Adder, not the Adder itself, hence the second
    // dereference. A value with another metatable raises a Lua error here.
    auto* adder = *static_cast<Adder**>(luaL_checkudata(L, 1, "RawAdder"));
    const double a = luaL_checknumber(L, 2);
    const double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, adder->add(a, b));
    return 1;
}

void BM_HandWrittenMethod(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    lua_State* L = state.L();
    Adder adder;
    luaL_newmetatable(L, "RawAdder");
    // The metatable is made its own __index, so that o:add finds the function in it. The copy
    // pushed here is consumed by lua_setfield, which leaves the original on the stack to receive
    // add.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &rawAdd);
    lua_setfield(L, -2, "add");
    lua_pop(L, 1);
    luaL_loadstring(L, loop);
    // luaL_ref pops the compiled chunk into the registry, so the timed loop fetches it by number
    // and never compiles.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        // The userdata is made anew in each pass, so its cost is spread over the 1000 calls of the
        // chunk.
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        *static_cast<Adder**>(lua_newuserdata(L, sizeof(Adder*))) = &adder;
        luaL_getmetatable(L, "RawAdder");
        lua_setmetatable(L, -2);
        lua_call(L, 1, 0);
    }
    s.SetItemsProcessed(s.iterations() * CallsPerRun);
}
BENCHMARK(BM_HandWrittenMethod);

void BM_BoundMethod(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    lua_State* L = state.L();
    {
        // The binder is gone at the end of this block, before the chunk is compiled and run.
        lua::Binder binder(state);
        lua::ClassBinder<Adder>(binder, "Adder").constructor(lua::ctor<Adder>()).function("add", &Adder::add);
    }
    auto adder = std::make_shared<Adder>();
    luaL_loadstring(L, loop);
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua::push(L, adder);
        lua_call(L, 1, 0);
    }
    s.SetItemsProcessed(s.iterations() * CallsPerRun);
}
BENCHMARK(BM_BoundMethod);

// A class with a property: instance lookups go through the property-aware index function.
void BM_BoundMethodOfClassWithProperties(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    lua_State* L = state.L();
    {
        lua::Binder binder(state);
        // No constructor is bound: the object is made in C++ and handed over with push.
        lua::ClassBinder<Adder>(binder, "Adder").function("add", &Adder::add).property("total", &Adder::total);
    }
    auto adder = std::make_shared<Adder>();
    luaL_loadstring(L, loop);
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua::push(L, adder);
        lua_call(L, 1, 0);
    }
    s.SetItemsProcessed(s.iterations() * CallsPerRun);
}
BENCHMARK(BM_BoundMethodOfClassWithProperties);

// ---- a global function called by name from C++ ----

const char* const global = "total = 0 function onEvent(a, b) total = total + a + b end";

void BM_RawCallByName(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    lua_State* L = state.L();
    luaL_dostring(L, global);
    for (auto _ : s) {
        lua_getglobal(L, "onEvent");
        lua_pushnumber(L, 1);
        // Passed as a string, so Lua converts it in the addition: 1 and "2" raise total by 3 per
        // call.
        lua_pushstring(L, "2");
        if (lua_pcall(L, 2, 0, 0) != 0) s.SkipWithError("call failed");
    }
}
BENCHMARK(BM_RawCallByName);

void BM_RuntimeCallByName(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    state.doString(global);
    // Both strings are made before the loop, so their construction is not timed.
    const std::string name = "onEvent";
    const std::string two = "2";
    for (auto _ : s) state.call(name, 1, two);
}
BENCHMARK(BM_RuntimeCallByName);

// A function reference kept by the framework and called from C++: the registry slot read, the
// arguments pushed, the protected call.
void BM_RawCallByReference(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    lua_State* L = state.L();
    luaL_dostring(L, global);
    lua_getglobal(L, "onEvent");
    // Taking the reference pops the function; from here on a call needs no lookup by name.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    const std::string two = "2";
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1);
        lua_pushlstring(L, two.data(), two.size());
        if (lua_pcall(L, 2, 0, 0) != 0) s.SkipWithError("call failed");
    }
}
BENCHMARK(BM_RawCallByReference);

void BM_StoredFunctionCall(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    state.doString(global);
    // Fetched once outside the loop, so a pass pays for the call alone, as in the raw version by
    // reference.
    const lua::LuaFunction f = state.getFunction("onEvent");
    const std::string two = "2";
    for (auto _ : s) f.call(1, two);
}
BENCHMARK(BM_StoredFunctionCall);

// The same through a function reference taken and released around each call.
void BM_RuntimeCallByReference(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    state.doString(global);
    const std::string two = "2";
    for (auto _ : s) {
        // Fetching by name, releasing and collecting all happen inside the timed pass. The raw
        // baseline does none of them, so the ratio shows their cost on top of the call.
        lua::LuaFunction f = state.getFunction("onEvent");
        f.call(1, two);
        f.release();
        state.collectReferences();
    }
}
BENCHMARK(BM_RuntimeCallByReference);

// ---- plain-object handles ----

void BM_PlainHandles100k(benchmark::State& s) {
    lua::LuaState state(benchEngine());
    {
        lua::Binder binder(state);
        lua::ClassBinder<Adder>(binder, "Adder").constructor(lua::ctor<Adder>()).function("add", &Adder::add);
    }
    for (auto _ : s) {
        // Each object is garbage as soon as the next turn begins. The full collection at the end
        // charges collecting the handles to the pass that made them.
        state.doString("for i = 1, 100000 do local a = Adder.New() end collectgarbage()");
    }
    s.SetItemsProcessed(s.iterations() * 100000);
}
BENCHMARK(BM_PlainHandles100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The measured benchmark comes first and its baseline second, both spelled as they were
    // registered.
    RatioSummary::compare("BM_BoundMethod", "BM_HandWrittenMethod");
    RatioSummary::compare("BM_BoundMethodOfClassWithProperties", "BM_HandWrittenMethod");
    RatioSummary::compare("BM_RuntimeCallByName", "BM_RawCallByName");
    RatioSummary::compare("BM_StoredFunctionCall", "BM_RawCallByReference", "<= 1.15");
    RatioSummary::compare("BM_RuntimeCallByReference", "BM_RawCallByReference");
    return RatioSummary::run(argc, argv);
}
