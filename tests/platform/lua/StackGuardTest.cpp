/*
 * Breaks the Lua stack discipline on purpose and checks how lua::StackGuard and the call, bind and
 * registration code answer. A scope left by an exception has its stack top put back. The other
 * slips have to end the process with a report that names the step, so each runs as a death test.
 * The converters at the top supply the faulty pushes and reads that some of those cases need.
 */
#include "platform/lua/StackGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/lua/LuaTestState.h"

// A value whose conversions break the stack discipline on purpose: its push leaves two values,
// its check leaves one behind.
struct TwoValues {};
struct LeftBehind {};

// A specialization has to be declared before the first use that would instantiate the general
// template, so both stand ahead of the tests that call with these types.
template <>
struct lua::Convert<TwoValues> {
    static void push(lua_State* L, const TwoValues&) {
        lua_pushnil(L);
        lua_pushnil(L);
    }
};
template <>
struct lua::Convert<LeftBehind> {
    static LeftBehind check(lua_State* L, int) {
        lua_pushnil(L);
        return {};
    }
};

namespace {

using luatest::LuaTestState;

class StackGuardTest : public ::testing::Test {
protected:
    StackGuardTest() {
        // In this style the death test's child process runs the test program anew up to the
        // statement under test, so this constructor runs there as well.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The calls into Lua below need a function by this name. It accepts any arguments and
        // returns one value for the result case to read.
        t.run("function f(...) return 1 end");
    }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running. Without the checks no slip would
        // stop the process and the death tests would fail.
        if (!lua::StackChecks) GTEST_SKIP() << "this build does not check the stack discipline";
    }
    LuaTestState t;
};

TEST_F(StackGuardTest, ScopeLeftByAnExceptionPutsTheTopBack) {
    const int before = lua_gettop(t.L());
    // The guard is destroyed while the exception unwinds, with one nil too many on the stack. It
    // must drop that value and let the exception through, not stop the process.
    EXPECT_THROW(
        {
            const lua::StackGuard guard(t.L(), "a failing step");
            lua_pushnil(t.L());
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(lua_gettop(t.L()), before);
}

TEST_F(StackGuardTest, EverySlipAtTheBoundariesStops) {
    struct Case {
        const char* name;
        std::function<void(LuaTestState&)> slip;
        const char* report;
    };
    const Case cases[] = {
        {"a scope that leaves a value",
         [](LuaTestState& s) {
             const lua::StackGuard guard(s.L(), "the step");
             lua_pushnil(s.L());
         },
         "Lua stack not balanced after the step: top 1, expected 0"},
        {"a bound function that leaves a value below its results",
         [](LuaTestState& s) {
             lua::Binder binder(s.state());
             // The call passes one argument, then the function pushes nil, then its result: top 3.
             // One argument and one result would make 2.
             binder.function("leak", [](lua::AnyValue v) {
                 lua_pushnil(v.L);
                 return 1;
             });
             s.run("leak(0)");
         },
         "Lua stack not balanced after leak: top 3, expected 2"},
        {"an argument pushed as two values",
         [](LuaTestState& s) { s.state().getFunction("f").call(TwoValues{}); },
         "Lua stack not balanced after pushing the arguments of a call into Lua"},
        {"a result read that leaves a value",
         [](LuaTestState& s) { s.state().getFunction("f").invoke<LeftBehind>(); },
         "Lua stack not balanced after reading the results of a call into Lua"},
        {"a call by name with an argument pushed as two values",
         [](LuaTestState& s) { s.state().call("f", TwoValues{}); },
         "Lua stack not balanced after f"},
        {"a registration that leaves a value",
         [](LuaTestState& s) {
             lua::Binder binder(s.state());
             binder.beginModule("Slips");
             lua_pushnil(s.L());
             binder.endModule();
         },
         "Lua stack not balanced after Slips"},
    };
    for (const Case& c : cases) {
        // The slip runs in a child process, so the parent's stack stays as it was and one fixture
        // serves all the cases. The report is matched as a regular expression against the child's
        // error output.
        EXPECT_DEATH(c.slip(t), c.report) << c.name;
    }
}

} // namespace
