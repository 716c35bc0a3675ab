// Scripts that push the host to its limits, run through the real runner: calls that re-enter the
// framework without end and coroutines nested without end. Each ends in a Lua error the script can
// catch, long before the C stack runs out.
#include <gtest/gtest.h>

#include <string>

#include "apps/ChildProcess.h"
#include "apps/ScriptedGame.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::ScriptedGame;

// Runs the game with fixed steps; its whole output once it has ended.
std::string play(const ScriptedGame& game, int frames = 30) {
    ChildProcess run(game.command({"--frames", std::to_string(frames), "--fixed-delta", "0.02"}));
    const auto status = run.waitForExit(60s);
    EXPECT_TRUE(status.has_value()) << "the run did not end (or ended by a signal):\n" << run.output();
    return run.output();
}

TEST(ScriptLimitsRunTest, CallsThatReEnterTheFrameworkWithoutEndStopWithALuaError) {
    const std::string deep = "calls from Lua into the framework nested more than 200 deep";
    struct Case {
        const char* name;
        const char* main;
    };
    const Case cases[] = {
        {"a native message handler that sends itself a message", R"(
local depth = 0
function OnExternalMessage(text)
  depth = depth + 1
  ExternalInterface.instance:OnSdkMessage(text)
end
function Main()
  local ok, err = pcall(ExternalInterface.instance.OnSdkMessage, ExternalInterface.instance, 'again')
  print('stopped after ' .. depth .. ': ' .. tostring(err))
  Engine.Application.Quit()
end
)"},
        {"a load completion that loads again", R"(
local depth = 0
local am = AssetManager.instance
local function again()
  depth = depth + 1
  am:LoadAsset('things', 5, again)
end
function Main()
  am:LoadAsset('things', 5, function()
    local ok, err = pcall(again)
    print('stopped after ' .. depth .. ': ' .. tostring(err))
    Engine.Application.Quit()
  end)
end
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame game(ScriptedGame::Files{{"lua/Main.lua", c.main}, {"things/readme.txt", "a bundle to load"}});
        const std::string out = play(game);
        EXPECT_NE(out.find("INFO stopped after 20"), std::string::npos) << out;
        EXPECT_NE(out.find(deep), std::string::npos) << out;
    }
}

TEST(ScriptLimitsRunTest, CoroutinesNestedWithoutEndStopWithALuaError) {
    ScriptedGame game(ScriptedGame::Files{{"lua/Main.lua", R"(
local deepest = 0
local function dive(n)
  deepest = n
  local ok, err = coroutine.resume(coroutine.create(dive), n + 1)
  if not ok then error(err, 0) end
end
local function wrapped(n)
  deepest = n
  coroutine.wrap(wrapped)(n + 1)
end
function Main()
  local ok, err = pcall(dive, 1)
  print('resume stopped at ' .. deepest .. ': ' .. tostring(err))
  ok, err = pcall(wrapped, 1)
  print('wrap stopped at ' .. deepest .. ': ' .. tostring(err))
  -- Side by side, coroutines count nothing against each other.
  for i = 1, 1000 do assert(coroutine.resume(coroutine.create(function() coroutine.yield() end))) end
  print('resume after the limit: ' .. tostring(coroutine.resume(coroutine.create(function() end))))
  print('bad resume: ' .. select(2, pcall(function() coroutine.resume(5) end)))
  Engine.Application.Quit()
end
)"}});
    const std::string out = play(game);
    // The error names the resume that would have gone deeper.
    for (const char* line :
         {"INFO resume stopped at 201: lua/Main.lua:5: coroutine resumes nested more than 200 deep\n",
          "INFO wrap stopped at 201: lua/Main.lua:10: coroutine resumes nested more than 200 deep\n",
          "INFO bad resume: lua/Main.lua:20: bad argument #1 to 'resume' (coroutine expected)\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    EXPECT_NE(out.find("INFO resume after the limit: true\n"), std::string::npos) << out;
}

// With --watchdog, a frame whose script never ends is stopped by a Lua error after the limit, also
// when the script catches errors in its loop; the frames after it run. Without it the compiler
// is on as in a game.
TEST(ScriptLimitsRunTest, TheWatchdogStopsAFrameThatNeverEnds) {
    ScriptedGame game(ScriptedGame::Files{{"lua/Main.lua", R"(
function Main()
  print('compiler on: ' .. tostring(jit.status()))
  UpdateBeat:Add(function()
    local frame = Engine.Time.frameCount
    if frame == 8 then print('looping') while true do end end
    if frame == 9 then
      print('looping and catching')
      while true do pcall(function() while true do end end) end
    end
    if frame == 10 then print('frame 10 runs') Engine.Application.Quit() end
  end)
end
)"}});
    ChildProcess run(game.command({"--frames", "30", "--fixed-delta", "0.02", "--watchdog", "0.5"}));
    ASSERT_EQ(run.waitForExit(30s), 1) << run.output();
    const std::string& out = run.output();
    EXPECT_NE(out.find("INFO compiler on: false\n"), std::string::npos) << out;
    for (
        const char* line :
        {"INFO looping\n",
         "ERROR UpdateBeat listener: lua/Main.lua:6: watchdog: a frame ran longer than 0.5 s; the script was stopped\n",
         "INFO looping and catching\n",
         "ERROR UpdateBeat listener: lua/Main.lua:9: watchdog: a frame ran longer than 0.5 s; the script was stopped\n",
         "INFO frame 10 runs\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }

    ChildProcess plain(game.command({"--frames", "7", "--fixed-delta", "0.02"}));
    ASSERT_EQ(plain.waitForExit(30s), 0) << plain.output();
    EXPECT_NE(plain.output().find("INFO compiler on: true\n"), std::string::npos) << plain.output();
}

} // namespace
