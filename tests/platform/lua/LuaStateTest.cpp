/*
 * Covers the Lua state as C++ code uses it: starting it, running chunks and files, finding
 * functions and tables by name, calling them, and registering modules. Most tests use
 * LuaTestState, whose loader serves scripts from a map, so a script must be in that map before
 * doFile or require asks for it.
 */
#include "platform/lua/LuaState.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"

namespace {

using luatest::LuaTestState;

TEST(LuaStateTest, StartLogsAndPrintGoesToTheEngineLog) {
    // The capture has to exist before start(), whose message is counted below.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    lua::LuaState state(fx.engine());
    state.start();
    EXPECT_EQ(log.count("LuaState start"), 1u);
    state.doString("print('a', 1, nil, true)");
    EXPECT_EQ(log.count("a\t1\tnil\ttrue"), 1u);
}

TEST(LuaStateTest, DoFileReadsThroughTheLoaderWithItsChunkName) {
    LuaTestState t;
    t.scripts["Main.lua"] = "function where() return debug.getinfo(1, 'S').source end";
    t.state().doFile("Main.lua");
    // The leading '@' is Lua's mark for a chunk that came from a file.
    EXPECT_EQ(t.eval<std::string>("where()"), "@lua/Main.lua") << "the path in the game's source tree";
}

TEST(LuaStateTest, MissingScriptNamesItAndWhereTheLoaderLooked) {
    LuaTestState t;
    try {
        t.state().doFile("Main.lua");
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        // The second line is the loader's own text, which appends ".lua" to whatever name it is
        // given, hence the doubled ending.
        EXPECT_STREQ(e.what(), "cannot open Main.lua: No such file or directory\n\tno file 'Main.lua.lua'");
    }
}

TEST(LuaStateTest, RequireTurnsDotsIntoSlashesAndReportsTheLoaderText) {
    LuaTestState t;
    // The loader is asked for the name with slashes, but the chunk receives the dotted one as
    // `...`.
    t.scripts["net/proto/Login"] = "return { name = ... }";
    EXPECT_EQ(t.eval<std::string>("require('net.proto.Login').name"), "net.proto.Login");
    const std::string error = t.errorOf("require 'a.missing'");
    EXPECT_NE(error.find("module 'a.missing' not found"), std::string::npos) << error;
    EXPECT_NE(error.find("no file 'a/missing.lua'"), std::string::npos) << error;
}

TEST(LuaStateTest, GetFunctionFollowsDottedNamesAndLogsMisses) {
    LuaTestState t;
    t.run("a = { b = { f = function() return 7 end, notf = 1 } }");
    EXPECT_EQ(t.state().getFunction("a.b.f").invoke<int>(), 7);
    struct Case {
        const char* name;
        bool logged;
    };
    // The three ways to miss: a value that is not a function, a path that breaks off at `a.x`, and
    // an unknown global.
    for (const Case& c : {Case{"a.b.notf", true}, Case{"a.x.f", true}, Case{"missing", true}}) {
        t.log().clear();
        EXPECT_FALSE(t.state().getFunction(c.name)) << c.name;
        EXPECT_EQ(t.log().count(std::string("Lua function ") + c.name + " not exists"), 1u) << c.name;
    }
    t.log().clear();
    // Passing false keeps the miss out of the log; the result is empty just the same.
    EXPECT_FALSE(t.state().getFunction("missing", false));
    EXPECT_EQ(t.log().countContaining("not exists"), 0u);
    EXPECT_TRUE(t.state().getTable("a.b"));
    EXPECT_FALSE(t.state().getTable("a.b.notf", false));
}

TEST(LuaStateTest, CallsLeaveTheStackAsTheyFoundItAlsoOnErrors) {
    LuaTestState t;
    // `ok` returns three values that call() must drop. Level 0 keeps Lua from putting a position
    // before "boom", so the message can be compared whole.
    t.run("function ok(a, b) return a + b, 1, 2 end function bad() error('boom', 0) end");
    const int top = lua_gettop(t.L());
    t.state().getFunction("ok").call(1, 2);
    EXPECT_EQ(lua_gettop(t.L()), top);
    try {
        t.state().getFunction("bad").call();
        FAIL() << "no error";
    } catch (const lua::Error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
    EXPECT_EQ(lua_gettop(t.L()), top);
    // Calling an unknown function by name does not throw.
    t.state().call("missingFunction", 1, "x");
    EXPECT_EQ(lua_gettop(t.L()), top);
}

// A module opener in Lua's C convention: it leaves the table on top of the stack and returns 1,
// the number of results. The field is set at -2 because the value lies above the table.
int openAnswer(lua_State* L) {
    lua_newtable(L);
    lua_pushinteger(L, 42);
    lua_setfield(L, -2, "answer");
    return 1;
}

TEST(LuaStateTest, OpenersStoreModulesInLoadedAndPreload) {
    LuaTestState t;
    t.state().openLibrary(&openAnswer, "answer");
    EXPECT_EQ(t.eval<int>("require('answer').answer"), 42);
    t.state().preload("socket.l", &openAnswer);
    EXPECT_EQ(t.eval<int>("require('socket.l').answer"), 42);
    // setLoaded stores the value pushed here, and getLoaded puts it back on top of the stack.
    lua_pushinteger(t.L(), 5);
    t.state().setLoaded("five");
    t.state().getLoaded("five");
    EXPECT_EQ(lua_tointeger(t.L(), -1), 5);
    t.state().clearStack();
    EXPECT_EQ(t.state().top(), 0);
}

} // namespace
