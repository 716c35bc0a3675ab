// The test kit as a game team meets it: `gameclient test` on a game's source tree, with tests
// that pass and tests that fail in each way a test can, read back from the readable report, TAP
// and the JUnit file; golden pictures written, matched and missed; replays recorded by the runner
// and played back.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "apps/testkit/KitGame.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"

namespace {

using kittest::KitGame;
namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The tests of one file: one passes, one of each kind fails. Line numbers matter below.
const char* const kShopTests = R"lua(local Game = require "tap.Game"

test("buying costs gold", function(t)
    t:click("Canvas/layer1/Shop/Buy")
    t:expectEqual(Game.gold, 90, "gold")
    t:expectText("Canvas/layer1/Shop/Gold", "90")
end)

test("a wrong value", function(t)
    t:click("Canvas/layer1/Shop/Buy")
    t:expectEqual(Game.gold, 80, "gold")
end)

test("a Lua error", function(t)
    t:step(2)
    local nothing = nil
    nothing.field = 1
end)

test("a time-out", function(t)
    t:waitUntil(function() return Game.gold < 0 end, 30, "the gold runs out")
end)

test("a missing fixture", function(t)
    t:startCommand("the server", {command = {"no-such-program-gc-kit"}})
end)

test("an error in the game", function(t)
    t:click("Canvas/layer1/Shop/Broken")
end)

test("an error the test allows", function(t)
    t:allowErrors("attempt to call field 'nothing'")
    t:click("Canvas/layer1/Shop/Broken")
end)
)lua";

// Seven tests run in one go, and a failure in one must not stop those after it. The same results
// are then read from the printed report and from the JUnit file.
TEST(TestKitRunTest, EachKindOfFailureIsReportedWithItsPlaceAndTheJUnitFileSaysTheSame) {
    KitGame game;
    game.write("lua/tap/Shop_test.lua", kShopTests);
    const std::string junit = game.dir().file("results.xml");
    const auto r = game.test("--junit " + junit);
    // Status 1 means that tests ran and some failed; 0 is a full pass, and 2 is kept for a run
    // that could not be carried out as asked.
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string& out = r.output;
    // The text stops at the opening bracket, so what the report prints after it may vary.
    EXPECT_TRUE(has(out, "PASS lua/tap/Shop_test.lua: buying costs gold (")) << out;
    EXPECT_TRUE(has(out, "PASS lua/tap/Shop_test.lua: an error the test allows (")) << out;
    for (const char* line : {
             "FAIL lua/tap/Shop_test.lua: a wrong value (",
             "    lua/tap/Shop_test.lua:11: gold: expected 80, got 90\n",
             "FAIL lua/tap/Shop_test.lua: a Lua error (",
             "    lua/tap/Shop_test.lua:17: attempt to index local 'nothing' (a nil value)\n",
             "lua/tap/Shop_test.lua:17: in function <lua/tap/Shop_test.lua:14>",
             "    lua/tap/Shop_test.lua:21: waitUntil timed out after 30 frames: the gold runs out never held\n",
             "    lua/tap/Shop_test.lua:25: fixture the server: no program 'no-such-program-gc-kit' on PATH\n",
             "FAIL lua/tap/Shop_test.lua: an error in the game (",
             "the game logged an error: click of Canvas/layer1/Shop/Broken: lua/tap/Game.lua:15: attempt to call field "
             "'nothing' (a nil value)",
             "7 tests: 2 passed, 5 failed (",
         }) {
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    }
    EXPECT_FALSE(has(out, "testkit:")) << "the kit's own frames stay out of the tracebacks\n" << out;

    const std::string xml = engine::FileSystem::readFile(junit);
    // The five failed tests are split into 3 failures and 2 errors, which the printed summary adds
    // together. With one test file, the outer element and the suite carry the same counts.
    EXPECT_TRUE(has(xml, R"(<testsuites name="gameclient test" tests="7" failures="3" errors="2")")) << xml;
    EXPECT_TRUE(has(xml, R"(<testsuite name="lua/tap/Shop_test.lua" tests="7" failures="3" errors="2")")) << xml;
    // The time varies, so it is matched by pattern. The element closes itself, which shows that a
    // passed test carries no failure or log inside it.
    EXPECT_TRUE(std::regex_search(
        xml, std::regex(R"(<testcase classname="lua/tap/Shop_test.lua" name="buying costs gold" time="[0-9.]+"/>)")))
        << xml;
    EXPECT_TRUE(has(xml, R"(<failure message="lua/tap/Shop_test.lua:11: gold: expected 80, got 90" type="failure">)"))
        << xml;
    EXPECT_TRUE(has(
        xml,
        R"x(<error message="lua/tap/Shop_test.lua:17: attempt to index local 'nothing' (a nil value)" type="error">)x"))
        << xml;
    // A time-out has a type of its own, so a reader of the file can tell it from a wrong value or
    // a Lua error.
    EXPECT_TRUE(has(xml, R"(type="timeout">lua/tap/Shop_test.lua:21: waitUntil timed out after 30 frames)")) << xml;
    EXPECT_TRUE(has(xml, "<system-out>INFO ")) << "a failed test carries the game's log\n" << xml;
}

TEST(TestKitRunTest, PlayerActionsSoundFixturesAndTheFilterWithTap) {
    KitGame game;
    // This file has failing tests, so the status 0 expected below also shows that the filter kept
    // them from running.
    game.write("lua/tap/Shop_test.lua", kShopTests);
    // beforeMain starts a shell command that prints its port and then sleeps, so it is still
    // running while the tests use it. The ready pattern captures 4242, which the script reads as
    // server[1]. Gold is set to 500 before Main, so one purchase leaves 490. The sound is looked
    // for from the frame after the silent stretch. The last test seeds with 99 and draws once,
    // which must give the number the game drew for its Lucky label.
    game.write("lua/tap/Play_test.lua", R"lua(local Game = require "tap.Game"
local server

beforeMain(function(t)
    server = t:startCommand("echo server", {command = {"sh", "-c", "echo ready port=4242; exec sleep 30"},
        ready = "port=(%d+)"})
    Game.gold = 500
end)

test("the click is heard", function(t)
    local before = t:frame()
    t:expectSilence(1, before)
    t:click("Canvas/layer1/Shop/Buy")
    t:step(3)
    t:expectSound(before + 1, t:frame(), 0.1)
    t:expectEqual(Game.gold, 490, "beforeMain ran before the game's Main")
end)

test("typing a name", function(t)
    t:typeInto("Canvas/layer1/Shop/Name", "Ann \"Q\"")
    t:expectText("Canvas/layer1/Shop/Name/Text", "Ann \"Q\"")
end)

test("the fixture is ready", function(t)
    t:expectEqual(server[1], "4242")
    t:expectTrue(server.output:find("ready") ~= nil)
end)

test("every test starts fresh, with the same random numbers", function(t)
    t:expectEqual(Game.gold, 500)
    local lucky = (function() math.randomseed(99) return math.random(1000) end)()
    t:expectEqual(t:text("Canvas/layer1/Shop/Lucky"), tostring(lucky))
end)
)lua");
    // Here the filter matches part of a file name; further down it matches part of a test's title.
    const auto r = game.test("--filter Play_test --tap");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "TAP version 13\n")) << r.output;
    EXPECT_TRUE(has(r.output, "ok 1 - lua/tap/Play_test.lua: the click is heard\n")) << r.output;
    EXPECT_TRUE(has(r.output, "ok 4 - lua/tap/Play_test.lua: every test starts fresh, with the same random numbers\n"))
        << r.output;
    // The plan counts the tests that ran, 4, not those found in the tree.
    EXPECT_TRUE(has(r.output, "\n1..4\n")) << r.output;
    EXPECT_FALSE(has(r.output, "Shop_test")) << "--filter leaves the other file's tests out\n" << r.output;

    // The inner quotes keep the two words together as one option value in the shell.
    const auto one = game.test("--filter \"wrong value\" --tap");
    EXPECT_EQ(one.status, 1) << one.output;
    // The numbering follows the filtered run: this test is second in its file but reported as 1.
    EXPECT_TRUE(has(one.output, "not ok 1 - lua/tap/Shop_test.lua: a wrong value\n")) << one.output;
    EXPECT_TRUE(has(one.output, "      lua/tap/Shop_test.lua:11: gold: expected 80, got 90\n")) << one.output;
    EXPECT_TRUE(has(one.output, "\n1..1\n")) << one.output;
}

// The runs build on each other: no golden, golden written, golden matched, then a changed
// background against the old golden. Their order matters, because the picture files stay in the
// tree between runs.
TEST(TestKitRunTest, GoldenPicturesAreWrittenMatchedAndAMismatchLeavesADiff) {
    KitGame game;
    game.write("lua/tap/Look_test.lua", "test(\"the shop looks right\", function(t)\n"
                                        "    t:step(2)\n"
                                        "    t:expectScreenshot(\"shop\")\n"
                                        "end)\n");
    // The golden lies beside the test file, in goldens, then a folder named after the test file
    // without its extension, then the name given to expectScreenshot.
    const std::string golden = game.root() + "/lua/tap/goldens/Look_test/shop.png";
    const auto missing = game.test("");
    // A missing golden is a failure and not a reason to write one, so a picture is not accepted by
    // accident.
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_TRUE(has(missing.output, "lua/tap/Look_test.lua:3: no golden picture lua/tap/goldens/Look_test/shop.png"))
        << missing.output;

    const auto written = game.test("--update-goldens");
    EXPECT_EQ(written.status, 0) << written.output;
    // The later runs compare with this file, so the test stops here if it was not written.
    ASSERT_TRUE(fs::exists(golden));
    const auto matched = game.test("");
    EXPECT_EQ(matched.status, 0) << matched.output;
    EXPECT_FALSE(fs::exists(game.root() + "/lua/tap/goldens/Look_test/shop.actual.png"))
        << "a match clears the old failure";

    // Green goes from 0.3 to 0.5, which is 0.2 x 255 = 51 levels, while red and blue stay the
    // same. The golden still shows the old colour.
    game.setBackground("0.3, 0.5, 0.3");
    const auto changed = game.test("");
    EXPECT_EQ(changed.status, 1) << changed.output;
    // 230400 is 640 x 360, the whole screen. The number of differing pixels is left open, so it
    // does not tie the test to the exact layout.
    EXPECT_TRUE(
        std::regex_search(changed.output, std::regex(R"(lua/tap/Look_test.lua:3: the screen differs from )"
                                                     R"(lua/tap/goldens/Look_test/shop.png in \d+ of 230400 pixels)")))
        << changed.output;
    const std::string diffFile = game.root() + "/lua/tap/goldens/Look_test/shop.diff.png";
    ASSERT_TRUE(fs::exists(diffFile)) << changed.output;
    const auto diff = bundle::Sprite::decodePng("diff", "", engine::FileSystem::readFile(diffFile));
    // A pixel's first byte is at (y * width + x) * 4, so (10, 10) gives 6410 * 4 = 25640. The next
    // two checks read its red and green: a differing pixel is marked with full red and no green.
    const std::size_t background = (10 * 640 + 10) * 4;  // a pixel of the panel, whose green changed
    EXPECT_EQ(diff->pixels()[background], 255);
    EXPECT_EQ(diff->pixels()[background + 1], 0);
    // This is the centre of Buy, at (100, 125). White would be 255, so a value below 100 shows the
    // dimming, and equal red and green show that it has no red mark.
    const std::size_t button = (125 * 640 + 100) * 4;  // the white button, the same in both
    EXPECT_LT(diff->pixels()[button], 100) << "what matches is the golden, dimmed";
    EXPECT_EQ(diff->pixels()[button], diff->pixels()[button + 1]);

    // The same picture still fails without a tolerance, so the pass further down is owed to the
    // option and not to a changed golden.
    const auto tolerant = game.test("--filter Look");
    EXPECT_EQ(tolerant.status, 1);
    // Replaces the test script but neither the golden nor the background, so the difference of 51
    // levels is still there to be tolerated.
    game.write("lua/tap/Look_test.lua", "test(\"the shop looks right\", function(t)\n"
                                        "    t:step(2)\n"
                                        "    t:expectScreenshot(\"shop\", {tolerance = 60})\n"
                                        "end)\n");
    const auto within = game.test("");
    EXPECT_EQ(within.status, 0) << "a green 51 levels off is within a tolerance of 60\n" << within.output;
}

// Status 2 sets a run that could not start or found nothing to run apart from a run with failed
// tests, which gives 1.
TEST(TestKitRunTest, ABadCommandLineOrNoTestsIsStatusTwo) {
    KitGame game;
    auto r = game.gameclient("test " + game.dir().file("nowhere"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(has(r.output, "test folder '" + game.dir().file("nowhere") + "' does not exist")) << r.output;
    // The tree as the constructor writes it has Lua files but none ending in _test.lua.
    r = game.test("");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(has(r.output, "no test files (*_test.lua) below the folders given")) << r.output;
    game.write("lua/tap/Shop_test.lua", kShopTests);
    // Tests exist now, but the filter leaves none. That is status 2 as well, so a mistyped filter
    // does not look like a pass.
    r = game.test("--filter nothing-matches-this");
    EXPECT_EQ(r.status, 2) << r.output;
    // The bad size comes after the valid one that KitGame::test puts first, so this also shows
    // that a later --size is still read.
    r = game.test("--size big");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(has(r.output, "--size needs WIDTHxHEIGHT")) << r.output;
    // A folder inside the tree's lua/ runs the tests there, of that game.
    game.write("lua/other/Ok_test.lua", "test(\"fine\", function(t) t:step(1) end)\n");
    // Names a folder instead of the game's root. The summary of 1 test shows that Shop_test.lua in
    // the neighbouring folder was not picked up.
    r = game.gameclient("test " + game.root() + "/lua/other --size 640x360");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "1 test: 1 passed, 0 failed")) << r.output;
}

// A run recorded with its input plays back to the same frames; the same replay against a changed
// script names the first frame and the object that went apart, from the runner and from a test.
TEST(TestKitRunTest, AReplayPlaysBackAndAChangedScriptDiffersAtItsFirstFrame) {
    KitGame game;
    // Two purchases, released on frames 11 and 21. The press and release leave out the button, and
    // the recording below shows it filled in as left. KitGame::write puts the file under game/,
    // which is why the path passed to --input starts there.
    game.write("input.txt",
               "10 move 100 125\n10 press 100 125\n11 release 100 125\n20 press 100 125\n21 release 100 125\n");
    const std::string replay = game.root() + "/lua/tap/replays/buy.replay";
    // The replays folder is not part of the tree, so it is made before the recorder is given a
    // path inside it.
    fs::create_directories(fs::path(replay).parent_path());
    const auto recorded =
        game.gameclient("--source " + game.root() + " --jvm none --size 640x360 --fixed-delta 0.016666 " +
                        "--frames 40 --input " + game.dir().file("game/input.txt") + " --record-replay " + replay);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const std::string text = engine::FileSystem::readFile(replay);
    // The newline on both sides makes these whole lines, so "frames 40" could not match "frames
    // 400".
    EXPECT_TRUE(has(text, "\nreplay 1\n")) << text;
    EXPECT_TRUE(has(text, "\nscreen 640 360\n")) << text;
    EXPECT_TRUE(has(text, "\ninput 11 release 100 125 left\n")) << text;
    EXPECT_TRUE(has(text, "\nframes 40\n")) << text;

    // Neither size, frame time, frame count nor input is given here; the replay file carries what
    // playback needs.
    auto played = game.gameclient("--source " + game.root() + " --replay " + replay);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_TRUE(has(played.output, "replay " + replay + ": every frame matches")) << played.output;
    // The replay's path is taken from the folder of the test file, so replays/buy.replay is the
    // file recorded above.
    game.write("lua/tap/Replay_test.lua", "test(\"buying still plays as recorded\", function(t)\n"
                                          "    t:expectReplay(\"replays/buy.replay\")\n"
                                          "end)\n");
    auto kit = game.test("");
    EXPECT_EQ(kit.status, 0) << kit.output;

    std::string script = engine::FileSystem::readFile(game.root() + "/lua/tap/Game.lua");
    // The 14 is the length of "Game.gold - 10", and the new text has the same length. If the
    // game's script no longer held this text, replace would throw.
    script.replace(script.find("Game.gold - 10"), 14, "Game.gold - 15");
    game.write("lua/tap/Game.lua", script);
    played = game.gameclient("--source " + game.root() + " --replay " + replay);
    EXPECT_EQ(played.status, 1) << played.output;
    // The click acts on the release, so frame 11 is the first to differ: 100 - 15 gives 85 where
    // the recording has 90. Frame 10, with just the press, still matches.
    EXPECT_TRUE(has(played.output, "replay " + replay + ": frame 11 of 40 differs from the replay: 1 object differs:\n"
                                   "  Canvas/layer1/Shop/Gold (text, now \"85\")\n"))
        << played.output;
    // The same difference seen through expectReplay counts as a failed test and is placed at the
    // script's second line, where the call stands.
    kit = game.test("");
    EXPECT_EQ(kit.status, 1) << kit.output;
    EXPECT_TRUE(has(kit.output, "lua/tap/Replay_test.lua:2: frame 11 of 40 differs from the replay")) << kit.output;

    // Gives the builtin and persistent folders but no source tree, so the run is refused as a bad
    // command line with 2 and not reported as a difference with 1.
    const auto noSource =
        game.gameclient("--builtin " + game.root() + " --persistent " + game.dir().file("p") + " --replay " + replay);
    EXPECT_EQ(noSource.status, 2) << noSource.output;
    EXPECT_TRUE(has(noSource.output, "--record-replay and --replay need --source DIR")) << noSource.output;
}

} // namespace
