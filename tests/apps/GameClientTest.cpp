/*
 * Checks a command-line game runner from two sides: its option parser is called in-process, while
 * the games themselves run in child processes whose exit status and printed text are compared with
 * what is expected. Each game test lays out Lua scripts and assets in its own temporary directory,
 * mostly packs them with the bundle tool, and then starts the runner on the result. The scripts do
 * much of the checking themselves by printing values that the C++ side searches for. Exit statuses
 * carry meaning throughout: 0 for a normal end, 1 when the game logged an error, 2 when the runner
 * refused to start or could not write its output. Timing is counted in frames, with Main running
 * on the fifth, so the frame counts passed to the runner have to leave room for that.
 */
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
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Transform.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
// Goes through a shell, so callers can chain with "cd DIR && ..." to choose the working directory
// of the program they start.
Result runCommand(const std::string& command) { return testsupport::runShellCommand(command); }

// The arguments are pasted into one shell line without quoting, so the shell splits them at
// spaces. Values passed here, temporary paths included, must be free of spaces and shell
// characters.
Result runGameClient(const std::string& args) { return runCommand(std::string(GAMECLIENT_EXE) + " " + args); }

// Calls the parser directly rather than through the executable, so both the refusals and the
// parsed values can be checked. Each reason is matched as a part of the error text, which lets the
// message carry more detail than the table states.
TEST(RunnerOptionsTest, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Limits are probed just outside their range: ports 1023 and 65536 are refused here while 1024
    // and 65535 are accepted further down, and a watchdog of 3601 is too long. The value nan has
    // rows of its own because every ordered comparison with it is false, so a check written as
    // "refuse if <= 0" would let it pass. 1e308 is a finite positive double and still refused, so
    // a fixed delta has an upper bound too.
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
        {{"--builtin", "b", "--persistent", "p", "--screenshot-frame", "0"},
         "--screenshot-frame needs a frame number from 1"},
        {{"--builtin", "b", "--persistent", "p", "--screenshot", "a.png"},
         "each --screenshot needs its --screenshot-frame (1 files, 0 frames)"},
        {{"--builtin", "b", "--persistent", "p", "--screenshot-frame", "3"},
         "each --screenshot needs its --screenshot-frame (0 files, 1 frames)"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "0"}, "--watchdog needs a positive number of seconds"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "nan"}, "--watchdog needs a positive number of seconds"},
        {{"--builtin", "b", "--persistent", "p", "--watchdog", "3601"}, "--watchdog needs a positive number"},
        {{"--builtin", "b", "--persistent", "p", "--stats", "0"}, "--stats needs a number of frames from 1, not '0'"},
        {{"--builtin", "b", "--persistent", "p", "--debug", "65536"}, "--debug needs a port from 1024 to 65535"},
        {{"--builtin", "b", "--persistent", "p", "--debug", "1023"}, "--debug needs a port from 1024 to 65535"},
        {{"--watch", "game", "--builtin", "b"}, "--watch and --builtin exclude each other"},
        {{"--watch", "game", "--source", "other"}, "--watch DIR runs the tree it watches"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps the reason of an earlier refusal from satisfying a
        // later search.
        std::string error;
        EXPECT_FALSE(RunnerOptions::parse(c.args, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // Both screenshot files are given before both frames, so the parser has to collect two lists
    // and compare their lengths at the end instead of expecting each file to be followed by its
    // frame. Position pairs them: a.png with 3, b.png with 9.
    auto ok = RunnerOptions::parse({"--builtin",
                                    "b",
                                    "--persistent",
                                    "p",
                                    "--frames",
                                    "5",
                                    "--fixed-delta",
                                    "0.016",
                                    "--audio-out",
                                    "o.wav",
                                    "--window",
                                    "--size",
                                    "640x360",
                                    "--screenshot",
                                    "a.png",
                                    "--screenshot",
                                    "b.png",
                                    "--screenshot-frame",
                                    "3",
                                    "--screenshot-frame",
                                    "9",
                                    "--input",
                                    "in.txt",
                                    "--watchdog",
                                    "2.5"},
                                   error);
    // Stops the test on a refusal, since the lines below dereference the optional.
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_TRUE(ok->window);
    EXPECT_EQ(ok->size, std::make_pair(640, 360));
    EXPECT_EQ(ok->screenshotFiles, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(ok->screenshotFrames, (std::vector<long>{3, 9}));
    EXPECT_EQ(ok->inputFile, "in.txt");
    // The frame count, fixed delta and watchdog are optionals in their own right, so "not given"
    // stays distinct from any number.
    EXPECT_EQ(*ok->frames, 5);
    EXPECT_DOUBLE_EQ(*ok->fixedDelta, 0.016);
    EXPECT_EQ(ok->audioOutFile, "o.wav");
    EXPECT_DOUBLE_EQ(*ok->watchdog, 2.5);

    // --watch runs the tree it watches, as --source does.
    ok = RunnerOptions::parse({"--watch", "game", "--source", "game/.", "--profile", "t.json", "--stats", "60",
                               "--debug", "1024"},
                              error);
    ASSERT_TRUE(ok.has_value()) << error;
    // "game/." names the same directory as "game", so giving both options is accepted here, while
    // a --source of "other" is refused in the table above. The stored path is the plain "game".
    EXPECT_EQ(ok->sourceDir, "game");
    EXPECT_EQ(ok->profileFile, "t.json");
    EXPECT_EQ(ok->statsEvery, 60);
    EXPECT_EQ(ok->debugPort, 1024);
    // A watched tree is enough by itself: neither --builtin nor --persistent has to be given with
    // it.
    ok = RunnerOptions::parse({"--watch", "game", "--debug", "65535"}, error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->sourceDir, "game");
    EXPECT_EQ(ok->debugPort, 65535);
    // --stats takes a count of frames (a log line every N) or a file (a line a frame), or both.
    ok = RunnerOptions::parse({"--builtin", "b", "--persistent", "p", "--stats", "frames.tsv", "--stats", "30"}, error);
    ASSERT_TRUE(ok.has_value()) << error;
    // The form of the value decides its meaning: "frames.tsv" becomes the file and "30" the
    // interval, and the second --stats leaves the first one's result in place. A "0" is still read
    // as a number and refused, as the table shows, not taken for a file name.
    EXPECT_EQ(ok->statsFile, "frames.tsv");
    EXPECT_EQ(ok->statsEvery, 30);
}

// Help and version must answer with status 0 although the directories a game needs are absent, so
// they have to be handled before the required options are checked.
TEST(GameClientTest, HelpAndVersionAnswerWithoutOtherOptions) {
    Result r = runGameClient("--help");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: gameclient --builtin DIR --persistent DIR"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  --fixed-delta SECONDS"), std::string::npos) << r.output;
    for (const char* option :
         {"  --watch DIR", "  --profile FILE.json", "  --stats N", "  --debug PORT", "loopback only"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option << "\n" << r.output;
    }
    r = runGameClient("-h");
    EXPECT_EQ(r.status, 0) << r.output;
    r = runGameClient("--version");
    EXPECT_EQ(r.status, 0) << r.output;
    // rfind with position 0 can match at the very start and nowhere else, which makes this a
    // "starts with" test.
    EXPECT_EQ(r.output.rfind("gameclient ", 0), 0u) << r.output;
    // --wat is a prefix of both --watch and --watchdog and must not be taken as short for either.
    // --builtin is missing here as well, yet the unknown option is what gets reported.
    r = runGameClient("--persistent p --wat 1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("unknown option --wat (see gameclient --help)"), std::string::npos) << r.output;
}

TEST(GameClientTest, BuiltInDirectoryWithoutScriptsEndsWithAnError) {
    testsupport::TempDir dir;
    // The directory exists but is empty, so the options are accepted and the failure comes from
    // loading the scripts. That gives status 1, where a directory that does not exist gives 2.
    std::filesystem::create_directories(dir.file("builtin"));
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") +
                                   " --frames 5 --fixed-delta 0.016");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot open the script manifest"), std::string::npos) << r.output;
}

// Covers the two refusals that come before any game runs: a built-in directory that is not there,
// and a required option left out, which also prints the usage text.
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
    // GoogleTest makes a new fixture object for each test, so each one gets its own temporary
    // directory and its own build. The member dir is initialised before this body runs, although
    // it is declared at the end of the class.
    HelloGameTest() {
        build(std::string(GC_SOURCE_DIR) + "/examples/hello/content", dir.file("builtin"));
    }
    // Returns void because ASSERT_EQ leaves through a plain return; for the same reason the
    // assertion could not stand directly in the constructor. A failure ends this helper and is
    // recorded as fatal, but a calling function carries on after the call. The version passed here
    // comes back in scripts as "1.0.0" with a newline behind it.
    static void build(const std::string& source, const std::string& out) {
        const Result r = runCommand(std::string(BUNDLETOOL_EXE) + " build " + source + " " + out + " --version 1.0.0");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // The hello example with another Main.lua, built into its own built-in directory (returned).
    std::string gameWithMain(const std::string& name, const std::string& mainLua) {
        // The name is a path below the temporary directory and may contain folders: "run/texts"
        // gives the source run/texts and the output run/texts-out. Several tests spell the "-out"
        // path out themselves, so the suffix has to stay as it is.
        const std::string source = dir.file(name);
        // A recursive copy creates its target directory but not that directory's missing parents,
        // which a name such as "run/texts" needs.
        std::filesystem::create_directories(std::filesystem::path(source).parent_path());
        // Copies into the source directory even if it already exists, so a test may put extra
        // scripts there first. No overwrite option is given, so a file that both sides have makes
        // the copy throw, and for that reason each name can be used once per test.
        std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source,
                              std::filesystem::copy_options::recursive);
        // Has to follow the copy: a Main.lua written earlier would collide with the example's own.
        dir.write(name + "/lua/Main.lua", mainLua);
        const std::string out = dir.file(name + "-out");
        build(source, out);
        return out;
    }
    // Passes no frame count, so it suits games whose script quits by itself. The persistent
    // directory is always "persistent", which lets a test place files there before the run.
    Result runHello() {
        return runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("persistent"));
    }
    testsupport::TempDir dir;
};

// The text after "hello from Main.lua:" comes from the greeting module in the built-in bundles.
// The test with a newer script bundle looks for a different text in the same place.
TEST_F(HelloGameTest, MainLogsRequiresItsModuleAndQuits) {
    const Result r = runHello();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua: the built-in scripts"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("INFO OnApplicationQuit "), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, FixedFramesExitZeroAndThePersistentDirectoryIsCreated) {
    // Neither p nor p/x exists yet, so the runner has to create the whole path and not just its
    // last folder.
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p/x") +
                                   " --frames 5 --fixed-delta 0.016 --log " + dir.file("log.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("p/x")));
    // With --log the lines are looked for in the named file and not in the captured output. The
    // assertion that follows guards the dereference of the optional.
    const auto log = engine::FileSystem::tryReadFile(dir.file("log.txt"));
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("INFO callMain \n"), std::string::npos) << *log;
}

// The committed built-in directory is what the pipeline makes of the example's sources today.
TEST_F(HelloGameTest, CommittedBuiltInDirectoryMatchesAFreshBuild) {
    const std::string committed = std::string(GC_SOURCE_DIR) + "/examples/hello/builtin";
    // Walks the fresh build, so each file the tool makes today must have an identical counterpart
    // in the committed directory.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("builtin"))) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = std::filesystem::relative(entry.path(), dir.file("builtin")).string();
        // Compares two optionals: a file missing from the committed directory reads as an empty
        // one, which differs from the fresh contents and so fails with the same advice to rebuild.
        EXPECT_EQ(engine::FileSystem::tryReadFile(committed + "/" + relative),
                  engine::FileSystem::tryReadFile(entry.path().string()))
            << relative << " is stale: rebuild with bundletool build examples/hello/content examples/hello/builtin";
    }
}

TEST_F(HelloGameTest, RunsFromTheSourceTreeWithRelativePaths) {
    // The shell changes directory before starting the runner, so GAMECLIENT_EXE has to be a path
    // that is still valid from the source tree. The persistent directory stays in the temporary
    // folder, which keeps the run from writing into the sources.
    const Result r = runCommand("cd " + std::string(GC_SOURCE_DIR) + " && " + GAMECLIENT_EXE +
                                " --builtin examples/hello/builtin --persistent " + dir.file("x") +
                                " --frames 5 --fixed-delta 0.016");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, NewerScriptBundleInThePersistentDirectoryWins) {
    // A newer copy of the greeting module's bundle, as a script update would download it.
    const std::string source = dir.file("newer");
    // Builds a second complete game that differs in one module, then takes a single bundle from
    // it. Main still comes from the built-in directory, so the changed greeting shows that the
    // lookup is made bundle by bundle.
    std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source,
                          std::filesystem::copy_options::recursive);
    dir.write("newer/lua/greeting/Words.lua", "return { text = function() return 'the updated scripts' end }\n");
    build(source, dir.file("newer-out"));
    // copy_file does not create folders, so the path is made first. It repeats the layout of the
    // built-in directory, because a bundle overrides the built-in one by lying at the same
    // relative path.
    std::filesystem::create_directories(dir.file("persistent/Android/lua"));
    std::filesystem::copy_file(dir.file("newer-out/Android/lua/lua_greeting.bundle"),
                               dir.file("persistent/Android/lua/lua_greeting.bundle"));
    const Result r = runHello();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO hello from Main.lua: the updated scripts"), std::string::npos) << r.output;
}

// `require` reads a module name's dots as folders, and the pipeline files a script where its module
// name leads: a dot in a folder's or a file's name works as a folder break.
TEST_F(HelloGameTest, ScriptsWithADotInTheirPathAreRequiredByTheirModuleNames) {
    // These are written before gameWithMain is called, because that call builds the tree; its copy
    // of the example merges into the folder already started here. The file proto.v2/Login.lua is
    // required as 'proto.v2.Login', and net/login.v3.lua as 'net.login.v3'.
    dir.write("dotted/lua/proto.v2/Login.lua", "return 'login v2'\n");
    dir.write("dotted/lua/net/login.v3.lua", "return 'login v3'\n");
    const std::string out = gameWithMain("dotted", "function Main()\n"
                                                   "  print(require('proto.v2.Login') .. ', ' ..\n"
                                                   "        require('net.login.v3'))\n"
                                                   "  Engine.Application.Quit()\n"
                                                   "end\n");
    // The folder proto.v2 and a nested proto/v2 have to lead to the same bundle name, since the
    // dots of a module name do not tell the two apart.
    EXPECT_TRUE(std::filesystem::exists(out + "/Android/lua/lua_proto_v2.bundle"));
    const Result r =
        runGameClient("--builtin " + out + " --persistent " + dir.file("dp") + " --frames 20 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO login v2, login v3\n"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, TooFewFramesForTheScriptsToStartWarn) {
    // Main runs on the fifth frame, so 3 frames end before it. The run is still a success with
    // status 0; the warning is the one sign that no script ran.
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") +
                                   " --frames 3 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("warning: --frames 3 ends before the scripts start"), std::string::npos) << r.output;
}

// Relative directories read as the working directory's: the scripts see the texts and the manifest.
TEST_F(HelloGameTest, RelativeDirectoriesReachEveryBuiltInRead) {
    // Builds into run/texts-out, and the runner is then started from inside run with the bare name
    // texts-out. The returned path is ignored because it is not relative.
    gameWithMain("run/texts", "function Main()\n"
                              "  local m = AssetManager.instance\n"
                              "  print('version=[' .. m.versionStr .. '] deps=' .. #m:GetAllDependencies('greeting'))\n"
                              "  Engine.Application.Quit()\n"
                              "end\n");
    const Result r = runCommand("cd " + dir.file("run") + " && " + GAMECLIENT_EXE +
                                " --builtin texts-out --persistent ./p/ --frames 20 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    // The newline inside the brackets belongs to the expected value: the version text reaches the
    // script as it stands in its file, without trimming.
    EXPECT_NE(r.output.find("version=[1.0.0\n]"), std::string::npos) << r.output;
}

TEST_F(HelloGameTest, AnEmptyOrBrokenScriptKeyIsRefusedAtStart) {
    dir.write("empty.pem", "");
    dir.write("broken.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
    // Three ways for a key to be unusable: a file with nothing in it, PEM marker lines around a
    // body that is no key, and a file that is never written. Each must stop the run with status 2
    // and name the full path, so that a bad key does not turn into a game running without one.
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
    // The listener destroys its own host and then prints, so the call in progress has to finish
    // although what it runs in has been torn down.
    const std::string builtin = gameWithMain(
        "destroy", "function Main()\n"
                   "  UpdateBeat:Add(function()\n"
                   "    Engine.Object.DestroyImmediate(Engine.GameObject.Find('GameManager'))\n"
                   "    print('listener went on')\n"
                   "  end)\n"
                   "end\n"
                   "function OnApplicationQuit() print('scripts quit') end\n");
    const Result r =
        runGameClient("--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 30 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    // The first and the last position agree when the line does not repeat. Beats start on frame 6,
    // so with one beat a frame up to frame 30 a listener that was still being called would print
    // 25 times.
    EXPECT_EQ(r.output.find("INFO listener went on\n"), r.output.rfind("INFO listener went on\n")) << r.output;
    // Together with the comparison of first and last position, the npos check makes this exactly
    // once: the quit handler must run when its host goes, and not again when the process ends.
    const auto quit = r.output.find("INFO scripts quit\n");
    EXPECT_NE(quit, std::string::npos) << r.output;
    EXPECT_EQ(quit, r.output.rfind("INFO scripts quit\n")) << r.output;
}

// The runner starts the Java VM with the desktop activity: scripts reach it and hear back.
TEST_F(HelloGameTest, ScriptsReachTheJavaSideAndReceiveItsMessages) {
    // pcall turns a failing bridge call into a value: with Java the answer is 'hi', without it the
    // error text is printed in the same "echo:" line. The script then quits at once if the call
    // failed, and otherwise waits for the message sent from a Java thread, whose handler quits.
    // The 600 frames are thus an upper bound for a message that does not come.
    const std::string builtin =
        gameWithMain("bridge",
                     "function Main()\n"
                     "  local ok, answer = pcall(function()\n"
                     "    return ExternalInterface.instance:CallNativeReturnMethod('Echo', 'hi')\n"
                     "  end)\n"
                     "  print('echo: ' .. tostring(answer))\n"
                     "  if ok then ExternalInterface.instance:CallNativeMethod('SendFromThread', 'ping') else "
                     "Engine.Application.Quit() end\n"
                     "end\n"
                     "function OnExternalMessage(text) print('native says ' .. text) Engine.Application.Quit() end\n");
    // Real time: the answer comes from a Java thread, which fixed-delta frames would outrun.
    const std::string base = "--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 600";
    Result r = runGameClient(base);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO echo: hi\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("INFO native says ping\n"), std::string::npos) << r.output;

    // With --jvm none the call raises an error, so the script takes the branch that quits directly
    // and the run still ends with status 0.
    r = runGameClient(base + " --jvm none");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("echo: no current activity"), std::string::npos) << r.output;
    // A Java directory that does not exist is a different case from "none": a VM was asked for, so
    // the runner reports that none could be started.
    r = runGameClient(base + " --jvm " + dir.file("nowhere"));
    EXPECT_NE(r.output.find("native bridge without Java (no Java VM could be started)"), std::string::npos) << r.output;
}

// In real time the start-up frames run without waiting for the clock, on the same frames as with
// fixed steps: Main on the fifth, the first beat on the sixth.
TEST_F(HelloGameTest, RealTimeStartUpKeepsItsFrames) {
    const std::string builtin =
        gameWithMain("frames",
                     "function Main()\n"
                     "  print('main on frame ' .. Engine.Time.frameCount)\n"
                     "  UpdateBeat:Add(function()\n"
                     "    print('beat on frame ' .. Engine.Time.frameCount) Engine.Application.Quit()\n"
                     "  end)\n"
                     "end\n");
    // The same arguments serve both modes, so --fixed-delta is the one difference between the
    // first two runs. Leaving Java out keeps its start-up time away from the real-time run.
    const std::string base = "--builtin " + builtin + " --persistent " + dir.file("p") + " --jvm none --frames 30";
    const Result fixed = runGameClient(base + " --fixed-delta 0.02");
    const Result real = runGameClient(base);
    EXPECT_EQ(fixed.status, 0) << fixed.output;
    EXPECT_EQ(real.status, 0) << real.output;
    // Returns the line from the given head up to its newline, or an empty string if the head is
    // not there. Two such results are equal when their frame numbers are, whatever those numbers
    // are.
    const auto line = [](const std::string& out, const std::string& head) {
        const auto at = out.find(head);
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    // Both lines must be present in the fixed run before the two are compared: two missing lines
    // would both be empty and count as equal.
    ASSERT_NE(line(fixed.output, "INFO main on frame "), "") << fixed.output;
    ASSERT_NE(line(fixed.output, "INFO beat on frame "), "") << fixed.output;
    EXPECT_EQ(line(real.output, "INFO main on frame "), line(fixed.output, "INFO main on frame "));
    EXPECT_EQ(line(real.output, "INFO beat on frame "), line(fixed.output, "INFO beat on frame "));
    // --frames 4 ends before Main in either mode.
    const Result short4 =
        runGameClient("--builtin " + builtin + " --persistent " + dir.file("p4") + " --jvm none --frames 4");
    // The absence of the line is the check here: the fourth frame is one short of the frame on
    // which Main runs.
    EXPECT_EQ(short4.output.find("main on frame"), std::string::npos) << short4.output;
}

// Java is loaded by the first bridge call, not at start: before it no libjvm is mapped into the
// process, after it the call is answered; a run that never calls the bridge never starts a VM.
TEST_F(HelloGameTest, TheFirstBridgeCallLoadsJava) {
    // Linux lists the files mapped into a process in /proc/self/maps, so the script can look at
    // its own process. The last argument of find switches Lua patterns off and searches for plain
    // text. This helper is put in front of Main in both games of this test.
    const std::string mapped =
        "local function jvmMapped()\n"
        "  local maps = io.open('/proc/self/maps'):read('*a')\n"
        "  return maps:find('libjvm', 1, true) ~= nil\n"
        "end\n";
    const std::string builtin =
        gameWithMain("lazyjvm", mapped +
                                    "function Main()\n"
                                    "  print('before the call, java mapped: ' .. tostring(jvmMapped()))\n"
                                    "  local ok, answer = pcall(function()\n"
                                    "    return ExternalInterface.instance:CallNativeReturnMethod('Echo', 'hi')\n"
                                    "  end)\n"
                                    "  print('echo: ' .. tostring(answer))\n"
                                    "  print('after the call, java mapped: ' .. tostring(jvmMapped()))\n"
                                    "end\n");
    // Eight frames are enough because Main runs on the fifth and the Echo answer is the return
    // value of the call. Nothing has to arrive later from another thread, so fixed steps do no
    // harm here.
    Result r =
        runGameClient("--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 8 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO before the call, java mapped: false\n"), std::string::npos) << r.output;
    const auto echo = r.output.find("INFO echo: ");
    const auto started = r.output.find("native bridge: the desktop activity runs");
    // The test has to hold on machines with and without Java, so the answer picks which set of
    // expectations applies.
    if (r.output.find("INFO echo: hi\n") != std::string::npos) {
        // The start-up message must come before the answer. If it is missing, its position is
        // npos, the largest value, and the comparison fails as it should.
        EXPECT_LT(started, echo) << r.output;
        EXPECT_NE(r.output.find("INFO after the call, java mapped: true\n"), std::string::npos) << r.output;
    } else {
        // No Java on this machine: the call says so, and only then.
        EXPECT_NE(r.output.find("native bridge without Java"), std::string::npos) << r.output;
        EXPECT_NE(echo, std::string::npos) << r.output;
    }

    // This game uses the bridge in no way, and it is started with a Java directory that does not
    // exist. Any attempt to start a VM would therefore print a "native bridge" message, which
    // makes the absence of that text proof that none was made.
    const std::string quiet =
        gameWithMain("nojvm", mapped + "function Main() print('java mapped: ' .. tostring(jvmMapped())) end\n");
    r = runGameClient("--builtin " + quiet + " --persistent " + dir.file("q") +
                      " --frames 30 --fixed-delta 0.02 --jvm " + dir.file("nowhere"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO java mapped: false\n"), std::string::npos) << r.output;
    // Nothing tried to start a VM, so nothing warns that there is none.
    EXPECT_EQ(r.output.find("native bridge"), std::string::npos) << r.output;
}

// SDL and SDL_ttf come with the first window or picture: a headless run never maps them (nor
// the X11 and FreeType libraries they bring), a run taking a screenshot has them by Main. libcurl
// comes with the first transfer, so neither run, fetching nothing, has it.
TEST_F(HelloGameTest, SdlIsLoadedOnlyByARunWithAWindowOrAPicture) {
    // The names are searched as plain text, which matters for 'libSDL2-' since a hyphen has a
    // meaning in Lua patterns. The hyphen also keeps the name from matching 'libSDL2_ttf', so the
    // two libraries are told apart.
    const std::string builtin = gameWithMain(
        "lazysdl",
        "local function mapped(name)\n"
        "  return io.open('/proc/self/maps'):read('*a'):find(name, 1, true) ~= nil\n"
        "end\n"
        "function Main()\n"
        "  print('sdl mapped: ' .. tostring(mapped('libSDL2-')) ..\n"
        "        ', ttf mapped: ' .. tostring(mapped('libSDL2_ttf')) ..\n"
        "        ', freetype mapped: ' .. tostring(mapped('libfreetype')) ..\n"
        "        ', curl mapped: ' .. tostring(mapped('libcurl')))\n"
        "end\n");
    const std::string base = "--builtin " + builtin + " --frames 30 --fixed-delta 0.02 --jvm none";
    Result r = runGameClient(base + " --persistent " + dir.file("headless"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO sdl mapped: false, ttf mapped: false, freetype mapped: false, curl mapped: false\n"),
              std::string::npos)
        << r.output;

    // The picture is due on frame 10 and Main runs on frame 5, yet the script must already see the
    // libraries. They are loaded because a screenshot was asked for, not when it is taken.
    r = runGameClient(base + " --persistent " + dir.file("picture") + " --screenshot " + dir.file("shot.png") +
                      " --screenshot-frame 10");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO sdl mapped: true, ttf mapped: true, freetype mapped: true, curl mapped: false\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("shot.png"))) << "the picture is drawn with the SDL loaded late";
}

// A resource check killed in the middle of a copy leaves an unfinished file; the next check removes
// it and ends with every file right.
TEST_F(HelloGameTest, ACheckKilledMidwayLeavesNoUnfinishedFilesAfterTheNextCheck) {
    // The build goes to check-out, the directory that the later writes extend. The script runs the
    // resource check and prints how many files it copied, which is how the runs below tell real
    // work from nothing to do.
    const std::string builtin = gameWithMain("check",
                                             "function Main() print('check done, files copied: ' .. "
                                             "AssetManager.instance:checkLocalPath()) Engine.Application.Quit() end\n");
    // A large shipped file, so that the copy is still being written when the process is killed.
    std::string big(128u << 20, 'x');
    // Puts the low byte of the block number at the start of each 4096-byte block: block 1 gets 1,
    // block 255 gets 255, block 256 starts again at 0. Without these marks all 32,768 blocks would
    // be alike, and a block copied to the wrong place would go unnoticed in the final comparison.
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i >> 12);
    dir.write("check-out/big.bin", big);
    // Adds a row of name, stamp and size to the shipped list, here "big.bin|stamp2|134217728". The
    // rows made by the build are kept, so the large file is checked along with the game's own
    // files.
    dir.write("check-out/files.txt", engine::FileSystem::readFile(builtin + "/files.txt") + "big.bin|stamp2|" +
                                         std::to_string(big.size()) + "\n");
    // The shipped version is 2.0.0 and the persistent one 1.0.0, so the check has an update to
    // carry out.
    dir.write("check-out/version.txt", "2.0.0\n");
    const std::string persistent = dir.file("pc");
    dir.write("pc/version.txt", "1.0.0\n");
    dir.write("pc/files.txt", "");

    // Lists what is unfinished on disk at this moment; it is called both while the child is
    // writing and after it has been killed. Passing ec makes a directory that cannot be opened
    // give an empty walk instead of an exception.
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
        // Starts the runner directly and not through runGameClient, because a shell in between
        // could receive the signal in place of the game. If exec fails, _exit ends the child
        // without running the exit handlers or flushing the buffers it inherited from the test
        // process.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(GAMECLIENT_EXE, GAMECLIENT_EXE, "--builtin", builtin.c_str(), "--persistent", persistent.c_str(),
                    "--frames", "50", "--fixed-delta", "0.02", "--jvm", "none", "--log", "/dev/null",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool seen = false;
        bool ended = false;
        // Polls without sleeping, so that the time between an unfinished file appearing and the
        // kill stays short. The loop ends when such a file is seen, when the child has ended, or
        // after 20 seconds.
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             !seen && !ended && std::chrono::steady_clock::now() < deadline;) {
            seen = !unfinished().empty();
            // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended.
            // In the second case the child has been reaped too, so the pid must not be signalled
            // any more.
            if (!seen) ended = ::waitpid(child, nullptr, WNOHANG) == child;
        }
        // Covers both a sighting and a timeout, where the child is still there. SIGKILL cannot be
        // caught, so the game gets no chance to tidy up, and the wait after it makes sure that
        // writing has stopped before the files are looked at.
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        return seen;
    };
    bool caught = false;
    // A machine busy with other work can let a check finish before it is seen: start afresh then.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        // A check that ran to its end has left everything up to date, and another one would copy
        // nothing. Each attempt therefore starts again from version 1.0.0 and an empty file list.
        std::filesystem::remove_all(persistent);
        dir.write("pc/version.txt", "1.0.0\n");
        dir.write("pc/files.txt", "");
        caught = killMidCopy();
    }
    ASSERT_TRUE(caught) << "the check ended before it could be killed in the middle of a copy";
    // The leftover has to be on disk at this point, otherwise the next run would have nothing to
    // remove and the test would prove nothing.
    ASSERT_FALSE(unfinished().empty());
    // An interrupted check must leave the old version in place. Were 2.0.0 written before the
    // files, the persistent directory would claim to be current with big.bin unfinished.
    EXPECT_EQ(engine::FileSystem::readFile(persistent + "/version.txt"), "1.0.0\n") << "the version file comes last";

    const Result r = runGameClient("--builtin " + builtin + " --persistent " + persistent +
                                   " --frames 50 --fixed-delta 0.02 --jvm none");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("removed the unfinished write"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("check done, files copied: "), std::string::npos) << r.output;
    // The count is not known beforehand because it depends on the example's files, so the test
    // asks that it is not 0. A nonzero number does not begin with that digit, so the search cannot
    // hit one by mistake.
    EXPECT_EQ(r.output.find("check done, files copied: 0"), std::string::npos) << r.output;
    EXPECT_EQ(unfinished(), std::vector<std::string>{});
    EXPECT_EQ(engine::FileSystem::readFile(persistent + "/version.txt"), "2.0.0\n");
    // Uses EXPECT_TRUE on the comparison so that a mismatch does not print two strings of 128 MiB
    // each.
    EXPECT_TRUE(engine::FileSystem::readFile(persistent + "/big.bin") == big);
    // A third run over the finished copy has to find nothing to do, which shows that the repaired
    // state is recorded as complete.
    const Result again = runGameClient("--builtin " + builtin + " --persistent " + persistent +
                                       " --frames 50 --fixed-delta 0.02 --jvm none");
    EXPECT_NE(again.output.find("check done, files copied: 0\n"), std::string::npos)
        << "a current copy needs nothing" << again.output;
}

// A bundle from elsewhere (a download, a hand-made archive: bundletool refuses these) whose
// templates hold JSON nested 100,000 deep, a key given twice and a NUL inside a name: each load is
// refused with the template's name and the place in it, and the game plays on. A byte-order mark
// before the JSON is taken as nothing.
TEST_F(HelloGameTest, HostileTemplatesInABundleAreRefusedNamingTheTemplateAndThePlace) {
    // The script opens the bundle by path and prints one result for each template: LoadAsset gives
    // nil for a refused one, and the loop goes on to the next. The bundle itself is written after
    // this build, so the build does not get to see it.
    const std::string builtin = gameWithMain(
        "hostile", "function Main()\n"
                   "  local b = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/hostile')\n"
                   "  for _, name in ipairs({'Deep.template', 'Twice.template', 'Nul.template', 'Bom.template'}) do\n"
                   "    local t = b:LoadAsset(name)\n"
                   "    print(name .. ': ' .. (t and ('spawned ' .. t:Spawn().name) or 'refused'))\n"
                   "  end\n"
                   "  Engine.Application.Quit()\n"
                   "end\n");
    // The brackets are balanced, so the text is well-formed JSON and its depth is the one reason
    // to refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    bundle::BundleWriter writer("hostile");
    writer.add("Deep.template", R"({"name": "Deep", "components": [{"type": "Image", "data": )" + deep + "}]}");
    writer.add("Twice.template", R"({"name": "Twice", "components": [], "components": 7})");
    writer.add("Nul.template", R"({"name": "Nul", "children": [{"name": "Sh\u0000op"}]})");
    // The three mark bytes are in a literal of their own because escapes are not processed in a
    // raw string; the compiler joins the two neighbours. Unlike the other three templates, this
    // one has to load and spawn.
    writer.add("Bom.template", "\xEF\xBB\xBF" R"({"name": "Bom"})");
    writer.writeFile(builtin + "/data/hostile");
    const Result r = runGameClient("--builtin " + builtin + " --persistent " + dir.file("p") +
                                   " --frames 20 --fixed-delta 0.02 --jvm none");
    // Refused templates do not fail the run, so the status is 0. The output is cut to 2000
    // characters in failure messages because the place inside the deep template can make it very
    // long.
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    for (const char* line :
         {"template Deep.template: nested deeper than 256 at /components/0/data/0/0/0/",
          "template Twice.template: the key \"components\" is given twice at /\n",
          "template Nul.template at Nul: an object's \"name\" holds a NUL character", "INFO Deep.template: refused\n",
          "INFO Twice.template: refused\n", "INFO Nul.template: refused\n", "INFO Bom.template: spawned Bom\n"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output.substr(0, 2000);
    }
}

// A chain of objects as deep as allowed, built by a script with SetParent while the JVM runs (the
// runner's default): the deepest object's world position is right, and one more level is refused
// with the reason, which the script catches.
TEST_F(HelloGameTest, AChainAsDeepAsAllowedWorksAndOneLevelMoreIsRefused) {
    // Taken from the engine's constant, so the script and the expected texts follow if the limit
    // changes.
    const std::string limit = std::to_string(engine::Transform::maxDepth);
    // The loop counts from 0 to the limit, which makes one object more than the limit, with link0
    // as the root. Each sits 1 to the right of its parent, and passing false to SetParent keeps
    // that local offset. With a limit of 3 the deepest would be at x = 4, so the expected value is
    // the limit plus 1. Switching link0 off at the end must reach the deepest object through the
    // whole chain.
    const std::string builtin = gameWithMain(
        "chain",
        "function Main()\n"
        "  local links = {}\n"
        "  for i = 0, " +
            limit +
            " do\n"
            "    local t = Engine.GameObject.New('link' .. i).transform\n"
            "    t.localPosition = Vector3.New(1, 0, 0)\n"
            "    if i > 0 then t:SetParent(links[i - 1], false) end\n"
            "    links[i] = t\n"
            "  end\n"
            "  print('deepest at x ' .. links[" +
            limit +
            "].position.x)\n"
            "  local ok, why = pcall(function() Engine.GameObject.New('extra').transform:SetParent(links[" +
            limit +
            "]) end)\n"
            "  print('one more: ' .. tostring(why))\n"
            "  links[0].gameObject.active = false\n"
            "  print('deepest active: ' .. tostring(links[" +
            limit +
            "].gameObject.activeInTree))\n"
            "  Engine.Application.Quit()\n"
            "end\n");
    // No --jvm option is given, unlike in many tests here, because the deep chain is meant to be
    // handled with the runner's default Java setup.
    const Result r =
        runGameClient("--builtin " + builtin + " --persistent " + dir.file("p") + " --frames 20 --fixed-delta 0.02");
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 3000);
    // The last entry is wrapped in std::string so that the list has a single element type, without
    // which the loop would not compile.
    for (const std::string& line :
         {"INFO deepest at x " + std::to_string(engine::Transform::maxDepth + 1) + "\n",
          "INFO one more: cannot parent 'extra' under 'link" + limit + "': its tree would reach " +
              std::to_string(engine::Transform::maxDepth + 1) + " levels below its root, past the limit of " + limit,
          std::string("INFO deepest active: false\n")}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output.substr(0, 3000);
    }
}

TEST_F(HelloGameTest, ScriptErrorMakesTheExitStatusOne) {
    const std::string source = dir.file("broken");
    std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source,
                          std::filesystem::copy_options::recursive);
    dir.write("broken/lua/Main.lua", "function Main() error('broken main') end\n");
    // Builds over the fixture's own built-in directory, so the broken script replaces the working
    // one there.
    build(source, dir.file("builtin"));
    const Result r = runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("persistent") +
                                   " --frames 10 --fixed-delta 0.02");
    // The error ends Main but not the process: the run finishes, and the status reports what was
    // logged.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("broken main"), std::string::npos) << r.output;
}

// Every ERROR line fails the run, whoever wrote it; warnings do not.
TEST_F(HelloGameTest, AnErrorLineMakesTheExitStatusOneAndAWarningDoesNot) {
    // Each row is the body of a Main function, the status it must lead to and a piece of the line
    // it must log. The two errors come from different writers, the script itself and the window
    // manager, and count the same.
    const struct {
        const char* name;
        const char* main;
        int status;
        const char* line;
    } cases[] = {
        {"script", "Debugger.LogError('the script says no')", 1, "ERROR the script says no"},
        {"framework", "UIManager.instance:CreateWindow('NoSuchWindow', 1)", 1, "ERROR createError:"},
        {"warning", "Debugger.LogWarning('only a warning')", 0, "WARN only a warning"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name also names the source and output folders, so the names in the table have
        // to differ from each other.
        const std::string builtin = gameWithMain(c.name, std::string("function Main() ") + c.main + " end\n");
        const Result r =
            runGameClient("--builtin " + builtin + " --persistent " + dir.file(std::string(c.name) + "-p") +
                          " --frames 30 --fixed-delta 0.02 --jvm none");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
}

// A game's source tree runs as it is: assets built for the run, scripts read from its lua folder
// (an edit shows at the next run without a build), and a failed require names every place looked.
TEST_F(HelloGameTest, ASourceTreeRunsWithoutABuild) {
    const std::string source = dir.file("tree");
    std::filesystem::copy(std::string(GC_SOURCE_DIR) + "/examples/hello/content", source,
                          std::filesystem::copy_options::recursive);
    // Passes neither --builtin nor --persistent: the source tree takes the place of a built
    // directory. Every call starts a new process, so a change to the tree between two calls is
    // picked up by the second.
    const auto runTree = [&](const std::string& extra) {
        return runGameClient("--source " + source + " --frames 10 --fixed-delta 0.02 --jvm none " + extra);
    };
    Result r = runTree("");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("hello from Main.lua"), std::string::npos) << r.output;
    // pcall returns false and the error text, and select(2, ...) keeps the text, so the script
    // prints the whole message of the failed require. Since the error is caught, the run still
    // ends with status 0.
    dir.write("tree/lua/Main.lua",
              "function Main() print('edited ' .. select(2, pcall(require, 'missing.part'))) end\n");
    r = runTree("");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO edited module 'missing.part' not found:"), std::string::npos) << r.output;
    // The dots of the module name turn into folders, so 'missing.part' is looked for at
    // lua/missing/part.lua inside the tree itself and not in a built copy.
    EXPECT_NE(r.output.find("no file '" + source + "/lua/missing/part.lua'"), std::string::npos) << r.output;
    r = runTree("--builtin " + dir.file("builtin"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--source and --builtin exclude each other"), std::string::npos) << r.output;
    // Assets are built at the start of a run, so a template that does not parse stops it with
    // status 2 and its name, before any script runs.
    dir.write("tree/broken/Broken.template", "{ not json");
    r = runTree("");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("does not build"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Broken.template"), std::string::npos) << r.output;
}

// A game that plays a click through the audio manager ten frames in; the runner renders the sound
// of every frame and writes it to a WAV file.
class SoundGameTest : public ::testing::Test {
protected:
    // Length of the click in sample frames, one value per channel each. At 48,000 Hz, 3000 of them
    // last 0.0625 s, which is 3.75 game frames of 800.
    static constexpr int clickFrames = 3000;
    SoundGameTest() {
        // Both channels hold the constant 8192 throughout, 6000 values in all. A single level that
        // differs from silence lets the test count the click's values exactly.
        dir.write("src/sound_click/click.wav",
                  testmedia::wav(2, 48000, std::vector<std::int16_t>(2 * clickFrames, 8192)));
        dir.write("src/sound_click/sound_click.template",
                  R"({"name": "sound_click", "components": [{"type": "SoundSource", "clip": {"asset": "click"}}]})");
        // The coroutine waits ten steps before it asks for the sound, which leaves silence at the
        // start that the test can check.
        dir.write("src/lua/Main.lua",
                  "function Main() local am = AudioManager.instance "
                  "coroutine.start(function() coroutine.step(10) am:PlayAudio('sound_click') end) end\n");
        const Result r =
            runCommand(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // Runs 60 frames of 1/60 s from inside the folder, with relative paths.
    Result runGame(const std::string& wav) {
        // The output path is relative to the temporary directory because of the cd. At 1/60 s a
        // frame, 48,000 Hz gives exactly 800 samples per frame with no remainder to carry over.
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
    // The decoded values are interleaved, left and right in turn, so there are two for each
    // sample: 96,000 for the 48,000 samples of the run.
    const auto samples = clip->decodeSamples();
    // Counting exact values works because the click has the output's rate and channel count and is
    // expected at an unchanged level. Any resampling or volume change would alter the values and
    // lower the count.
    const auto heard = static_cast<int>(std::count(samples.begin(), samples.end(), 8192));
    EXPECT_EQ(heard, 2 * clickFrames) << "the click, whole, and nothing else";
    // Silence and click together must make up all the values: 90,000 zeros and 6000 times 8192. A
    // faded edge or a rounding error would show up as a third value.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0) + heard, static_cast<long>(samples.size()));
    // This is an index into interleaved values, so the limit below is doubled as well: 2 * 10 *
    // 800 = 16,000 values for ten frames. It is a lower bound, since Main itself starts some
    // frames into the run.
    const auto first = std::find(samples.begin(), samples.end(), 8192) - samples.begin();
    EXPECT_GE(first, 2 * 10 * 800) << "not before the frame the script asked for it";
}

TEST_F(SoundGameTest, TheSameRunWritesTheSameSound) {
    // Both runs must succeed before the files are compared. Equal bytes then mean that the sound
    // depends on the frames alone and not on how fast the machine ran them.
    ASSERT_EQ(runGame("one.wav").status, 0);
    ASSERT_EQ(runGame("two.wav").status, 0);
    EXPECT_EQ(engine::FileSystem::readFile(dir.file("one.wav")), engine::FileSystem::readFile(dir.file("two.wav")));
}

// The folders of this path do not exist and the runner does not create them, in contrast to the
// persistent directory.
TEST_F(SoundGameTest, AnAudioOutThatCannotBeWrittenExitsWithTwo) {
    const Result r = runGame("no/such/folder/out.wav");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("audio output file 'no/such/folder/out.wav' cannot be written"), std::string::npos)
        << r.output;
}

// Damaged Ogg files played by a game: what decodes is heard in the rendered sound, and the log
// names the clip and what was lost; a file that cannot play is refused with the real reason.
TEST(DamagedSoundGameTest, WhatDecodesIsHeardAndTheLossIsNamed) {
    // The arguments are channels, rate and number of samples, so this is one second of mono sound
    // and the next is twelve. The longer file spreads its sound over several pages, so one of them
    // can be damaged and the rest still play.
    const std::string oneSecond = testmedia::ogg(1, 48000, 48000);
    const std::string twelve = testmedia::ogg(1, 48000, 48000 * 12);
    std::string damaged = twelve;
    // An XOR with a nonzero mask is sure to change the byte, whatever it was. Ogg pages carry a
    // checksum, so one changed byte is enough to make its page invalid.
    damaged[damaged.size() * 3 / 10] ^= 0x55;  // inside the second page of sound
    // The expected seconds follow from the inputs. The damaged page costs 2.35 s of 12.00, which
    // leaves 9.65. The two chained streams hold 96,000 and 48,000 samples at 48,000 Hz, so 2 s and
    // 1 s play as 3. A chain that changes from mono to stereo and a file cut inside its headers
    // play nothing.
    const struct {
        const char* label;
        std::string ogg;
        double heardSeconds;  // 0: refused
        const char* logged;
    } cases[] = {
        {"cut to 90%", oneSecond.substr(0, oneSecond.size() * 9 / 10), 0.78,
         "WARN audio clip tone.ogg is cut short: its stream stops without its end after 0.78 s (the whole packets of "
         "its "
         "broken last page kept); what followed is lost"},
        {"a damaged page", damaged, 9.65,
         "WARN audio clip tone.ogg is damaged: 1 of its pages is missing or broken; it plays 9.65 s of the 12.00 s its "
         "pages "
         "give, 2.35 s are lost"},
        {"chained, one format", testmedia::ogg(1, 48000, 96000, 1) + testmedia::ogg(1, 48000, 48000, 2), 3.0, ""},
        {"chained, the format changes", testmedia::ogg(1, 48000, 96000, 1) + testmedia::ogg(2, 22050, 44100, 2), 0,
         "audio clip tone.ogg cannot be read: its chained streams change format (mono at 48000 Hz, then stereo at "
         "22050 Hz): "
         "one clip plays in one format"},
        {"cut inside its headers", twelve.substr(0, 200), 0,
         "audio clip tone.ogg cannot be read: the file ends inside its Vorbis headers, after 200 bytes: there is "
         "nothing to play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A directory for each case keeps the builds, persistent files and sound output of the
        // five cases apart.
        testsupport::TempDir dir;
        dir.write("src/sound_tone/tone.ogg", c.ogg);
        dir.write("src/sound_tone/sound_tone.template",
                  R"({"name": "sound_tone", "components": [{"type": "SoundSource", "clip": {"asset": "tone"}}]})");
        dir.write("src/lua/Main.lua",
                  "function Main() local am = AudioManager.instance "
                  "coroutine.start(function() coroutine.step(10) am:PlayAudio('sound_tone') end) end\n");
        // Damaged on purpose: the build would refuse the clips it cannot read.
        ASSERT_EQ(runCommand(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin") +
                             " --no-check")
                      .status,
                  0);
        // 800 frames last about 13.3 s, which leaves room for the longest tone of 12 s after the
        // scripts have started and waited their ten steps.
        const Result r =
            runGameClient("--builtin " + dir.file("builtin") + " --persistent " + dir.file("p") + " --jvm none " +
                          "--frames 800 --fixed-delta 0.016666666666666666 --audio-out " + dir.file("out.wav"));
        // A refused clip is an ERROR line, which fails the run; a damaged one that plays only warns.
        EXPECT_EQ(r.status, c.heardSeconds > 0 ? 0 : 1) << r.output;
        EXPECT_NE(r.output.find(c.logged), std::string::npos) << r.output;
        const auto out = bundle::SoundClip::decode("out.wav", "", engine::FileSystem::readFile(dir.file("out.wav")));
        const auto samples = out->decodeSamples();
        // Counts a value as sound from an absolute level above 100, so that small decoding noise
        // near silence does not move the ends of the tone.
        const auto loud = [](std::int16_t v) { return v > 100 || v < -100; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
        // Measures from the first loud value to the last, so silence in between would count as
        // heard; the 9.65 s of the damaged clip therefore mean that the sound after the lost page
        // follows on without a gap. The distance is divided by 2 channels and by 48,000: 926,400
        // values give 9.65 s. If nothing is loud, first is the end and the subtraction would turn
        // negative, so 0 is used.
        const double heard = first == samples.end()
                                 ? 0
                                 : static_cast<double>((samples.rend() - last) - (first - samples.begin())) / 2 / 48000;
        // The tolerance of 0.03 s is 1440 samples per channel, which allows for quiet edges of the
        // tone. For a refused clip the same line demands silence.
        EXPECT_NEAR(heard, c.heardSeconds, 0.03);
    }
}

} // namespace
