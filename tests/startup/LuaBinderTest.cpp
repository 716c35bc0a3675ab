/*
 * Binds the script libraries into a bare Lua state over a test engine, without the start-up
 * component or the script host. The fixture resets the constants, binds and then starts the state;
 * tests run script text in it and compare the outcome on both sides. Some values are set by
 * scripts and read from C++, others are made in C++ and read by scripts. The constants are shared
 * by the whole process, so they are reset again when a test ends.
 */
#include "startup/LuaBinder.h"

#include <gtest/gtest.h>

#include "platform/lua/Lua.h"
#include "startup/LuaConst.h"
#include "startup/ScriptValueConvert.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class LuaBinderTest : public ::testing::Test {
protected:
    LuaBinderTest() {
        // An earlier test may have left changed values behind. The reset comes before binding, and
        // by then the engine member exists, which the constants need for their defaults.
        LuaConst::reset();
        LuaBinder::Bind(state);
        state.start();
    }
    ~LuaBinderTest() override { LuaConst::reset(); }
    // Gives the message of the error the script raises, or a fixed text when it raises none, so
    // that a failed expectation shows what happened.
    std::string error(const std::string& source) {
        try {
            state.doString(source);
        } catch (const lua::Error& e) {
            return e.what();
        }
        return "<no error>";
    }

    // Members are built in this order and destroyed in reverse. The log must exist before the
    // constructor body calls Bind, whose message a test counts, and the state goes before the
    // engine that its handles refer to.
    testsupport::LogCapture log;
    testsupport::EngineFixture fixture;
    lua::LuaState state;
};

TEST_F(LuaBinderTest, BindLogsItsCostAndOffersTheModules) {
    EXPECT_EQ(log.countContaining("Register lua type cost time: "), 1u);
    for (const char* name : {"Util", "LuaConst", "LuaProfiler", "Debugger", "Engine.GameObject", "Engine.Transform",
                             "Engine.Application", "Engine.Time", "Engine.PlayerPrefs", "System.Action",
                             "System.Func_bool", "Engine.Application.LogCallback", "Tween.TweenCallback"}) {
        EXPECT_TRUE(state.getTable(name, false)) << name;
    }
}

TEST_F(LuaBinderTest, UtilAndLuaConstForScripts) {
    fixture.persistent().write("empty.txt", "");
    state.doString("digest = Util.md5file('" + fixture.persistent().file("empty.txt") + "')");
    EXPECT_EQ(state.eval<std::string>("return digest"), "d41d8cd98f00b204e9800998ecf8427e");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error("Util.md5file('/no/such/file')").rfind("md5file() fail, error:", 0), 0u);
    EXPECT_EQ(state.eval<std::string>("return LuaConst.osDir"), "Android");
    EXPECT_TRUE(state.eval<bool>("return LuaConst.zip"));
    // The assignments write through to the C++ values and do not merely set fields of a Lua table.
    state.doString("LuaConst.openLuaDebugger = true LuaConst.osDir = 'iOS'");
    EXPECT_TRUE(LuaConst::openLuaDebugger());
    EXPECT_EQ(LuaConst::osDir(), "iOS");
}

TEST_F(LuaBinderTest, EngineTypesForScripts) {
    fixture.appResources().write("config.txt", "a=1");
    fixture.engine().createObject("root");
    state.doString("go = Engine.GameObject.Find('root') child = Engine.GameObject.New('child') "
                   "child.transform:SetParent(go.transform) child.transform.localPosition = Vector3.New(1, 2, 3) "
                   "Engine.PlayerPrefs.SetInt('voice', 1) Engine.Application.targetFrameRate = 30 "
                   "Engine.Screen.sleepTimeout = Engine.SleepTimeout.NeverSleep");
    EXPECT_EQ(state.eval<int>("return go.transform.childCount"), 1);
    EXPECT_EQ(state.eval<std::string>("return go.transform:GetChild(0).gameObject.name"), "child");
    // The parent was never moved from its default place, so the child's world position equals the
    // local one the script set.
    EXPECT_EQ(state.eval<engine::Vector3>("return child.transform.position"), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(fixture.engine().settings().getInt("voice"), 1);
    EXPECT_EQ(fixture.engine().application().targetFrameRate(), 30);
    EXPECT_EQ(fixture.engine().screen().sleepTimeout(), -1);
    EXPECT_EQ(state.eval<std::string>("return Engine.Resources.Load('config').text"), "a=1");
    EXPECT_TRUE(state.eval<bool>("return Engine.Resources.Load('missing') == nil"));
    // Calling a method that was not bound finds nil, which Lua reports with the method's name.
    EXPECT_NE(error("Engine.GameObject.Find('root'):AddComponent('X')").find("attempt to call method 'AddComponent'"),
              std::string::npos) << "members our engine lacks are missing, not silent";
}

TEST_F(LuaBinderTest, LogCallbackReachesScripts) {
    state.doString("seen = {} Engine.Application.logMessageReceived = Engine.Application.LogCallback("
                   "function(text, trace, kind) seen[#seen + 1] = text .. ':' .. kind end)");
    engine::Log::warning("careful");
    // Only the last entry is read, so other messages logged in between do not matter. The 2 is the
    // number scripts get for a warning.
    EXPECT_EQ(state.eval<std::string>("return seen[#seen]"), "careful:2");
    state.doString("Engine.Application.logMessageReceived = nil");
    engine::Log::warning("again");
    // The last entry is still the first warning, so the second one did not reach the removed
    // callback.
    EXPECT_EQ(state.eval<std::string>("return seen[#seen]"), "careful:2");
}

TEST_F(LuaBinderTest, ScriptValuesArePushedByKind) {
    fixture.engine().createObject("obj");
    // select('#', ...) counts the arguments even if some were nil, which the length of the table
    // would not do reliably.
    state.doString("function take(...) got = {...} n = select('#', ...) end");
    // The byte string is given its length of 2, since construction from the bare literal would
    // stop at the leading NUL. Its length shows up as the "2" in the expected text.
    state.getFunction("take").call(ScriptValue{std::int32_t{7}}, ScriptValue{std::string("s")},
                                   ScriptValue{ScriptBytes{std::string("\0b", 2)}}, ScriptValue{true},
                                   ScriptValue{engine::Ref<engine::Object>(fixture.engine().find("obj"))});
    EXPECT_EQ(state.eval<int>("return n"), 5);
    EXPECT_EQ(state.eval<std::string>("return type(got[1]) .. type(got[2]) .. #got[3] .. tostring(got[4]) .. got[5].name"),
              "numberstring2trueobj");
}

} // namespace
