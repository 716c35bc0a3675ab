// Animation as a game meets it through the runner: clips and state graphs built by bundletool
// into bundles, players made by scripts and templates, events and listeners calling the scripts,
// a state graph driven by the parameters a script sets, and a flipbook in screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "TestMedia.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

// Main runs on frame 5; with --fixed-delta 0.1 a clip played there shows its start on frame 5
// and is 0.1 s further on each frame after.
constexpr const char* kHelpers = R"(
motion = nil
function openMotion()
    motion = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/motion")
end
function say(text) print(text .. " @" .. Engine.Time.frameCount) end
)";

// Each test writes its sources into its own temporary directory, builds them with bundletool, runs
// the client on the result and judges the run by its exit status, printed lines or screenshots.
// The helpers are written in the constructor, so they are there before a main script requires
// them.
class AnimationRunTest : public ::testing::Test {
protected:
    AnimationRunTest() { dir.write("src/lua/Helpers.lua", kHelpers); }

    Result build() {
        return run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
    }
    // Writes the main script, builds and runs without a display. A failed build is recorded as a
    // failure, but the run still goes ahead. The test's own arguments come last and must give the
    // frame count.
    Result play(const std::string& main, const std::string& args) {
        dir.write("src/lua/Main.lua", "require 'Helpers'\n" + main);
        const Result built = build();
        EXPECT_EQ(built.status, 0) << built.output;
        return run("env -u DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") +
                   " --persistent " + dir.file("p") + " --jvm none --size 320x180 --fixed-delta 0.1 " + args);
    }
    // Asking for the line break keeps a prefix from matching: without it "@1" would also be found
    // in "@10". The start of the line is not checked.
    static bool has(const Result& r, const std::string& line) {
        return r.output.find(line + "\n") != std::string::npos;
    }

    testsupport::TempDir dir;
};

TEST_F(AnimationRunTest, AClipFromABundleMovesAnObjectAndCallsItsScriptAtItsTimes) {
    dir.write("src/motion/slide.clip", R"(# x from 0 to 10 in a second; events halfway and at the end
curve Transform.localPosition.x
0 0
1 10
event 0.5 Half 7
event 1 Done "the end"
event 1 Missing
)");
    const Result r = play(R"(
function Main()
    openMotion()
    local mover = Engine.GameObject.New("Mover")
    local player = mover:AddComponent("ClipPlayer", {clips = {{bundle = "motion", asset = "slide.clip"}}})
    local script = {}
    function script:Half(n) say("half " .. n .. " x=" .. mover.transform.localPosition.x) end
    function script:Done(text) say("done " .. text) end
    player.script = script
    player:AddEndListener(function(name) say("ended " .. name) end)
    player:Play("slide")
    say("clips " .. player.clipCount .. " length " .. player:GetClip("slide").length)
end
)",
                          "--frames 20");
    EXPECT_EQ(r.status, 1) << "the missing function is a script error\n" << r.output;
    EXPECT_TRUE(has(r, "INFO clips 1 length 1 @5")) << r.output;
    // Half is due 0.5 s after the start on frame 5, which is five steps of 0.1 s, so it comes on
    // frame 10 with x = 10 × 0.5 = 5.
    EXPECT_TRUE(has(r, "INFO half 7 x=5 @10")) << "the event sees the values of its frame\n" << r.output;
    // The full second is over ten steps after frame 5; the event at the end and the end listener
    // both come on that frame.
    EXPECT_TRUE(has(r, "INFO done the end @15")) << r.output;
    EXPECT_TRUE(has(r, "INFO ended slide @15")) << r.output;
    // Status 1 alone could come from another script error, so the message itself is looked for
    // too.
    EXPECT_NE(r.output.find("ERROR animation event Missing of Mover: the player's script has no function Missing"),
              std::string::npos)
        << r.output;
}

TEST_F(AnimationRunTest, ATemplatePlaysAClipAtStartWithItsOwnEnd) {
    // One way takes 1 s of clip time; the template's speed of 2 makes each frame 0.2 s of it, so
    // five frames up and five back.
    dir.write("src/motion/bob.clip", "end back-and-forth\ncurve Transform.localPosition.y cubic\n0 0\n1 4\n");
    dir.write("src/motion/bobber.template", R"({"name": "Bobber", "components": [
        {"type": "ClipPlayer", "clips": [{"asset": "bob.clip"}], "playAtStart": "bob", "speed": 2}]})");
    const Result r = play(R"(
function Main()
    openMotion()
    local bobber = motion:LoadAsset("bobber.template"):Spawn()
    UpdateBeat:Add(function()
        local f = Engine.Time.frameCount
        if f == 8 or f == 10 or f == 13 then say(string.format("y=%.3f", bobber.transform.localPosition.y)) end
    end)
end
)",
                          "--frames 14");
    ASSERT_EQ(r.status, 0) << r.output;
    // Started on frame 6 (its first frame), at speed 2: 0.2 s in on frame 7, the end on 11 and back
    // at 0.8 on 12. Printed in the frame's handlers: what the pass of the frame before wrote.
    EXPECT_TRUE(has(r, "INFO y=0.416 @8")) << "flat slopes: 4 × (3u² - 2u³) at u = 0.2\n" << r.output;
    // Written on frame 9, 0.6 s in: 4 × (3 × 0.36 - 2 × 0.216) = 2.592.
    EXPECT_TRUE(has(r, "INFO y=2.592 @10")) << r.output;
    // Written on frame 12, 1.2 s in and so folded back to 0.8: 4 × (3 × 0.64 - 2 × 0.512) = 3.584.
    EXPECT_TRUE(has(r, "INFO y=3.584 @13")) << "on its way back\n" << r.output;
}

TEST_F(AnimationRunTest, AStateGraphFollowsTheParametersAScriptSets) {
    // The three clips hold constant scales of 1, 2 and 3, so a value in between can only come from
    // a fade between states, not from movement inside a clip.
    dir.write("src/motion/idle.clip", "end repeat\ncurve Transform.localScale.x\n0 1\n1 1\n");
    dir.write("src/motion/walk.clip", "end repeat\ncurve Transform.localScale.x\n0 2\n1 2\n");
    dir.write("src/motion/jump.clip", "curve Transform.localScale.x\n0 3\n0.5 3\nevent 0.2 Up\n");
    dir.write("src/motion/hero.states", R"(# a hero that walks when it moves and jumps when told
number speed 0
signal jump
flag alive true
state idle idle
state walk walk speed 2
state jump jump
first idle
from idle to walk when speed > 0.1 fade 0.4
from walk to idle when speed <= 0.1
from any to jump when jump and alive
from jump to idle after 1
from any to end when not alive
)");
    const Result r = play(R"(
function Main()
    openMotion()
    local hero = Engine.GameObject.New("Hero")
    local states = hero:AddComponent("StatePlayer", {graph = {bundle = "motion", asset = "hero.states"}})
    local script = {}
    function script:Up() say("up in " .. states.state) end
    states.script = script
    states:AddEnterListener(function(s) say("enter " .. s) end)
    states:AddLeaveListener(function(s) say("leave " .. s) end)
    states:AddEndListener(function() say("graph ended") end)
    UpdateBeat:Add(function()
        local f = Engine.Time.frameCount
        if f == 7 then states:SetNumber("speed", 1) end
        if f == 9 then say(string.format("fading %s %s x=%.2f", tostring(states.inTransition), states.state,
                                         hero.transform.localScale.x)) end
        if f == 12 then states:Signal("jump") end
        if f == 25 then states:SetFlag("alive", false) end
        if f == 27 then say("state '" .. states.state .. "' ended " .. tostring(states.ended)) end
    end)
    local ok, err = pcall(states.SetNumber, states, "jump", 1)
    say(err)
end
)",
                          "--frames 28");
    ASSERT_EQ(r.status, 0) << r.output;
    // The script calls the wrong setter under pcall, so the refusal becomes a printed message and
    // the run's status stays 0.
    EXPECT_TRUE(has(r, "INFO jump is a signal parameter @5")) << r.output;
    EXPECT_TRUE(has(r, "INFO enter idle @5")) << r.output;
    // The speed set in frame 7's update already acts on that frame. Idle is left and walk entered
    // when the fade starts, not when it is over.
    EXPECT_TRUE(has(r, "INFO leave idle @7")) << r.output;
    EXPECT_TRUE(has(r, "INFO enter walk @7")) << r.output;
    // The handler of frame 9 sees what frame 8 wrote, 0.1 s into the fade that began on frame 7: 1
    // + 0.1 / 0.4 × (2 - 1) = 1.25.
    EXPECT_TRUE(has(r, "INFO fading true walk x=1.25 @9")) << "a quarter into the fade of 0.4 s (frame 8's values)\n"
                                                           << r.output;
    EXPECT_TRUE(has(r, "INFO enter jump @12")) << r.output;
    // Up stands at 0.2 s in the jump's clip, two frames after the state was entered on frame 12.
    EXPECT_TRUE(has(r, "INFO up in jump @14")) << r.output;
    // The jump's clip plays its one pass in 0.5 s: its exit point is met on frame 17.
    EXPECT_TRUE(has(r, "INFO leave jump @17")) << r.output;
    EXPECT_TRUE(has(r, "INFO enter idle @17")) << r.output;
    EXPECT_EQ(r.output.find("INFO enter walk @17"), std::string::npos) << "the speed is still 1, but one a frame";
    EXPECT_TRUE(has(r, "INFO enter walk @18")) << r.output;
    // Clearing the flag on frame 25 meets the rule that leads from any state to the end, which
    // stops the graph instead of entering a state.
    EXPECT_TRUE(has(r, "INFO graph ended @25")) << r.output;
    EXPECT_TRUE(has(r, "INFO state '' ended true @27")) << r.output;
}

TEST_F(AnimationRunTest, AFlipbookShowsItsFramesInTurn) {
    // Each picture is one flat colour, written as red, green, blue and alpha from the highest byte
    // down, so a single pixel tells which one is shown.
    const std::array<std::pair<const char*, std::uint32_t>, 3> colours{
        {{"red", 0xff0000ffu}, {"green", 0x00ff00ffu}, {"blue", 0x0000ffffu}}};
    for (const auto& [name, rgba] : colours)
        dir.write(std::string("src/art/") + name + ".png", testmedia::png(20, 20, rgba));
    // Ten pictures a second at 0.1 s a frame give a new picture on every frame. They lie in
    // another bundle, art, which the script opens before it loads the clip.
    dir.write("src/motion/blink.clip", "end repeat\nframes WorldSprite.sprite 10 from art\nred green blue\n");
    const Result r = play(R"(
function Main()
    openMotion()
    Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art")
    local cam = Engine.GameObject.New("Camera")
    cam.transform.position = Vector3.New(0, 0, -10)
    cam:AddComponent("Camera").viewHeight = 1.8
    local lamp = Engine.GameObject.New("Lamp")
    lamp:AddComponent("WorldSprite")
    local player = lamp:AddComponent("ClipPlayer")
    player:AddClip(motion:LoadAsset("blink"))
    player:Play("blink")
end
)",
                          "--frames 9 --screenshot " + dir.file("f5.png") + " --screenshot-frame 5 --screenshot " +
                              dir.file("f6.png") + " --screenshot-frame 6 --screenshot " + dir.file("f7.png") +
                              " --screenshot-frame 7 --screenshot " + dir.file("f8.png") + " --screenshot-frame 8");
    ASSERT_EQ(r.status, 0) << r.output;
    // One entry for each of the frames 5 to 8; the fourth is red again, which shows that the clip
    // repeats.
    const std::array<std::array<int, 3>, 4> want{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}}};
    for (int i = 0; i < 4; ++i) {
        const std::string file = dir.file("f" + std::to_string(5 + i) + ".png");
        const auto shot = bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(file));
        // Offset of the pixel in the middle, where the lamp at the origin is seen: row 90, column
        // 160, four bytes a pixel, so (90 × 320 + 160) × 4 = 115840.
        const std::size_t at = (static_cast<std::size_t>(90) * static_cast<std::size_t>(shot->width()) + 160) * 4;
        const std::array<int, 3> got{shot->pixels()[at], shot->pixels()[at + 1], shot->pixels()[at + 2]};
        EXPECT_EQ(got, want[static_cast<std::size_t>(i)]) << "frame " << 5 + i;
    }
}

} // namespace
