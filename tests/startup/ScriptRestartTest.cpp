// What the discarded scripts leave behind when Util.ReStart replaces their state.
#include <gtest/gtest.h>

#include "ScriptHostFixture.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"
#include "startup/LuaClient.h"

namespace startup {

namespace {

// The first scripts leave callbacks with loads still running, a batch, tweens of every kind and
// the log, then restart; the scripts after the restart are others.
const char* const kLeavingMain = R"(
function Main()
    local am = AssetManager.instance
    local paths = {}
    -- Four loads run at once, one more per frame: the last ones end after the restart.
    for i = 1, 16 do
        paths[i] = "missing" .. i
        am:LoadAsset(paths[i], 1, function() end)
    end
    am:LoadBatchAsset(paths, 1, BatchComplete(function() end))

    local T, value = Tween.Tweens, 0
    local function get() return value end
    local function set(v) value = v end
    T.To(get, set, 100, 1):WhenUpdated(function() end):WhenCompleted(function() end)
    T.To(get, set, 100, 1):SetDelay(0.5)                      -- reads its start after the restart
    T.To(Tween.Core.Getter_float(get), Tween.Core.Setter_float(set), 1, 0.2):SetLoops(-1)
    T.Sequence():AppendInterval(0.5):AppendCallback(function() end)
    T.ScaleTo(Engine.GameObject.New("Box").transform, 2, 0.5):WhenCompleted(function() end)

    Engine.Application.logHandler = Engine.Application.LogCallback(function() end)
    -- A function called every frame for as long as it returns true.
    coroutine.start(function() coroutine.www(WrapLuaCoroutine(function() return true end)) end)
    coroutine.start(function() coroutine.wait(0.5) end)
    Util.ReStart()
end)";

// Callbacks whose state was discarded by a restart are dropped: nothing is called, nothing is
// reported, and tweens that drive values through such functions end.
TEST(ScriptRestartTest, CallbacksOfTheDiscardedStateAreDroppedQuietly) {
    ScriptHostFixture host;
    ScriptTree first;
    first.script("lua", "Main.lua.bytes", kLeavingMain);
    host.builtinScripts(first);
    LuaClient& client = host.addHost();
    ScriptTree after;
    after.script("lua", "Main.lua.bytes", "function Main() restarted = true end");
    host.persistentScripts(after);
    ASSERT_TRUE(host.fx.runUntil([&] { return client.luaState() && !client.restarting(); }, 120));
    EXPECT_EQ(host.eval("restarted"), "true");
    host.fx.advance(2);
    EXPECT_EQ(host.fx.engine().errorCount(), 0u);
    for (const char* fault : {"released Lua function", "log callback failed"}) {
        EXPECT_FALSE(host.log.contains(fault)) << fault;
    }
    EXPECT_EQ(tween::TweenRunner::of(host.fx.engine()).activeCount(), 0u) << "the looping tween ended too";
}

} // namespace

} // namespace startup
