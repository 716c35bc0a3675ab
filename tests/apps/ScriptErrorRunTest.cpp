// Script errors as the log of the real runner shows them, whatever the scripts raise: the text of
// any error value (guarded against a __tostring that fails), where it was raised, the traceback,
// every byte of a text with NULs, and no more of a huge text than a log line holds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/ChildProcess.h"
#include "apps/ScriptedGame.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::ScriptedGame;

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ScriptErrorRunTest, EveryErrorValueIsLoggedWithItsTextPlaceAndTraceback) {
    ScriptedGame game(ScriptedGame::Files{{"lua/Main.lua", R"(local function boom(v) error(v) end
local named = setmetatable({}, {__tostring = function() return "a table error" end})
local faulty = setmetatable({}, {__tostring = function() error("no text") end})
function Main()
  UpdateBeat:Add(function() UpdateBeat:Clear() boom(nil) end)
  coroutine.start(function() coroutine.step(2) boom(faulty) end)
  coroutine.start(function() coroutine.step(3) error("with a\0NUL inside") end)
  coroutine.start(function() coroutine.step(4) error(string.rep("x", 1000000)) end)
  coroutine.start(function() coroutine.step(5) WaitForSeconds(0.01, coroutine.create(function() boom({}) end)) end)
  boom(named)
end
)"}});
    ChildProcess run(game.command({"--frames", "30", "--fixed-delta", "0.02"}));
    ASSERT_EQ(run.waitForExit(30s), 1) << run.output();
    const std::string& out = run.output();
    // Each says what the failing code ran for: Main itself, a beat's listener, a coroutine.
    for (const char* line :
         {"ERROR lua/Main.lua:1: error object is a table: a table error\n",
          "ERROR UpdateBeat listener: lua/Main.lua:1: error object is nil\n",
          "ERROR coroutine: lua/Main.lua:1: error object is a table (its __tostring failed: lua/Main.lua:3: no text)\n",
          "ERROR coroutine: lua/Main.lua:7: with a\\0NUL inside\n",
          "ERROR coroutine: lua/Main.lua:1: error object is a table: table: 0x"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out.substr(0, 4000);
    }
    // Each error is followed by the traceback of where it was raised.
    const auto lines = linesOf(out);
    int tracebacks = 0;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != "stack traceback:") continue;
        ++tracebacks;
        EXPECT_EQ(lines[i - 1].rfind("ERROR ", 0), 0u) << lines[i - 1].substr(0, 200);
        EXPECT_NE(lines[i - 1].find("lua/Main.lua:"), std::string::npos) << lines[i - 1].substr(0, 200);
    }
    EXPECT_EQ(tracebacks, 6) << out.substr(0, 4000);
    EXPECT_NE(out.find("\tlua/Main.lua:1: in function 'boom'\n\tlua/Main.lua:10: in function <lua/Main.lua:4>"),
              std::string::npos)
        << out.substr(0, 4000);
    // The long text: its start, then how much was left out; nothing of it twice.
    const auto cut = out.find("ERROR coroutine: lua/Main.lua:8: xxxx");
    ASSERT_NE(cut, std::string::npos);
    const auto end = out.find('\n', cut);
    EXPECT_LT(end - cut, 70000u);
    const std::string line = out.substr(cut, end - cut);
    EXPECT_NE(line.find("x… (934"), std::string::npos) << line.substr(line.size() - 100);
    EXPECT_NE(line.find(" more bytes not shown)"), std::string::npos) << line.substr(line.size() - 100);
    EXPECT_LT(out.size(), 200000u) << "the long text was written more than once";
}

} // namespace

// An error in a click handler, as a player meets it: the log names the event and the button, the
// place in the game's source tree, and the traceback; the log handler gets the same, trace
// included; the button's other listener still runs. A beat listener failing every frame keeps
// the others running and is logged once, then counted.
TEST(ScriptErrorRunTest, ErrorsSayWhatTheyCameFromAndWhereTheyAreInTheSource) {
    ScriptedGame game(ScriptedGame::Files{
        {"lua/tap/Game.lua", "local Game = {}\nfunction Game.hit(target) target:hitt() end\nreturn Game\n"},
        {"lua/Main.lua", R"(local Game = require "tap.Game"
function Main()
  Engine.Application.logHandler = function(text, trace, kind)
    if text:find('hitt', 1, true) then print('handler got: ' .. text .. ' | ' .. trace:gsub('\n', ' | ')) end
  end
  local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
  local target = Engine.GameObject.NewWithTransform("Target", "UiTransform", {sizeDelta = Vector2.New(200, 200)})
  target.transform:SetParent(layer1, false)
  target:AddComponent("Image", {})
  local button = target:AddComponent("Button", {})
  button:AddClickListener(function() Game.hit({}) end)
  button:AddClickListener(function() print('second listener ran') end)
  local counted = 0
  UpdateBeat:Add(function() error('broken every frame') end)
  UpdateBeat:Add(function() counted = counted + 1 end)
  coroutine.start(function()
    coroutine.step(20)
    print('the other listener ran ' .. counted .. ' times')
    Engine.Application.Quit()
  end)
end
)"}});
    game.dir().write("input.txt", "15 press 480 270\n15 release 480 270\n");
    ChildProcess run(game.command({"--frames", "60", "--fixed-delta", "0.02", "--size", "960x540", "--input",
                                   game.dir().file("input.txt")}));
    ASSERT_EQ(run.waitForExit(30s), 1) << run.output();
    const std::string& out = run.output();
    const std::string clickError =
        "click of Canvas/layer1/Target: lua/tap/Game.lua:2: attempt to call method 'hitt' (a nil value)";
    EXPECT_NE(out.find("ERROR " + clickError + "\nstack traceback:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tlua/tap/Game.lua:2: in function 'hit'\n\tlua/Main.lua:11: in function <lua/Main.lua:11>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("INFO second listener ran\n"), std::string::npos) << out;
    EXPECT_NE(out.find("INFO handler got: " + clickError + " | stack traceback: | "), std::string::npos) << out;
    EXPECT_NE(out.find("lua/tap/Game.lua:2: in function 'hit' | "), std::string::npos) << out;

    const std::string beatError = "ERROR UpdateBeat listener: lua/Main.lua:14: broken every frame";
    std::size_t logged = 0;
    for (const std::string& line : linesOf(out)) logged += line == beatError;
    EXPECT_EQ(logged, 1u) << out;
    EXPECT_NE(out.find(beatError + " \xE2\x80\xA6 repeated "), std::string::npos) << out;
    EXPECT_NE(out.find("INFO the other listener ran 20 times\n"), std::string::npos) << out;
}
