// `gameclient new`: the starter game a newcomer begins with, written, built by bundletool with its
// content checks, and played through the real runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runShellCommand;

// The arguments are joined into one command line without quoting, so a path with a space in it
// would split into two arguments.
std::string gameclient(const std::string& args) { return std::string(GAMECLIENT_EXE) + " " + args; }

TEST(StarterGameTest, NewWritesAGameThatBuildsAndRefusesAFolderInUse) {
    testsupport::TempDir dir;
    const std::string game = dir.file("tap");
    const auto made = runShellCommand(gameclient("new " + game));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("gameclient --source . --window"), std::string::npos) << made.output;
    for (const char* file : {"lua/Main.lua", "lua/tap/Game.lua", "lua/tap/Game_test.lua",
                             "mainwindow/MainWindow.template", "art_main/star.png", "art_main/button.png",
                             "sound_tap/sound_tap.template", "sound_tap/tap.wav", "README.md"}) {
        EXPECT_TRUE(fs::is_regular_file(game + "/" + file)) << file;
    }
    // Every script compiles and every template is made, as bundletool checks them.
    const auto built = runShellCommand(std::string(BUNDLETOOL_EXE) + " build " + game + " " + dir.file("out"));
    EXPECT_EQ(built.status, 0) << built.output;

    // Read before the refused calls and compared after them, so a call that reports an error but
    // still rewrites the script is caught.
    const std::string mainLua = engine::FileSystem::readFile(game + "/lua/Main.lua");
    // The three ways to give a bad target: the folder filled by the first call above, a path that
    // is a regular file, and no path at all. Each must fail with its own message, since a nonzero
    // status alone would not tell them apart.
    const struct {
        std::string args;
        const char* says;
    } refused[] = {
        {"new " + game, "is not empty: a new game goes into an empty folder"},
        {"new " + game + "/README.md", "is a file, not a folder"},
        {"new", "usage: gameclient new DIR"},
    };
    for (const auto& r : refused) {
        const auto result = runShellCommand(gameclient(r.args));
        EXPECT_NE(result.status, 0) << r.args;
        EXPECT_NE(result.output.find(r.says), std::string::npos) << r.args << ": " << result.output;
    }
    EXPECT_EQ(engine::FileSystem::readFile(game + "/lua/Main.lua"), mainLua)
        << "a refused new leaves the game as it was";
}

// The starter's own tests pass through the kit, as a newcomer runs them first.
TEST(StarterGameTest, TheStartersOwnTestsPass) {
    testsupport::TempDir dir;
    const std::string game = dir.file("tap");
    ASSERT_EQ(runShellCommand(gameclient("new " + game)).status, 0);
    const auto tested = runShellCommand(gameclient("test " + game));
    EXPECT_EQ(tested.status, 0) << tested.output;
    // The summary is matched with its counts, so adding a test to the starter or removing one
    // means changing this text too.
    EXPECT_NE(tested.output.find("2 tests: 2 passed, 0 failed"), std::string::npos) << tested.output;
}

// Played from its source tree: the button scores, the run ends without an error.
TEST(StarterGameTest, TheStarterPlaysFromItsSourceTree) {
    testsupport::TempDir dir;
    const std::string game = dir.file("tap");
    ASSERT_EQ(runShellCommand(gameclient("new " + game)).status, 0);
    // Press and release both fall on frame 40, at x 640, the middle of the 1280 wide window. The
    // point is in pixels, so it belongs to the --size given below: another size, or a button moved
    // in the starter's layout, needs new numbers here.
    dir.write("click.txt", "40 press 640 565\n40 release 640 565\n");
    // Each --screenshot-frame follows the --screenshot it belongs to. Frame 39 is the last one
    // before the click and 45 leaves five frames for its effect to be drawn; both must stay below
    // the 60 frames of the run.
    const auto played = runShellCommand(
        gameclient("--source " + game + " --jvm none --frames 60 --fixed-delta 0.02 --size 1280x720 --input " +
                   dir.file("click.txt") + " --screenshot " + dir.file("before.png") +
                   " --screenshot-frame 39 --screenshot " + dir.file("after.png") + " --screenshot-frame 45"));
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.output.find("ERROR"), std::string::npos) << played.output;
    // The files are compared byte for byte: any visible change between the two frames passes,
    // whatever the score shows.
    EXPECT_NE(engine::FileSystem::readFile(dir.file("before.png")),
              engine::FileSystem::readFile(dir.file("after.png")));
}

// The guide's media script: a sprite and a sound made with Python alone, which bundletool packs
// (the picture decodes, the clip reads) and the game plays.
TEST(StarterGameTest, MediaMadeByTheGuidesScriptBuildAndPlay) {
    testsupport::TempDir dir;
    const std::string game = dir.file("tap");
    ASSERT_EQ(runShellCommand(gameclient("new " + game)).status, 0);
    const auto made =
        runShellCommand("python3 " + std::string(GC_SOURCE_DIR) + "/docs/examples/media/make_media.py " + game);
    ASSERT_EQ(made.status, 0) << made.output;
    // Paths given to dir.write start at the temporary folder, so the tap/ prefix puts the file
    // inside the game. The clip name must match the sound the media script made.
    dir.write(
        "tap/sound_coin/sound_coin.template",
        R"({"name": "sound_coin", "components": [{"type": "SoundSource", "clip": {"asset": "coin"}, "volume": 0.8}]})");
    // The sprite arrives through a callback, so its size is printed only if the load completes
    // within the run's 30 frames.
    dir.write("tap/lua/Coin.lua", R"(
AssetManager.instance:LoadAssetSpriteAsync("art_main", "coin", function(sprite)
    print("coin sprite " .. sprite.rect.width .. "x" .. sprite.rect.height)
end)
AudioManager.instance:PlayAudio("sound_coin")
)");
    const std::string main = engine::FileSystem::readFile(game + "/lua/Main.lua");
    // The starter's script is kept whole and extended at its end: its Main is saved in a local,
    // then a new global Main calls it first and loads Coin after it. Requiring Coin inside Main
    // keeps its asset and audio calls from running while the scripts are still being loaded.
    dir.write("tap/lua/Main.lua", main + "\nlocal start = Main\nfunction Main() start() require \"Coin\" end\n");
    const auto played = runShellCommand(gameclient(
        "--source " + game + " --jvm none --frames 30 --fixed-delta 0.02 --audio-out " + dir.file("sound.wav")));
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("INFO coin sprite 64x64"), std::string::npos) << played.output;
    EXPECT_EQ(played.output.find("ERROR"), std::string::npos) << played.output;
}

} // namespace
