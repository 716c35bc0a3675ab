/*
 * Follows C++ handles to Lua functions and tables through their life: shared by copies, released,
 * collected, and left behind by a closed state. Releasing a handle only queues the reference;
 * collectReferences frees it later. A handle tests false once it is released or its state is gone,
 * but the two cases behave differently when called.
 */
#include "platform/lua/LuaFunction.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"

namespace {

using luatest::LuaTestState;

TEST(ReferenceTest, ReleasedOrEmptyReferencesAreRefusedAndNothingReachesLua) {
    LuaTestState t;
    t.run("calls = 0 function f() calls = calls + 1 end");
    lua::LuaFunction f = t.state().getFunction("f");
    lua::LuaFunction copy = f;
    f.call();
    f.release();
    EXPECT_FALSE(f);
    EXPECT_TRUE(f.released());
    EXPECT_TRUE(copy) << "another holder keeps its share";
    try {
        f.call();
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        EXPECT_STREQ(e.what(), lua::LuaFunction::ReleasedMessage);
    }
    EXPECT_THROW(lua::LuaFunction().call(), lua::Error);
    // Only the first call ran; the refused ones threw before entering Lua.
    EXPECT_EQ(t.eval<int>("calls"), 1);
}

TEST(ReferenceTest, TheSameFunctionSharesOneReference) {
    LuaTestState t;
    t.run("function f() end");
    // Counted first because the state may hold references of its own. The two handles are then
    // obtained in different ways, yet add one reference, not two.
    const auto live = t.state().runtime().liveReferences();
    lua::LuaFunction a = t.state().getFunction("f");
    lua::LuaFunction b = t.eval<lua::LuaFunction>("f");
    EXPECT_EQ(a.slot(), b.slot());
    EXPECT_EQ(t.state().runtime().liveReferences(), live + 1);
}

TEST(ReferenceTest, ReleasedReferencesAreFreedFullyOrInSteps) {
    LuaTestState t;
    std::vector<lua::LuaTable> tables;
    // Each `{}` is a new table, so there are five separate references. Collecting with a limit of
    // 2 leaves 3 of the 5 pending, and collecting without a limit takes those 3.
    for (int i = 0; i < 5; ++i) tables.push_back(t.eval<lua::LuaTable>("{}"));
    for (auto& table : tables) table.release();
    EXPECT_EQ(t.state().runtime().pendingReleases(), 5u);
    EXPECT_EQ(t.state().collectReferences(2), 2u);
    EXPECT_EQ(t.state().runtime().pendingReleases(), 3u);
    EXPECT_EQ(t.state().collectReferences(), 3u);
    EXPECT_EQ(t.state().runtime().pendingReleases(), 0u);
}

TEST(ReferenceTest, ReferencesOutliveTheirStateSafely) {
    // Declared outside the block so that they outlive the state they refer to.
    lua::LuaFunction f;
    lua::LuaTable table;
    {
        LuaTestState t;
        t.run("function f() end tab = { x = 1 }");
        f = t.state().getFunction("f");
        table = t.state().getTable("tab");
        EXPECT_EQ(table.get<int>("x"), 1);
    }
    EXPECT_FALSE(f);
    EXPECT_FALSE(table);
    EXPECT_TRUE(f.orphaned());
    // A function of a discarded state is a callback that is gone: dropped, or CallbackGone when
    // a result is needed; a released one is refused.
    EXPECT_NO_THROW(f.call());
    EXPECT_THROW(f.invoke<int>(), engine::CallbackGone);
    EXPECT_THROW(table.get<int>("x"), lua::Error);
    // Releasing an orphaned handle makes it an ordinary released one, so call(), which was quietly
    // dropped before, now throws.
    f.release();
    EXPECT_FALSE(f.orphaned());
    EXPECT_THROW(f.call(), lua::Error);
}

TEST(ReferenceTest, TablesReadAndWriteFields) {
    LuaTestState t;
    lua::LuaTable table = t.eval<lua::LuaTable>("{ name = 'n', f = function(a) return a * 2 end }");
    EXPECT_EQ(table.get<std::string>("name"), "n");
    table.set("count", 3);
    EXPECT_EQ(table.get<int>("count"), 3);
    EXPECT_EQ(table.getFunction("f").invoke<int>(21), 42);
    // The field holds a string, so the result is an empty handle rather than an error.
    EXPECT_FALSE(table.getFunction("name"));
}

} // namespace
