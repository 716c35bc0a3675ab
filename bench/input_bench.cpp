// A frame's input from a script's side: the input service turning ten moving fingers into the
// frame's snapshot, and a script polling every key of the key table once, against the same number
// of plain Lua table reads.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "RatioSummary.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputService.h"
#include "platform/lua/Lua.h"

namespace {

using input::InputEvent;

constexpr int kFingers = 10;

// An engine with only the input service, a Lua state with the input bindings, and the key
// numbers as the Lua array `codes`.
class Bed {
public:
    Bed() : engine_(engine::EngineConfig{"/nonexistent/gc-input-bench", "/nonexistent", "/nonexistent"}) {
        input::InputService::install(engine_);
        state_ = std::make_unique<lua::LuaState>(engine_);
        {
            lua::Binder binder(*state_);
            binder.beginModule("Engine");
            input::InputBindings::Register(binder);
            binder.endModule();
        }
        state_->doString(
            "codes = Engine.KeyTable.Names() for i, name in ipairs(codes) do codes[i] = Engine.KeyTable[name] end "
            "plain = {} for _, code in ipairs(codes) do plain[code] = false end",
            "=bench");
        for (int f = 0; f < kFingers; ++f)
            service().feed(InputEvent::touch(InputEvent::Kind::TouchDown, f, {10.0f * f, 10}));
        engine_.step(1.0 / 60);
    }
    input::InputService& service() { return input::InputService::of(engine_); }
    engine::Engine& engine() { return engine_; }
    lua_State* L() { return state_->L(); }
    // A chunk kept in the registry, called without arguments.
    int chunk(const char* source) {
        luaL_loadstring(L(), source);
        return luaL_ref(L(), LUA_REGISTRYINDEX);
    }
    void call(int ref) {
        lua_rawgeti(L(), LUA_REGISTRYINDEX, ref);
        lua_call(L(), 0, 0);
    }
    int keyCount() {
        lua_getglobal(L(), "codes");
        const int n = static_cast<int>(lua_objlen(L(), -1));
        lua_pop(L(), 1);
        return n;
    }

private:
    engine::Engine engine_;
    std::unique_ptr<lua::LuaState> state_;
};

const char* const kPlainReads =
    "local t, codes, n = plain, codes, 0 for i = 1, #codes do if t[codes[i]] then n = n + 1 end end";
const char* const kKeyPolls =
    "local held, codes, n = Engine.Keyboard.Held, codes, 0 for i = 1, #codes do if held(codes[i]) then n = n + 1 end "
    "end";

void BM_PlainLuaTableReads(benchmark::State& s) {
    Bed bed;
    const int reads = bed.chunk(kPlainReads);
    for (auto _ : s) bed.call(reads);
    s.SetItemsProcessed(s.iterations() * bed.keyCount());
}
BENCHMARK(BM_PlainLuaTableReads);

void BM_EveryKeyPolledFromLua(benchmark::State& s) {
    Bed bed;
    const int polls = bed.chunk(kKeyPolls);
    for (auto _ : s) bed.call(polls);
    s.SetItemsProcessed(s.iterations() * bed.keyCount());
}
BENCHMARK(BM_EveryKeyPolledFromLua);

// One frame: ten fingers move, the frame's start makes the snapshot (and the rest of an empty
// engine's frame runs), then the script polls every key.
void BM_InputFrameOfTenFingersAndEveryKeyPolled(benchmark::State& s) {
    Bed bed;
    const int polls = bed.chunk(kKeyPolls);
    float x = 0;
    for (auto _ : s) {
        x = x > 100 ? 0 : x + 1;
        for (int f = 0; f < kFingers; ++f)
            bed.service().feed(InputEvent::touch(InputEvent::Kind::TouchMove, f, {x + 10.0f * f, 10}));
        bed.engine().step(1.0 / 60);
        bed.call(polls);
    }
    s.SetItemsProcessed(s.iterations() * bed.keyCount());
}
BENCHMARK(BM_InputFrameOfTenFingersAndEveryKeyPolled);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_EveryKeyPolledFromLua", "BM_PlainLuaTableReads");
    RatioSummary::compare("BM_InputFrameOfTenFingersAndEveryKeyPolled", "BM_PlainLuaTableReads");
    return RatioSummary::run(argc, argv);
}
