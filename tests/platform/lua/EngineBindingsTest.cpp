/*
 * Exercises the engine's script bindings from both sides: Lua chunks write through the Engine
 * module and C++ reads the engine, or C++ acts and Lua reads the result. Each test gets its own
 * engine and a started Lua state from the fixture, so globals set by one chunk stay visible to the
 * later chunks of the same test only. Errors raised by a chunk reach C++ as lua::Error, and the
 * fixture's helper turns them into text to compare.
 */
#include "platform/lua/EngineBindings.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/lua/Lua.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class EngineBindingsTest : public ::testing::Test {
protected:
    EngineBindingsTest() {
        {
            // The binder has a block of its own, so it is destroyed before the delegates are set
            // up and the state is started.
            lua::Binder binder(state);
            binder.beginModule(lua::EngineBindings::ModuleName);
            lua::EngineBindings::Register(binder);
        }
        lua::DelegateFactory::Init(state);
        state.start();
    }
    // Returns the text of the lua::Error that the source raised, or a marker if it ran through.
    // The marker holds none of the expected fragments, so searching it for one fails the test.
    // Other exceptions pass on to the test framework.
    std::string error(const std::string& source) {
        try {
            state.doString(source);
        } catch (const lua::Error& e) {
            return e.what();
        }
        return "<no error>";
    }

    // Declaration order matters: the state is built on the fixture's engine, so it must come after
    // the fixture, and it is destroyed before it.
    testsupport::LogCapture log;
    testsupport::EngineFixture fixture{testsupport::installPlatformServices};
    lua::LuaState state{fixture.engine()};
};

TEST_F(EngineBindingsTest, EngineTypesForScripts) {
    fixture.engine().createObject("root");
    // The literals join into one chunk, and the space at each break keeps the statements apart.
    // `go` and `child` are globals because the evals below run as chunks of their own.
    state.doString("go = Engine.GameObject.Find('root') child = Engine.GameObject.New('child') "
                   "child.transform:SetParent(go.transform) child.transform.localPosition = Vector3.New(1, 2, 3) "
                   "Engine.StoredSettings.SetInt('voice', 1) Engine.Application.targetFps = 30 "
                   "Engine.Screen.sleepSetting = Engine.ScreenSleep.Never");
    EXPECT_EQ(state.eval<int>("return go.transform.childCount"), 1);
    EXPECT_EQ(state.eval<std::string>("return go.transform:GetChild(0).gameObject.name"), "child");
    // The root was never moved, so the child's world position equals the local one it was given.
    EXPECT_EQ(state.eval<engine::Vector3>("return child.transform.position"), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(fixture.engine().settings().getInt("voice"), 1);
    EXPECT_EQ(fixture.engine().application().targetFps(), 30);
    EXPECT_EQ(fixture.engine().screen().sleepSetting(), -1);
    // An unbound member reads as nil, so it is the call on it that raises.
    EXPECT_NE(error("Engine.GameObject.Find('root'):AddComponent('X')").find("attempt to call method 'AddComponent'"),
              std::string::npos) << "members our engine lacks are missing, not silent";
}

// A value property reads as a new table of its class and takes any table, its fields read as a
// script reads them (through the metatable; what is not a number is 0); anything else is refused.
TEST_F(EngineBindingsTest, ValuePropertiesReadAndTakeTablesAsScriptsDo) {
    state.doString("t = Engine.GameObject.New('moved').transform");
    // The rows run in order on one transform, and the last leaves (9, 8, 0) for the checks after
    // the loop. The string '7' converts to a number as Lua does it, so x is 7, while `true` does
    // not and gives 0; a field that is absent, such as z of the Vector2, gives 0 too.
    const struct {
        const char* assignment;
        engine::Vector3 position;
    } writes[] = {
        {"t.localPosition = Vector3.New(1, 2, 3)", {1, 2, 3}},
        {"t.localPosition = {x = 4, y = 5, z = 6}", {4, 5, 6}},
        {"t.localPosition = {x = '7', y = 8}", {7, 8, 0}},
        {"t.localPosition = {x = true, y = 1, z = 2}", {0, 1, 2}},
        {"t.localPosition = setmetatable({z = 3}, {__index = {x = 1.5, y = 2}})", {1.5f, 2, 3}},
        {"t.localPosition = Vector2.New(9, 8)", {9, 8, 0}},
    };
    for (const auto& w : writes) {
        state.doString(w.assignment);
        EXPECT_EQ(state.eval<engine::Vector3>("return t.localPosition"), w.position) << w.assignment;
    }
    // `==` holds although rawequal does not: the two reads are separate tables that compare by
    // their values.
    EXPECT_TRUE(
        state.eval<bool>("local p = t.localPosition return getmetatable(p) == Vector3 and p == t.localPosition "
                         "and not rawequal(p, t.localPosition) and p.x == 9 and p.z == 0"));
    EXPECT_TRUE(state.eval<bool>("local p = t.localPosition p.x = 100 return t.localPosition.x == 9"))
        << "a read is a copy: changing it moves nothing";
    // The assigned value counts as argument 2, after the object it is assigned to. An object of
    // another bound class is reported by its class name, as the Transform in the last row.
    const struct {
        const char* source;
        const char* message;
    } refused[] = {
        {"t.localPosition = 5", "bad argument #2 to 'localPosition' (Vector3 expected, got number)"},
        {"t.localPosition = nil", "bad argument #2 to 'localPosition' (Vector3 expected, got nil)"},
        {"t.localPosition = 'up'", "bad argument #2 to 'localPosition' (Vector3 expected, got string)"},
        {"t.localScale = t", "bad argument #2 to 'localScale' (Vector3 expected, got Transform)"},
    };
    for (const auto& r : refused) EXPECT_EQ(error(r.source), r.message) << r.source;
    // The refused writes left the value of the last accepted one.
    EXPECT_EQ(state.eval<engine::Vector3>("return t.localPosition"), (engine::Vector3{9, 8, 0}));
    // The script's `t` still holds its object after this, yet both reading and writing the
    // property raise.
    state.doString("Engine.Object.DestroyImmediate(t.gameObject)");
    EXPECT_NE(error("local p = t.localPosition").find("attempt to index localPosition on a nil value"),
              std::string::npos);
    EXPECT_NE(error("t.localPosition = Vector3.New(1, 2, 3)").find("attempt to index localPosition on a nil value"),
              std::string::npos);
}

TEST_F(EngineBindingsTest, ClockSettingsOutOfRangeRaiseAndChangeNothing) {
    // The values cover both ends of the range and what plain comparisons can miss: 0/0 is NaN,
    // math.huge is infinity, and 1e-300 is positive but still too small.
    for (const char* code :
         {"Engine.Time.timeScale = 1e300", "Engine.Time.timeScale = 0/0", "Engine.Time.timeScale = -1",
          "Engine.Time.fixedDeltaTime = 1e-300", "Engine.Time.maxFrameTime = math.huge"}) {
        EXPECT_NE(error(code).find("must lie between"), std::string::npos) << code;
    }
    EXPECT_EQ(fixture.engine().time().timeScale(), 1);
    EXPECT_EQ(fixture.engine().time().fixedDeltaTime(), 0.02);
    // A value within the range still goes through after the refusals.
    state.doString("Engine.Time.timeScale = 2");
    EXPECT_EQ(fixture.engine().time().timeScale(), 2);
}

// Fixed steps race through game time; the real-time clock follows the wall clock only.
TEST_F(EngineBindingsTest, RealTimeGoesOnWithTheWallClockNotWithGameTime) {
    const double before = state.eval<double>("return Engine.Time.realTime");
    for (int i = 0; i < 1000; ++i) fixture.engine().step(1.0);
    const double after = state.eval<double>("return Engine.Time.realTime");
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 100.0) << "a thousand one-second game frames are not a thousand seconds";
    // The bound lies well below the 1000 seconds stepped, so the test does not ask for each step
    // to count in full.
    EXPECT_GT(state.eval<double>("return Engine.Time.time"), 300.0);
}

TEST_F(EngineBindingsTest, LogCallbackReachesScripts) {
    // The handler appends "text:kind" to a global list, and the checks read only its last entry,
    // so messages logged earlier do not matter. A warning arrives with kind 2.
    state.doString("seen = {} Engine.Application.logHandler = Engine.Application.LogCallback("
                   "function(text, trace, kind) seen[#seen + 1] = text .. ':' .. kind end)");
    engine::Log::warning("careful");
    EXPECT_EQ(state.eval<std::string>("return seen[#seen]"), "careful:2");
    // Assigning nil takes the handler away. Were it still called, the last entry would begin with
    // "again".
    state.doString("Engine.Application.logHandler = nil");
    engine::Log::warning("again");
    EXPECT_EQ(state.eval<std::string>("return seen[#seen]"), "careful:2");
}

} // namespace
