#include "platform/lua/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/LuaTestState.h"
#include "platform/lua/StateObservers.h"

namespace {

class Runner : public engine::ScriptComponent {};

// What a watcher saw of one raise: the error on top and the traceback from the raising frame.
struct Seen {
    std::string message;
    std::string traceback;
};

class RaiseWatchTest : public ::testing::Test {
protected:
    RaiseWatchTest() {
        t.run(R"(
function inner(x)
    local y = x.field
end
function outer() inner(nil) end
function handled() pcall(inner, nil) end)");
    }
    std::size_t watch() {
        return t.state().runtime().watchRaises([this](lua_State* L, int level) {
            luaL_traceback(L, L, nullptr, level);
            seen.push_back({lua_tostring(L, -2), lua_tostring(L, -1)});
            lua_pop(L, 1);
        });
    }
    std::string errorOfCall(const std::string& name) {
        try {
            t.state().getFunction(name).call();
        } catch (const lua::Error& e) {
            return e.what();
        }
        return "<no error>";
    }

    luatest::LuaTestState t;
    std::vector<Seen> seen;
};

// The watcher sees the stack as it was at the raise: the innermost frame first. The error then
// goes on as it would without a watcher, with the same message and the stack put back.
TEST_F(RaiseWatchTest, AWatcherSeesTheErrorWhereItIsRaisedAndTheErrorGoesOnUnchanged) {
    const std::string unwatched = errorOfCall("outer");
    const int top = lua_gettop(t.L());
    const std::size_t id = watch();
    EXPECT_TRUE(t.state().runtime().raisesWatched());
    EXPECT_EQ(errorOfCall("outer"), unwatched);
    EXPECT_EQ(lua_gettop(t.L()), top);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, unwatched);
    const std::string& traceback = seen[0].traceback;
    const auto inner = traceback.find("test:3: in function 'inner'");
    const auto outer = traceback.find("test:5: in function");
    ASSERT_NE(inner, std::string::npos) << traceback;
    ASSERT_NE(outer, std::string::npos) << traceback;
    EXPECT_LT(inner, outer);
    t.state().runtime().unwatchRaises(id);
    EXPECT_FALSE(t.state().runtime().raisesWatched());
    errorOfCall("outer");
    EXPECT_EQ(seen.size(), 1u) << "nobody watches any more";
}

// An error a script catches itself never reaches the framework: nobody is told.
TEST_F(RaiseWatchTest, ErrorsTheScriptsCatchThemselvesAreNotShown) {
    watch();
    EXPECT_EQ(errorOfCall("handled"), "<no error>");
    EXPECT_TRUE(seen.empty());
    // A chunk run from C++ is watched as a call is.
    EXPECT_THROW(t.state().doString("outer()", "=chunk"), lua::Error);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(RaiseWatchTest, ACoroutineThatDiesOfItsErrorIsShownWithItsOwnFrames) {
    auto* runner = t.engine().createObject("runner")->addComponent<Runner>();
    t.state().registerWaitFunctions(*runner);
    watch();
    t.run(R"(
coroutine.start(function()
    coroutine.step()
    inner(nil)
end))");
    t.fixture().frames(2);
    ASSERT_EQ(seen.size(), 1u);
    // LuaJIT keeps no line for the frame a coroutine died in; the message has it.
    EXPECT_EQ(seen[0].message.rfind("test:3: attempt to index local 'x'", 0), 0u) << seen[0].message;
    EXPECT_NE(seen[0].traceback.find("in function 'inner'"), std::string::npos) << seen[0].traceback;
    EXPECT_NE(seen[0].traceback.find("test:4: in function"), std::string::npos) << seen[0].traceback;
    EXPECT_EQ(t.engine().errorCount(), 1u);
}

TEST(StateObserversTest, ObserversHearOfEachStateMadeAndClosedUntilTheyAreRemoved) {
    testsupport::EngineFixture fx(testsupport::installPlatformServices);
    lua::StateObservers& observers = lua::StateObservers::of(fx.engine());
    std::vector<std::string> heard;
    const std::size_t id = observers.add(
        [&](lua::LuaState& s) { heard.push_back(s.runtime().owner == &s ? "opened" : "opened without its runtime"); },
        [&](lua::LuaState& s) { heard.push_back(s.L() ? "closing" : "closing without its Lua state"); });
    { lua::LuaState state(fx.engine()); }
    observers.remove(id);
    { lua::LuaState state(fx.engine()); }
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closing"}));
}

} // namespace
