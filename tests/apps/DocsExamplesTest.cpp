// The docs' Lua examples, run. Each file of docs/examples is the module "Example" of a small game
// built by bundletool from docs/examples/content, run by the real gameclient on fixed steps; the
// docs quote a block of each file (DocsQuoteTest holds the quotes to the files).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
const std::string kExamples = std::string(GC_SOURCE_DIR) + "/docs/examples";

using Result = testsupport::CommandResult;
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

// The game's Main.lua: the example module runs while the scripts load; an example that defines
// its own Main replaces this one.
constexpr const char* kHarness = "function Main() print(\"example ok\") end\nrequire \"Example\"\n";

struct Example {
    const char* file;
    int frames;                   // fixed steps of 0.02 s
    const char* prints;           // a line the run must print
    const char* input = nullptr;  // an input file that plays the example (docs/running.md)
    const char* args = "";        // more of the runner's options (a screen for what is drawn)
};

TEST(DocsExamplesTest, EveryExampleRunsWithoutAnError) {
    const Example examples[] = {
        {"objects", 10, "Root (GameObject)"},
        {"host", 10, "scripts running"},
        {"values", 10, "example ok"},
        {"beats", 10, "example ok"},
        {"coroutines", 100, "1.5 s later"},
        {"callbacks", 10, "hud counted 3"},
        {"engine", 10, "targetFps 60"},
        {"bundles", 20, "ShopPanel"},
        {"sound", 10, "example ok"},
        {"widgets", 10, "buy"},
        {"tweens", 120, "counted"},
        {"util", 20, "restarted"},
        {"paths", 10, "example ok"},
        {"waitinit", 20, "example ok"},
        {"audio", 30, "example ok"},
        {"gameobjectutil", 80, "item gone"},
        {"dragwidget", 10, "matching gem"},
        {"struct", 10, "example ok"},
        {"pb", 10, "notice: hi"},
        {"realtime", 20, "answered"},
        {"textinput", 10, "list of 298"},
        {"jittools", 10, "example ok"},
        {"components", 10, "example ok"},
        {"input", 20, "finger 0 down",
         "6 keydown right\n8 keyup right\n9 key space\n10 press 100 100 right\n10 release 100 100 right\n"
         "11 touchdown 0 10 10\n12 touchup 0 10 10\n13 focus lost\n14 focus gained\n"},
        {"gestures", 90, "zoom 2.0",
         "10 touchdown 0 640 400\n40 touchup 0 640 400\n"
         "45 touchdown 0 640 400\n46 touchmove 0 660 400\n47 touchmove 0 700 400\n48 touchup 0 700 400\n"
         "60 touchdown 0 600 400\n60 touchdown 1 680 400\n61 touchmove 0 560 400\n61 touchmove 1 720 400\n"
         "62 touchup 0 560 400\n62 touchup 1 720 400\n"},
        {"backkey", 40, "back: ask whether to quit", "30 key back\n32 key escape\n"},
        {"gamepads", 20, "steer 0.5", "8 padconnect 0 \"Pad\"\n10 padaxis 0 leftx 0.5\n12 paddown 0 a\n"},
        {"camera", 10, "(1, 2) is drawn at 740, 560 and lies back at 1.0, 2.0"},
        {"sprites", 10, "hero Default 10, floor Ground"},
        {"textures", 20, "avatar 8x8"},
        {"rendertarget", 20, "preview drawn: 0.24 0.47 0.86", nullptr, "--size 320x180"},
        {"worldcanvas", 10, "sign opened"},
        {"effects", 60, "coins landed, 0 left"},
        {"profiler", 10, "thinking with a sample"},
        {"animation", 100, "walk at 0."},
        {"physics", 100, "picked up Coin"},
        {"physicsqueries", 10, "9 and 10 touch: false"},
        {"links", 160, "door at -90 degrees, crate near -2.0, 1.0"},
    };
    int covered = 0;
    for (const Example& e : examples) {
        SCOPED_TRACE(e.file);
        testsupport::TempDir dir;
        fs::copy(kExamples + "/content", dir.file("content"), fs::copy_options::recursive);
        dir.write("content/lua/Main.lua", kHarness);
        fs::copy_file(kExamples + "/" + e.file + ".lua", dir.file("content/lua/Example.lua"));
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("content") + " " + dir.file("out"));
        ASSERT_EQ(built.status, 0) << built.output;
        std::string input;
        if (e.input) {
            dir.write("input.txt", e.input);
            input = " --input " + dir.file("input.txt");
        }
        const Result r = run(std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("out") + " --persistent " +
                             dir.file("p") + " --fixed-delta 0.02 --jvm none --frames " + std::to_string(e.frames) +
                             input + " " + e.args);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(e.prints), std::string::npos) << r.output;
        ++covered;
    }
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(kExamples)) files += entry.path().extension() == ".lua";
    EXPECT_EQ(files, static_cast<std::size_t>(covered)) << "every file of docs/examples is run here";
}

} // namespace
