// Game input as a player meets it in the runner: a game built by bundletool, its scripts reading
// keys, fingers, gestures, the back key and gamepads, driven by an --input file on fixed steps of
// 0.02 s on the 1280 × 720 screen (so canvas units are pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

// A rectangle of the 1280 × 720 design with its top-left corner at (x, top), y down.
std::string rect(int x, int top, int w, int h) {
    // Both anchors and the pivot sit at the bottom left, so the position is that corner measured
    // upwards and `top` has to be flipped: rect(800, 120, 200, 400) gives y = 720 - 120 - 400 =
    // 200. This holds only under a parent that fills the screen, as the Board's root does with its
    // stretched anchors.
    return R"("transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )"
           R"("anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(720 - top - h) + R"(], "sizeDelta": [)" + std::to_string(w) +
           ", " + std::to_string(h) + "]}";
}

// Runs a small game from source to exit and hands back its status and output. play() writes the
// sources, bundles them and runs the client on the result; printed() and errorSays() then pick the
// lines of interest out of the log. The tests compare whole lists of printed lines, so an extra
// line fails them as much as a missing one.
class InputRunTest : public ::testing::Test {
protected:
    // Builds a game of `main` (Main.lua) and the given source files, and runs it with `input`.
    Result play(const std::string& main, const std::string& input, int frames,
                const std::vector<std::pair<std::string, std::string>>& files = {}) {
        dir.write("src/lua/Main.lua", main);
        // Paths are relative to the source root, so "rear/Rear.template" lands beside the lua
        // folder. A test that calls play() in a loop reuses the same directory: Main.lua and
        // input.txt are overwritten, other files stay.
        for (const auto& [path, text] : files) dir.write("src/" + path, text);
        // The build is checked with EXPECT because ASSERT can't be used in a function that returns
        // a value. After a failed build the run is still tried, so the first failure reported is
        // the one to read.
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(built.status, 0) << built.output;
        dir.write("input.txt", input);
        // Unsetting both display variables keeps the run from using the desktop of whoever runs
        // the tests. The fixed delta ties frame numbers to game time (50 frames are one second),
        // and `frames` must reach past the last frame a script or an input line names.
        return run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " +
                   dir.file("builtin") + " --persistent " + dir.file("p") + " --jvm none --fixed-delta 0.02 --frames " +
                   std::to_string(frames) + " --input " + dir.file("input.txt"));
    }
    // Whether an ERROR line of the output holds `text`.
    static bool errorSays(const std::string& output, const std::string& text) {
        // Each hit is cut at its own line end, so `text` on a later INFO line doesn't count. On a
        // last line without a newline, find gives npos and substr clamps the huge length to the
        // end of the output.
        for (std::size_t at = output.find("ERROR "); at != std::string::npos; at = output.find("ERROR ", at + 1)) {
            if (output.substr(at, output.find('\n', at) - at).find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The lines a script printed with the "game: " prefix, in log order and with the prefix
    // removed: "INFO game: ship at 40" becomes "ship at 40". Scripts must print that prefix to be
    // seen here.
    static std::vector<std::string> printed(const std::string& output) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while ((at = output.find("INFO game: ", at)) != std::string::npos) {
            // 11 is the length of "INFO game: ". Stepping over it also moves the next search past
            // this hit; changing the marker means changing this number.
            at += 11;
            lines.push_back(output.substr(at, output.find('\n', at) - at));
        }
        return lines;
    }

    testsupport::TempDir dir;
};

// A ship moves 5 units a frame while an arrow key is held: right from frame 10 to 19 (the keyup
// is seen in frame 20), left in frames 25 and 26.
const char* const shipMain = R"(
function Main()
    local ship = Engine.GameObject.New("Ship")
    UpdateBeat:Add(function()
        local keys, t = Engine.Keyboard, ship.transform
        if keys.Held("right") then t.localPosition = t.localPosition + Vector3.New(5, 0, 0) end
        if keys.Held(Engine.KeyTable.left) then t.localPosition = t.localPosition + Vector3.New(-5, 0, 0) end
        if keys.Pressed("right") then print("game: right pressed in frame " .. Engine.Time.frameCount) end
        if keys.Released("right") then print("game: right released in frame " .. Engine.Time.frameCount) end
        if Engine.Time.frameCount == 30 then print("game: ship at " .. t.localPosition.x) end
    end)
    Engine.Keyboard.AddUpListener(function(name, code) print("game: up " .. name .. " " .. code) end)
    Engine.AppEvents.AddFocusListener(function(focused) print("game: focus " .. tostring(focused)) end)
end
)";

TEST_F(InputRunTest, HeldArrowKeysMoveAnObjectAKnownDistanceAndFrameNSeesFrameNsActions) {
    // Ten frames right and two left: 10 × 5 - 2 × 5 = 40. The run lasts 31 frames so that frame
    // 30, where the ship reports its place, is reached. "up right" precedes "right released"
    // because the listeners are called before the frame's beat.
    const Result r = play(shipMain, "10 keydown right\n20 keyup right\n25 keydown left\n27 keyup left\n", 31);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(printed(r.output), (std::vector<std::string>{"right pressed in frame 10", "up right 259",
                                                           "right released in frame 20", "up left 258", "ship at 40"}))
        << r.output;
}

TEST_F(InputRunTest, LosingTheFocusLetsGoOfAHeldKey) {
    // No keyup is given, so the release can only come from the focus loss: 5 frames × 5 = 25.
    // Still being at 25 in frame 30 also shows that regaining the focus doesn't press the key
    // again.
    const Result r = play(shipMain, "10 keydown right\n15 focus lost\n16 focus gained\n", 31);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(printed(r.output), (std::vector<std::string>{"right pressed in frame 10", "up right 259", "focus false",
                                                           "right released in frame 15", "focus true", "ship at 25"}))
        << "held in frames 10 to 14 only; the listeners hear it as frame 15 starts, before its beat\n"
        << r.output;
    EXPECT_NE(r.output.find("INFO OnApplicationFocus False"), std::string::npos) << "the script host hears it too";
}

// Two windows that ask for the back key, Front over Rear: the first back closes Front; the second
// reaches Rear, which passes it on, and then the game's handler; Escape is the back key here.
TEST_F(InputRunTest, TheBackKeyClosesTheTopWindowThenReachesTheGlobalHandler) {
    // Both windows use this one template. The names the script compares, Rear and Front, are those
    // given to CreateWindow, not the "W" written here.
    const std::string window =
        R"({"name": "W", "transform": {"type": "UiTransform", "sizeDelta": [200, 100]},
            "components": [{"type": "Image"}]})";
    // A back handler passes the key on by returning false. Front's returns nothing, which counts
    // as handled, so the first press goes no further.
    const char* const main = R"(
function Main()
    UIManager.instance:CreateWindow("Rear", 0)
    UIManager.instance:CreateWindow("Front", 1)
    Engine.BackKey.SetHandler(function() print("game: back reached the game in frame " .. Engine.Time.frameCount) end)
end
function uiFuncCall(event, view)
    if event ~= "Start" then return end
    print("game: " .. view.name .. " shown")
    view:GetComponent("UILuaBehaviour"):SetBackHandler(function(window)
        if window.name == "Rear" then print("game: Rear passes the back key on") return false end
        print("game: back closes " .. window.name)
        Engine.Object.Destroy(window)
    end)
end
)";
    // The presses are two frames apart, and Front is destroyed in the first, so the second finds
    // Rear on top.
    const Result r = play(main, "30 key back\n32 key escape\n", 40,
                          {{"rear/Rear.template", window}, {"front/Front.template", window}});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto lines = printed(r.output);
    // Must be an ASSERT: begin() + 2 below is undefined on a shorter list. The two skipped lines
    // are the windows' "shown" messages, whose order is left unchecked.
    ASSERT_EQ(lines.size(), 5u) << r.output;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"back closes Front", "Rear passes the back key on",
                                        "back reached the game in frame 32"}))
        << r.output;
}

// A board with a Card (top-left at 100, 100, 200 × 200) that listens for long presses and pans,
// and a scrolling List (800, 120, 200 × 400, its content 1000 high); a global pan and pinch
// listener besides.
TEST_F(InputRunTest, GesturesOnAnObjectAndGlobalOnesAndAPanOnAScrollViewScrollsItOnly) {
    // The root stretches over its parent, which lets rect() place the children in screen
    // coordinates. The Content is 1000 high in a List of 400, so there are 600 units to scroll.
    const std::string board =
        R"({"name": "Board",
      "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "children": [{"name": "Card", )" +
        rect(100, 100, 200, 200) + R"(, "components": [{"type": "Image"}]},
        {"name": "List", )" +
        rect(800, 120, 200, 400) + R"(, "components": [{"type": "Image"}, {"type": "ClipArea"},
          {"type": "ScrollView", "content": "Content", "flings": false}],
         "children": [{"name": "Content",
           "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "sizeDelta": [0, 1000]}, "components": [{"type": "Image"}]}]}]})";
    // The global listeners are there to prove a silence: a pan taken by an object must not reach
    // them. `scrolled` is a global that starts as nil, so the list reports its first movement
    // only.
    const char* const main = R"(
function Main()
    local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
    local bundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/board")
    local board = bundle:LoadAsset("Board.template"):Spawn(layer1)
    local card = board.transform:Find("Card").gameObject
    local G = Engine.Gestures
    G.AddListener(card, "longpress", function(g)
        print("game: long press on " .. g.object.name .. " in frame " .. Engine.Time.frameCount)
    end)
    G.AddListener(card, "pan", function(g)
        print(string.format("game: pan %s on %s by %d, %d", g.phase, g.object.name, g.translation.x, g.translation.y))
    end)
    G.AddListener("pan", function(g) print("game: a global pan " .. g.phase) end)
    G.AddListener("pinch", function(g) print(string.format("game: pinch %s, scale %.2f", g.phase, g.scale)) end)
    local list = board.transform:Find("List"):GetComponent("ScrollView")
    list:AddScrollListener(function(at) if not scrolled then print("game: the list scrolls") end scrolled = true end)
end
)";
    // The long press comes at 0.5 / 0.02 = 25 frames after frame 10, so in frame 35, while the
    // finger is still down. Input y runs down and translation y up, so moving from (150, 150) to
    // (200, 160) reads as 50, -10. The fingers start 100 apart, then 200 and 300, which gives
    // scales 2.00 and 3.00; both moves share a frame, so no scale of a half-made step is reported.
    const Result r =
        play(main,
             "# held 0.5 s on the Card: a long press\n"
             "10 touchdown 0 200 200\n50 touchup 0 200 200\n"
             "# a pan on the Card\n"
             "60 touchdown 0 150 150\n61 touchmove 0 170 150\n62 touchmove 0 200 160\n63 touchup 0 200 160\n"
             "# a pan that starts on the List\n"
             "70 touchdown 0 900 400\n71 touchmove 0 900 350\n72 touchmove 0 900 300\n73 touchup 0 900 300\n"
             "# two fingers apart, over nothing\n"
             "80 touchdown 0 500 600\n80 touchdown 1 600 600\n"
             "81 touchmove 0 450 600\n81 touchmove 1 650 600\n"
             "82 touchmove 0 400 600\n82 touchmove 1 700 600\n"
             "83 touchup 0 400 600\n83 touchup 1 700 600\n",
             90, {{"board/Board.template", board}});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(
        printed(r.output),
        (std::vector<std::string>{"long press on Card in frame 35", "pan began on Card by 20, 0",
                                  "pan changed on Card by 50, -10", "pan ended on Card by 50, -10", "the list scrolls",
                                  "pinch began, scale 2.00", "pinch changed, scale 3.00", "pinch ended, scale 3.00"}))
        << "no global pan: the Card took its pan and the List its drag\n"
        << r.output;
}

TEST_F(InputRunTest, AScriptReadsAGamepadsAxisAndAnAbsentPadReadsAsNone) {
    // `last` makes the axis print only when it changes. Pad 3 is never connected, and asking about
    // it yields false, 0 and nil instead of stopping the script; Main asks at the start, so that
    // line comes first.
    const char* const main = R"(
function Main()
    Engine.Gamepads.AddConnectListener(function(pad, name) print("game: pad " .. pad .. " connected: " .. name) end)
    Engine.Gamepads.AddDisconnectListener(function(pad) print("game: pad " .. pad .. " gone") end)
    local last = 0
    UpdateBeat:Add(function()
        local x = Engine.Gamepads.Axis(0, "leftx")
        if x ~= last then
            print(string.format("game: left stick x %.2f in frame %d", x, Engine.Time.frameCount))
            last = x
        end
        if Engine.Gamepads.Pressed(0, "a") then print("game: a pressed, pads: " .. Engine.Gamepads.count) end
    end)
    local pads = Engine.Gamepads
    print("game: absent pad: " .. tostring(pads.Held(3, "a")) .. " " .. pads.Axis(3, "righttrigger") ..
          " " .. tostring(pads.Name(3)))
end
)";
    // Disconnecting in frame 20 returns the axis from -1 to 0 with no padaxis line, and the
    // listener hears it before the beat reads the 0. Button a is never let go, yet prints once,
    // since Pressed is true only in the frame it goes down.
    const Result r = play(main,
                          "10 padconnect 0 \"Test Pad\"\n12 padaxis 0 leftx 0.5\n14 paddown 0 a\n15 padaxis 0 leftx "
                          "-1\n20 paddisconnect 0\n",
                          25);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(printed(r.output), (std::vector<std::string>{"absent pad: false 0 nil", "pad 0 connected: Test Pad",
                                                           "left stick x 0.50 in frame 12", "a pressed, pads: 1",
                                                           "left stick x -1.00 in frame 15", "pad 0 gone",
                                                           "left stick x 0.00 in frame 20"}))
        << r.output;
}

// A name that is not in its table stops the script with the word and the line that wrote it; so
// does a gesture threshold that would recognise every touch or none.
TEST_F(InputRunTest, AnUnknownNameInAScriptIsAnErrorNamingTheWordAndTheLine) {
    struct Case {
        const char* call;
        const char* message;
    };
    // A value of the wrong type (true) gets a different message from a name or code that isn't in
    // the table. Messages are matched as parts of an ERROR line, so some leave out the script
    // position.
    const Case cases[] = {
        {"Engine.Keyboard.Held('lefty')", "Main.lua:3: bad argument #1 to 'Held' (unknown key 'lefty')"},
        {"Engine.Keyboard.Pressed(999)", "Main.lua:3: bad argument #1 to 'Pressed' (unknown key '999')"},
        {"Engine.Keyboard.Held(true)", "bad argument #1 to 'Held' (key name expected, got boolean)"},
        {"Engine.Mouse.Held('side')", "Main.lua:3: bad argument #1 to 'Held' (unknown mouse button 'side')"},
        {"Engine.Gamepads.Axis(0, 'leftz')", "Main.lua:3: bad argument #2 to 'Axis' (unknown pad axis 'leftz')"},
        {"Engine.Gamepads.Held(0, 'triangle')",
         "Main.lua:3: bad argument #2 to 'Held' (unknown pad button 'triangle')"},
        {"Engine.Gestures.AddListener('swipe', print)",
         "Main.lua:3: bad argument #1 to 'AddListener' (unknown gesture 'swipe')"},
        {"Engine.Gestures.slop = 0", "Gestures.slop must be above 0"},
        {"Engine.Gestures.longPressSeconds = -1", "Gestures.longPressSeconds must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Result r = play(std::string("function Main()\n    local x = 1\n    ") + c.call + "\nend\n", "", 8);
        // A script error doesn't end the run early with a status of its own: 1 means that errors
        // were logged.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(errorSays(r.output, c.message)) << r.output;
    }
}

// A bad name in an input file: the run does not start, and the message says the file, the line
// and the word.
TEST_F(InputRunTest, AnUnknownNameInAnInputFileKeepsTheRunFromStarting) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"5 keydown lefty", "line 2: 'lefty' is no key"},
        {"5 press 1 2 side", "line 2: 'side' is no mouse button (left, right, middle)"},
        {"5 paddown 0 triangle", "line 2: 'triangle' is no pad button"},
        {"5 padaxis 0 leftz 1", "line 2: 'leftz' is no pad axis"},
        {"5 focus away", "line 2: focus takes lost or gained"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result r =
            play("function Main() print('game: started') end\n", std::string("1 padconnect 0\n") + c.line + "\n", 8);
        // Status 2 tells a refused input file from the 1 of a run that logged errors.
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(dir.file("input.txt") + " " + c.message), std::string::npos) << r.output;
        // The bad action is due in frame 5, but Main would print before that. Its silence shows
        // that the whole input file is checked before the scripts start.
        EXPECT_EQ(r.output.find("game: started"), std::string::npos) << "nothing ran";
    }
}

} // namespace
