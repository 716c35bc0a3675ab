// Value-type properties from Lua: a transform's `localPosition` read and written through the
// bindings, 10,000 objects moved from a per-frame handler, and 1,000 UI rectangles moved five
// times a frame with GameObjectUtil.SetAnchoredPosition, each beside a hand-written binding
// of the kind a small Lua framework ships (a userdata "body" whose lua_CFunctions check it by its
// metatable and read or write the same transform) in the same script host.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "RatioSummary.h"
#include "ScriptHostBed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/Convert.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"

namespace {

void check(lua_State* L, int status) {
    if (status != 0) throw std::runtime_error(lua_tostring(L, -1));
}

// ---- the hand-written binding: upvalue 1 is the body metatable ----

engine::Transform& checkBody(lua_State* L) {
    void* body = lua_touserdata(L, 1);
    if (!body || !lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1))) luaL_typerror(L, 1, "Body");
    lua_pop(L, 1);
    return **static_cast<engine::Transform**>(body);
}

// body:getPosition() -> x, y, z
int rawGetNumbers(lua_State* L) {
    const engine::Vector3 p = checkBody(L).localPosition();
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    lua_pushnumber(L, p.z);
    return 3;
}

// body:getVector() -> a new Vector3 table; upvalues 2-4 are the keys "x", "y", "z", 5 the class.
int rawGetTable(lua_State* L) {
    const engine::Vector3 p = checkBody(L).localPosition();
    lua_createtable(L, 0, 3);
    const float values[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
        lua_pushvalue(L, lua_upvalueindex(2 + k));
        lua_pushnumber(L, values[k]);
        lua_rawset(L, -3);
    }
    lua_pushvalue(L, lua_upvalueindex(5));
    lua_setmetatable(L, -2);
    return 1;
}

// body:setPosition(x, y, z)
int rawSetNumbers(lua_State* L) {
    engine::Transform& t = checkBody(L);
    t.setLocalPosition({float(luaL_checknumber(L, 2)), float(luaL_checknumber(L, 3)), float(luaL_checknumber(L, 4))});
    return 0;
}

// Makes the global `Body`, the body metatable with its methods.
void bindBodies(lua_State* L) {
    lua_newtable(L);
    const int meta = lua_gettop(L);
    lua_newtable(L);
    lua_pushvalue(L, meta);
    lua_pushcclosure(L, rawGetNumbers, 1);
    lua_setfield(L, -2, "getPosition");
    lua_pushvalue(L, meta);
    lua_pushcclosure(L, rawSetNumbers, 1);
    lua_setfield(L, -2, "setPosition");
    lua_pushvalue(L, meta);
    for (const char* key : {"x", "y", "z"}) lua_pushstring(L, key);
    lua_getglobal(L, "Vector3");
    lua_pushcclosure(L, rawGetTable, 5);
    lua_setfield(L, -2, "getVector");
    lua_setfield(L, meta, "__index");
    lua_setglobal(L, "Body");
}

void pushBody(lua_State* L, engine::Transform* t) {
    *static_cast<engine::Transform**>(lua_newuserdata(L, sizeof(engine::Transform*))) = t;
    lua_getglobal(L, "Body");
    lua_setmetatable(L, -2);
}

// A host whose globals `objects` (transforms as the bindings hand them out) and `bodies` (the
// same transforms as hand-written bodies) hold `count` scene objects.
class ValueBed {
public:
    explicit ValueBed(int count) : bed_("function Main() end", "gc-value-bench") {
        lua_State* L = bed_.L();
        bindBodies(L);
        lua_createtable(L, count, 0);
        lua_createtable(L, count, 0);
        for (int i = 1; i <= count; ++i) {
            engine::Transform* t = bed_.engine().createObject("o")->transform();
            lua::push(L, t);
            lua_rawseti(L, -3, i);
            pushBody(L, t);
            lua_rawseti(L, -2, i);
        }
        lua_setglobal(L, "bodies");
        lua_setglobal(L, "objects");
    }
    ScriptHostBed& bed() { return bed_; }
    // A chunk that takes the number of calls; run once before timing, so that it is compiled.
    void runLoop(benchmark::State& s, const std::string& body) {
        lua_State* L = bed_.L();
        check(L, luaL_loadstring(L, ("local n = ... local t, b = objects[1], bodies[1] local s = 0 "
                                     "for i = 1, n do " +
                                     body + " end sink = s")
                                        .c_str()));
        const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
        constexpr int kCalls = 1000;
        for (int warm = 0; warm < 20; ++warm) call(chunk, kCalls);
        for (auto _ : s) call(chunk, kCalls);
        luaL_unref(L, LUA_REGISTRYINDEX, chunk);
        s.SetItemsProcessed(s.iterations() * kCalls);
    }

private:
    void call(int chunk, int n) {
        lua_State* L = bed_.L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pushinteger(L, n);
        check(L, lua_pcall(L, 1, 0, 0));
    }
    ScriptHostBed bed_;
};

// ---- one property, per call (1,000 calls an iteration) ----

void BM_ReadLocalPosition(benchmark::State& s) { ValueBed(1).runLoop(s, "local p = t.localPosition s = s + p.x"); }
BENCHMARK(BM_ReadLocalPosition);

void BM_RawReadVectorTable(benchmark::State& s) { ValueBed(1).runLoop(s, "local p = b:getVector() s = s + p.x"); }
BENCHMARK(BM_RawReadVectorTable);

void BM_RawReadThreeNumbers(benchmark::State& s) {
    ValueBed(1).runLoop(s, "local x, y, z = b:getPosition() s = s + x");
}
BENCHMARK(BM_RawReadThreeNumbers);

void BM_WriteLocalPositionReused(benchmark::State& s) {
    ValueBed(1).runLoop(s, "v = v or Vector3.New(1, 2, 3) t.localPosition = v");
}
BENCHMARK(BM_WriteLocalPositionReused);

void BM_WriteLocalPositionNew(benchmark::State& s) { ValueBed(1).runLoop(s, "t.localPosition = Vector3.New(i, 2, 3)"); }
BENCHMARK(BM_WriteLocalPositionNew);

void BM_RawWriteThreeNumbers(benchmark::State& s) { ValueBed(1).runLoop(s, "b:setPosition(i, 2, 3)"); }
BENCHMARK(BM_RawWriteThreeNumbers);

// ---- 10,000 objects moved by an UpdateBeat listener, one engine frame an iteration ----

constexpr int kMoved = 10000;

void movedEachFrame(benchmark::State& s, const std::string& listener) {
    ValueBed values(kMoved);
    values.bed().run("frameNo = 0 UpdateBeat:Add(function() frameNo = frameNo + 1 " + listener + " end)");
    for (int i = 0; i < 3; ++i) values.bed().frame();
    for (auto _ : s) values.bed().frame();
    s.SetItemsProcessed(s.iterations() * kMoved);
}

void BM_MoveObjectsFromLua(benchmark::State& s) {
    movedEachFrame(s,
                   "local New = Vector3.New "
                   "for i = 1, #objects do objects[i].localPosition = New(i, frameNo, 0) end");
}
BENCHMARK(BM_MoveObjectsFromLua)->Unit(benchmark::kMicrosecond);

// The baseline: the positions in plain Lua tables, handed to C by one call per object.
void BM_RawMovePlainTables(benchmark::State& s) {
    movedEachFrame(s,
                   "for i = 1, #bodies do "
                   "local p = {x = i, y = frameNo, z = 0} bodies[i]:setPosition(p.x, p.y, p.z) end");
}
BENCHMARK(BM_RawMovePlainTables)->Unit(benchmark::kMicrosecond);

// An empty frame of the same host with the same objects: what both frames above include.
void BM_FrameWithoutMoves(benchmark::State& s) { movedEachFrame(s, ""); }
BENCHMARK(BM_FrameWithoutMoves)->Unit(benchmark::kMicrosecond);

// ---- rectangles moved from Lua ----

// StorePair(rect, x, y): a hand-written function that only stores the two numbers (upvalue 1).
int rawStorePair(lua_State* L) {
    auto* pair = static_cast<float*>(lua_touserdata(L, lua_upvalueindex(1)));
    pair[0] = float(luaL_checknumber(L, 2));
    pair[1] = float(luaL_checknumber(L, 3));
    return 0;
}

constexpr int kRects = 1000;
constexpr int kMovesPerRect = 5;

// `kRects` images' rectangles under a canvas, each below a chain of four holders (the depth of a
// window's widgets), in the global `rects`; moved `kMovesPerRect` times each per frame.
void rectsMovedEachFrame(benchmark::State& s, const std::string& move) {
    ValueBed values(1);
    engine::Engine& e = values.bed().engine();
    static float pair[2];
    lua_pushlightuserdata(values.bed().L(), pair);
    lua_pushcclosure(values.bed().L(), rawStorePair, 1);
    lua_setglobal(values.bed().L(), "StorePair");
    engine::GameObject* canvas = e.createObject("Canvas", std::make_unique<ui::UiTransform>());
    canvas->addComponent<ui::Canvas>();
    lua_State* L = values.bed().L();
    lua_createtable(L, kRects, 0);
    for (int i = 1; i <= kRects; ++i) {
        engine::Transform* parent = canvas->transform();
        for (int depth = 0; depth < 5; ++depth) {
            engine::GameObject* o = e.createObject("r", std::make_unique<ui::UiTransform>());
            o->transform()->setParent(parent, false);
            parent = o->transform();
        }
        lua::push(L, static_cast<ui::UiTransform*>(parent));
        lua_rawseti(L, -2, i);
    }
    lua_setglobal(L, "rects");
    values.bed().run(
        "frameNo = 0 UpdateBeat:Add(function() frameNo = frameNo + 1 "
        "for k = 1, " +
        std::to_string(kMovesPerRect) + " do for i = 1, #rects do " + move + " end end end)");
    for (int i = 0; i < 3; ++i) values.bed().frame();
    for (auto _ : s) values.bed().frame();
    s.SetItemsProcessed(s.iterations() * kRects * kMovesPerRect);
}

void BM_SetAnchoredPositionFromLua(benchmark::State& s) {
    rectsMovedEachFrame(s, "GameObjectUtil.SetAnchoredPosition(rects[i], k, frameNo % 7)");
}
BENCHMARK(BM_SetAnchoredPositionFromLua)->Unit(benchmark::kMicrosecond);

// The baseline: the same calls to a hand-written function that only stores the two numbers.
void BM_RawStorePairFromLua(benchmark::State& s) { rectsMovedEachFrame(s, "StorePair(rects[i], k, frameNo % 7)"); }
BENCHMARK(BM_RawStorePairFromLua)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_ReadLocalPosition", "BM_RawReadVectorTable", "<= 1.5");
    RatioSummary::compare("BM_ReadLocalPosition", "BM_RawReadThreeNumbers");
    RatioSummary::compare("BM_WriteLocalPositionReused", "BM_RawWriteThreeNumbers", "<= 1.5");
    RatioSummary::compare("BM_WriteLocalPositionNew", "BM_RawWriteThreeNumbers", "<= 2.5");
    RatioSummary::compare("BM_MoveObjectsFromLua", "BM_RawMovePlainTables", "<= 1.0");
    RatioSummary::compare("BM_SetAnchoredPositionFromLua", "BM_RawStorePairFromLua");
    return RatioSummary::run(argc, argv);
}
