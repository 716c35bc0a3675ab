/*
 * Checks that each GetID call adds a name to the profiler's list and returns the new entry's
 * index, and that the list belongs to one engine. Scripts and C++ look at the same list.
 */
#include "platform/lua/LuaProfiler.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/lua/Binder.h"

namespace {

TEST(LuaProfilerTest, GetIdAppendsOnEveryCallAlsoForKnownNames) {
    luatest::LuaTestState t;
    lua::LuaProfiler& profiler = lua::LuaProfiler::of(t.engine());
    {
        lua::Binder binder(t.state());
        lua::LuaProfiler::Register(binder);
    }
    t.run("LuaProfiler.Clear() a = LuaProfiler.GetID('x') b = LuaProfiler.GetID('y') c = LuaProfiler.GetID('x')");
    EXPECT_EQ(t.eval<int>("a"), 0);
    EXPECT_EQ(t.eval<int>("b"), 1);
    EXPECT_EQ(t.eval<int>("c"), 2);
    EXPECT_EQ(profiler.list(), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(t.eval<int>("#LuaProfiler.list"), 3);
    // BeginSample takes an id from GetID as well as a plain name.
    t.run("LuaProfiler.BeginSample(a) LuaProfiler.BeginSample('name') LuaProfiler.EndSample() LuaProfiler.Clear()");
    EXPECT_TRUE(profiler.list().empty());
}

TEST(LuaProfilerTest, ANewEngineStartsWithoutTheNamesOfTheLast) {
    {
        // The first engine is gone before the second is made; a list shared between engines would
        // make the id below 1 instead of 0.
        luatest::LuaTestState first;
        lua::LuaProfiler::of(first.engine()).GetID("kept by the first engine");
    }
    luatest::LuaTestState second;
    EXPECT_TRUE(lua::LuaProfiler::of(second.engine()).list().empty());
    EXPECT_EQ(lua::LuaProfiler::of(second.engine()).GetID("y"), 0);
}

} // namespace
