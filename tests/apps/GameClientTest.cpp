#include "RunnerOptions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "TestMedia.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
Result runCommand(const std::string& command) { return testsupport::runShellCommand(command); }

Result runGameClient(const std::string& args) { return runCommand(std::string(GAMECLIENT_EXE) + " " + args); }

TEST(RunnerOptionsTest, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "--builtin DIR is required"},
        {{"--builtin", "b"}, "--persistent DIR is required"},
        {{"--builtin", "b", "--persistent", "p", "--frames", "x"}, "--frames needs a whole number"},
        {{"--builtin", "b", "--persistent", "p", "--frames", "-3"}, "--frames needs a whole number"},
        {{"--builtin", "b", "--persistent", "p", "--fixed-delta", "0"}, "--fixed-delta needs a positive"},
        {{"--builtin", "b", "--persistent", "p", "--fixed-delta", "1e308"}, "--fixed-delta needs a positive"},
        {{"--builtin", "b", "--persistent", "p", "--fixed-delta", "nan"}, "--fixed-delta needs a positive"},
        {{"--builtin", "b", "--persistent", "p", "--frames"}, "missing value after --frames"},
        {{"--builtin", "b", "--persistent", "p", "--colour"}, "unknown option --colour (see gameclient --help)"},
        {{"--builtin", "b", "--persistent", "p", "--audio-out"}, "missing value after --audio-out"},
        {{"--builtin", "b", "--persistent", "p", "--size", "640"}, "--size needs WIDTHxHEIGHT"},
        {{"--builtin", "b", "--persistent", "p", "--size", "0x480"}, "--size needs WIDTHxHEIGHT"},
        {{"--builtin", "b", "--persistent", "p", "--size", "640x99999"}, "--size needs WIDTHxHEIGHT"},
        {{"--builtin", "b", "--persistent", "p", "--screenshot-frame", "0"}, "--screenshot-frame needs a frame number from 1"},
        {{"--builtin", "b", "--persistent", "p", "--screenshot", "a.png"}, "each --screenshot needs its --screenshot-frame (1 files, 0 frames)"},
        {{"--builtin", "b", "--persistent", "p", "--screenshot-frame", "3"}, "each --screenshot needs its --screenshot-frame (0 files, 1 frames)"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "0"}, "--watchdog needs a positive number of seconds"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "nan"}, "--watchdog needs a positive number of seconds"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "3601"}, "--watchdog needs a positive number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RunnerOptions::parse(c.args, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    auto ok = RunnerOptions::parse({"--builtin", "b", "--persistent", "p", "--frames", "5", "--fixed-delta", "0.016", "--audio-out", "o.wav",
                                    "--window", "--size", "640x360", "--screenshot", "a.png", "--screenshot", "b.png",
                                    "--screenshot-frame", "3", "--screenshot-frame", "9", "--input", "in.txt",
                                    "--watchdog", "2.5"},
                                   error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_TRUE(ok->window);
    EXPECT_EQ(ok->size, std::make_pair(640, 360));
    EXPECT_EQ(ok->screenshotFiles, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(ok->screenshotFrames, (std::vector<long>{3, 9}));
    EXPECT_EQ(ok->inputFile, "in.txt");
    EXPECT_EQ(*ok->frames, 5);
    EXPECT_DOUBLE_EQ(*ok->fixedDelta, 0.016);
    EXPECT_EQ(ok->audioOutFile, "o.wav");
    EXPECT_DOUBLE_EQ(*ok->watchdog, 2.5);
}

TEST(GameClientTest, HelpAndVersionAnswerWithoutOtherOptions) {
    Result r = runGameClient("--help");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: gameclient --builtin DIR --persistent DIR"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  --fixed-delta SECONDS"), std::string::npos) << r.output;
    r = runGameClient("-h");
    EXPECT_EQ(r.status, 0) << r.output;
    r = runGameClient("--version");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.rfind("gameclient ", 0), 0u) << r.output;
    r = runGameClient("--persistent p --wat 1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("unknown option --wat (see gameclient --help)"), std::string::npos) << r.output;
}

TEST(GameClientTest, BuiltInDirectoryWithoutScriptsEndsWithAnError) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("builtin"));
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") +
                                   " --frames 5 --fixed-delta 0.016");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot open the script manifest"), std::string::npos) << r.output;
}

TEST(GameClientTest, MissingDirectoryOrBadArgumentsExitWithTwo) {
    testsupport::TempDir dir;
    Result r = runGameClient("--builtin " + dir.file("nope") + " --persistent " + dir.file("p"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("built-in directory"), std::string::npos) << r.output;
    r = runGameClient("--persistent " + dir.file("p"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage: gameclient"), std::string::npos) << r.output;
}

// The hello example built into a built-in directory, as the content pipeline ships it.
class HelloGameTest : public ::testing::Test {
protected:
    HelloGameTest() {
        build(std::string(GC_SOURCE_DIR) + "/examples/hello/content", dir.file("builtin"));
    }
    static void build(const std::string& source, const std::string& out) {
        const Result r = runCommand(std::string(BUNDLETOOL_EXE) + " build " + source + " " + out + " --version 1.0.0");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // The hello example with another Main.lua, built into its own built-in directory (returned).
    std::string gameWithMain(const std::string& name, const std::string& mainLua) {
        const std::string source = dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(source).parent_path());
        std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source, std::filesystem::copy_options::recursive);
        dir.write(name + "/lua/Main.lua", mainLua);
        const std::string out = dir.file(name + "-out");
        build(source, out);
        return out;
    }
    Result runHello() {
        return runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("persistent"));
    }
    testsupport::TempDir dir;
};

TEST_F(HelloGameTest, MainLogsRequiresItsModuleAndQuits) {
    const Result r = runHello();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua: the built-in scripts"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("INFO OnApplicationQuit "), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, FixedFramesExitZeroAndThePersistentDirectoryIsCreated) {
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p/x") +
                                   " --frames 5 --fixed-delta 0.016 --log " + dir.file("log.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("p/x")));
    const auto log = engine::FileSystem::tryReadFile(dir.file("log.txt"));
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("INFO callMain \n"), std::string::npos) << *log;
}

// The committed built-in directory is what the pipeline makes of the example's sources today.
TEST_F(HelloGameTest, CommittedBuiltInDirectoryMatchesAFreshBuild) {
    const std::string committed = std::string(GC_SOURCE_DIR) + "/examples/hello/builtin";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("builtin"))) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = std::filesystem::relative(entry.path(), dir.file("builtin")).string();
        EXPECT_EQ(engine::FileSystem::tryReadFile(committed + "/" + relative), engine::FileSystem::tryReadFile(entry.path().string()))
            << relative << " is stale: rebuild with bundletool build examples/hello/content examples/hello/builtin";
    }
}

TEST_F(HelloGameTest, RunsFromTheSourceTreeWithRelativePaths) {
    const Result r = runCommand("cd " + std::string(GC_SOURCE_DIR) + " && " + GAMECLIENT_EXE +
                                " --builtin examples/hello/builtin --persistent " + dir.file("x") + " --frames 5 --fixed-delta 0.016");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, NewerScriptBundleInThePersistentDirectoryWins) {
    // A newer copy of the greeting module's bundle, as a script update would download it.
    const std::string source = dir.file("newer");
    std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source, std::filesystem::copy_options::recursive);
    dir.write("newer/lua/greeting/Words.lua", "return { text = function() return 'the updated scripts' end }\n");
    build(source, dir.file("newer-out"));
    std::filesystem::create_directories(dir.file("persistent/Android/lua"));
    std::filesystem::copy_file(dir.file("newer-out/Android/lua/lua_greeting.bundle"),
                               dir.file("persistent/Android/lua/lua_greeting.bundle"));
    const Result r = runHello();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua: the updated scripts"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, TooFewFramesForTheScriptsToStartWarn) {
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") + " --frames 3 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("warning: --frames 3 ends before the scripts start"), std::string::npos) << r.output;
}

// Relative directories read as the working directory's: the scripts see the texts and the manifest.
TEST_F(HelloGameTest, RelativeDirectoriesReachEveryBuiltInRead) {
    gameWithMain("run/texts", "function Main()\n"
                              "  local m = AssetManager.instance\n"
                              "  print('version=[' .. m.versionStr .. '] deps=' .. #m:GetAllDependencies('greeting'))\n"
                              "  Engine.Application.Quit()\n"
                              "end\n");
    const Result r = runCommand("cd " + dir.file("run") + " && " + GAMECLIENT_EXE + " --builtin texts-out --persistent ./p/ --frames 20 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("version=[1.0.0\n]"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, AnEmptyOrBrokenScriptKeyIsRefusedAtStart) {
    dir.write("empty.pem", "");
    dir.write("broken.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
    for (const char* key : {"empty.pem", "broken.pem", "missing.pem"}) {
        const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") +
                                       " --frames 5 --fixed-delta 0.02 --script-key " + dir.file(key));
        EXPECT_EQ(r.status, 2) << key << r.output;
        EXPECT_NE(r.output.find("script key file '" + dir.file(key) + "'"), std::string::npos) << r.output;
    }
}

// A script that destroys the start-up object, which holds the script host, from a beat listener:
// the run goes on without scripts and ends normally, the scripts' OnApplicationQuit heard once.
TEST_F(HelloGameTest, AScriptDestroyingItsHostEndsTheScriptsCleanly) {
    const std::string builtin = gameWithMain(
        "destroy", "function Main()\n"
                   "  UpdateBeat:Add(function()\n"
                   "    Engine.Object.DestroyImmediate(Engine.GameObject.Find('GameManager'))\n"
                   "    print('listener went on')\n"
                   "  end)\n"
                   "end\n"
                   "function OnApplicationQuit() print('scripts quit') end\n");
    const Result r = runGameClient("--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 30 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("INFO listener went on\n"), r.output.rfind("INFO listener went on\n")) << r.output;
    const auto quit = r.output.find("INFO scripts quit\n");
    EXPECT_NE(quit, std::string::npos) << r.output;
    EXPECT_EQ(quit, r.output.rfind("INFO scripts quit\n")) << r.output;
}

// The runner starts the Java VM with the desktop activity: scripts reach it and hear back.
TEST_F(HelloGameTest, ScriptsReachTheJavaSideAndReceiveItsMessages) {
    const std::string builtin =
        gameWithMain("bridge", "function Main()\n"
                               "  local ok, answer = pcall(function() return ExternalInterface.instance:CallNativeReturnMethod('Echo', 'hi') end)\n"
                               "  print('echo: ' .. tostring(answer))\n"
                               "  if ok then ExternalInterface.instance:CallNativeMethod('SendFromThread', 'ping') else Engine.Application.Quit() end\n"
                               "end\n"
                               "function OnExternalMessage(text) print('native says ' .. text) Engine.Application.Quit() end\n");
    // Real time: the answer comes from a Java thread, which fixed-delta frames would outrun.
    const std::string base = "--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 600";
    Result r = runGameClient(base);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO echo: hi\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("INFO native says ping\n"), std::string::npos) << r.output;

    r = runGameClient(base + " --jvm none");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("echo: no current activity"), std::string::npos) << r.output;
    r = runGameClient(base + " --jvm " + dir.file("nowhere"));
    EXPECT_NE(r.output.find("native bridge without Java (no Java VM could be started)"), std::string::npos) << r.output;
}

// A resource check killed in the middle of a copy leaves an unfinished file; the next check removes
// it and ends with every file right.
TEST_F(HelloGameTest, ACheckKilledMidwayLeavesNoUnfinishedFilesAfterTheNextCheck) {
    const std::string builtin = gameWithMain(
        "check", "function Main() print('check done, files copied: ' .. AssetManager.instance:checkLocalPath()) Engine.Application.Quit() end\n");
    // A large shipped file, so that the copy is still being written when the process is killed.
    std::string big(128u << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i >> 12);
    dir.write("check-out/big.bin", big);
    dir.write("check-out/files.txt", engine::FileSystem::readFile(builtin + "/files.txt") + "big.bin|stamp2|" + std::to_string(big.size()) + "\n");
    dir.write("check-out/version.txt", "2.0.0\n");
    const std::string persistent = dir.file("pc");
    dir.write("pc/version.txt", "1.0.0\n");
    dir.write("pc/files.txt", "");

    const auto unfinished = [&] {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(persistent, ec)) {
            if (engine::FileSystem::isPartialWrite(e.path().filename().string())) found.push_back(e.path().string());
        }
        return found;
    };
    // Kills the check once an unfinished file shows; false when the check ended before that.
    const auto killMidCopy = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(GAMECLIENT_EXE, GAMECLIENT_EXE, "--builtin", builtin.c_str(), "--persistent", persistent.c_str(), "--frames", "50",
                    "--fixed-delta", "0.02", "--jvm", "none", "--log", "/dev/null", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool seen = false;
        bool ended = false;
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             !seen && !ended && std::chrono::steady_clock::now() < deadline;) {
            seen = !unfinished().empty();
            if (!seen) ended = ::waitpid(child, nullptr, WNOHANG) == child;
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        return seen;
    };
    bool caught = false;
    // A machine busy with other work can let a check finish before it is seen: start afresh then.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        std::filesystem::remove_all(persistent);
        dir.write("pc/version.txt", "1.0.0\n");
        dir.write("pc/files.txt", "");
        caught = killMidCopy();
    }
    ASSERT_TRUE(caught) << "the check ended before it could be killed in the middle of a copy";
    ASSERT_FALSE(unfinished().empty());
    EXPECT_EQ(engine::FileSystem::readFile(persistent + "/version.txt"), "1.0.0\n") << "the version file comes last";

    const Result r = runGameClient("--builtin " + builtin + " --persistent " + persistent + " --frames 50 --fixed-delta 0.02 --jvm none");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("removed the unfinished write"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("check done, files copied: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("check done, files copied: 0"), std::string::npos) << r.output;
    EXPECT_EQ(unfinished(), std::vector<std::string>{});
    EXPECT_EQ(engine::FileSystem::readFile(persistent + "/version.txt"), "2.0.0\n");
    EXPECT_TRUE(engine::FileSystem::readFile(persistent + "/big.bin") == big);
    const Result again = runGameClient("--builtin " + builtin + " --persistent " + persistent + " --frames 50 --fixed-delta 0.02 --jvm none");
    EXPECT_NE(again.output.find("check done, files copied: 0\n"), std::string::npos) << "a current copy needs nothing" << again.output;
}

TEST_F(HelloGameTest, ScriptErrorMakesTheExitStatusOne) {
    const std::string source = dir.file("broken");
    std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source, std::filesystem::copy_options::recursive);
    dir.write("broken/lua/Main.lua", "function Main() error('broken main') end\n");
    build(source, dir.file("builtin"));
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("persistent") +
                                   " --frames 10 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("broken main"), std::string::npos) << r.output;
}

// A game that plays a click through the audio manager ten frames in; the runner renders the sound
// of every frame and writes it to a WAV file.
class SoundGameTest : public ::testing::Test {
protected:
    static constexpr int clickFrames = 3000;
    SoundGameTest() {
        dir.write("src/sound_click/click.wav", testmedia::wav(2, 48000, std::vector<std::int16_t>(2 * clickFrames, 8192)));
        dir.write("src/sound_click/sound_click.template",
                  R"({"name": "sound_click", "components": [{"type": "SoundSource", "clip": {"asset": "click"}}]})");
        dir.write("src/lua/Main.lua", "function Main() local am = AudioManager.instance "
                                      "coroutine.start(function() coroutine.step(10) am:PlayAudio('sound_click') end) end\n");
        const Result r = runCommand(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // Runs 60 frames of 1/60 s from inside the folder, with relative paths.
    Result runGame(const std::string& wav) {
        return runCommand("cd " + dir.path() + " && " + GAMECLIENT_EXE + " --builtin builtin --persistent persistent " +
                          "--frames 60 --fixed-delta 0.016666666666666666 --audio-out " + wav);
    }
    testsupport::TempDir dir;
};

TEST_F(SoundGameTest, AudioOutHoldsEveryFramesSamplesWithTheClickInThem) {
    const Result r = runGame("out.wav");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto clip = bundle::SoundClip::decode("out.wav", "", engine::FileSystem::readFile(dir.file("out.wav")));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->samples(), 60 * 800) << "exactly the samples of 60 frames of 1/60 s";
    const auto samples = clip->decodeSamples();
    const auto heard = static_cast<int>(std::count(samples.begin(), samples.end(), 8192));
    EXPECT_EQ(heard, 2 * clickFrames) << "the click, whole, and nothing else";
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0) + heard, static_cast<long>(samples.size()));
    const auto first = std::find(samples.begin(), samples.end(), 8192) - samples.begin();
    EXPECT_GE(first, 2 * 10 * 800) << "not before the frame the script asked for it";
}

TEST_F(SoundGameTest, TheSameRunWritesTheSameSound) {
    ASSERT_EQ(runGame("one.wav").status, 0);
    ASSERT_EQ(runGame("two.wav").status, 0);
    EXPECT_EQ(engine::FileSystem::readFile(dir.file("one.wav")), engine::FileSystem::readFile(dir.file("two.wav")));
}

TEST_F(SoundGameTest, AnAudioOutThatCannotBeWrittenExitsWithTwo) {
    const Result r = runGame("no/such/folder/out.wav");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("audio output file 'no/such/folder/out.wav' cannot be written"), std::string::npos) << r.output;
}

} // namespace
