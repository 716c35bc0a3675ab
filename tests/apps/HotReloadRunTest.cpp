// Hot reload as a game team meets it: the real runner on a source tree with --watch, in real
// time, and the tree's files edited while it runs. Each step waits (bounded) for what the run prints.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "apps/ChildProcess.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;

// A game whose scripts say which version of them runs, once at the start and every half second.
std::string mainScript(const std::string& version, const std::string& extra = {}) {
    return "local frames = 0\n"
           "function Main()\n" +
           extra + "    print('version " + version +
           " started')\n"
           "    UpdateBeat:Add(function()\n"
           "        frames = frames + 1\n"
           "        if frames % 30 == 0 then print('version " +
           version +
           " runs') end\n"
           "    end)\n"
           "end\n";
}

class HotReloadRunTest : public ::testing::Test {
protected:
    HotReloadRunTest() {
        save("lua/Main.lua", mainScript("one"));
        save("lua/game/Rules.lua", "return { lives = 3 }");
        save("texts/notes.txt", "first notes");
    }
    // Starts the run on the tree as it is now; the saves after this are the edits it sees.
    void start() { run.emplace(std::vector<std::string>{GAMECLIENT_EXE, "--watch", tree.path(), "--jvm", "none"}); }
    // An editor's save: the whole file replaced at once.
    void save(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(tree.file(relative)).parent_path());
        engine::FileSystem::writeFileAtomic(tree.file(relative), text);
    }
    // Waits for `text` to appear after what the last wait found.
    bool next(const std::string& text, std::chrono::milliseconds timeout = 15s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const std::size_t at = run->output().find(text, seen);
            if (at != std::string::npos) {
                seen = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            run->waitForOutput("\x01 printed by nobody", 50ms); // takes in what arrives meanwhile
        }
    }

    testsupport::TempDir tree;
    std::optional<ChildProcess> run;
    std::size_t seen = 0;
};

TEST_F(HotReloadRunTest, ASavedScriptRunsAtOnceABrokenOneIsShownAndSurvivedAndAFixedOneRunsAgain) {
    start();
    ASSERT_TRUE(next("hot reload: watching " + tree.path())) << run->output();
    ASSERT_TRUE(next("version one runs")) << run->output();

    // The new behaviour: only the script bundle is built again, and the new scripts run.
    save("lua/Main.lua", mainScript("two"));
    ASSERT_TRUE(next("hot reload: rebuilt Android/lua/lua.bundle; restarting the scripts")) << run->output();
    ASSERT_TRUE(next("version two started")) << run->output();
    ASSERT_TRUE(next("hot reload: the new scripts run, ")) << run->output();
    ASSERT_TRUE(next("version two runs")) << run->output();

    // A script that does not compile stops the build: the log says where, and version two goes on.
    save("lua/Main.lua", "function Main(\n    print('no end')\n");
    ASSERT_TRUE(next("ERROR hot reload: the build stopped, the running scripts go on: lua/Main.lua:")) << run->output();
    ASSERT_TRUE(next("version two runs")) << run->output();

    // One that compiles but fails when it runs: its error and where it was raised, and the run goes on.
    save("lua/Main.lua", mainScript("three", "    local rules = nil\n    print(rules.lives)\n"));
    ASSERT_TRUE(next("ERROR lua/Main.lua:4: attempt to index local 'rules'")) << run->output();
    ASSERT_TRUE(next("stack traceback:")) << run->output();
    ASSERT_TRUE(next("lua/Main.lua:4: in function")) << run->output();

    // Fixed: it runs, and the run ends as runs end (1: errors were logged on the way).
    save("lua/Main.lua", mainScript("four"));
    ASSERT_TRUE(next("version four started")) << run->output();
    ASSERT_TRUE(next("hot reload: the new scripts run, ")) << run->output();
    ASSERT_TRUE(next("version four runs")) << run->output();
    EXPECT_EQ(run->terminate(), 1) << run->output();
    EXPECT_EQ(run->output().find("version three started"), std::string::npos);
}

// What did not change is not built or loaded again: a saved asset rebuilds its bundle only, and a
// save that changes nothing the build makes restarts nothing.
TEST_F(HotReloadRunTest, OnlyTheBundlesThatChangedAreBuiltAgain) {
    start();
    ASSERT_TRUE(next("version one started")) << run->output();
    save("texts/notes.txt", "second notes");
    ASSERT_TRUE(next("hot reload: rebuilt data/texts; restarting the scripts")) << run->output();
    ASSERT_TRUE(next("version one started")) << run->output();
    save("lua/game/Rules.lua", "return { lives = 5 }");
    ASSERT_TRUE(next("hot reload: rebuilt Android/lua/lua_game.bundle; restarting the scripts")) << run->output();
    ASSERT_TRUE(next("version one started")) << run->output();
    // Saved as it was, and a file no bundle holds.
    save("texts/notes.txt", "second notes");
    ASSERT_TRUE(next("hot reload: the save changed nothing that the build makes")) << run->output();
    save("README.md", "not content");
    ASSERT_TRUE(next("hot reload: the save changed nothing that the build makes")) << run->output();
    EXPECT_EQ(run->terminate(), 0) << run->output();
    const std::regex rebuilt("hot reload: rebuilt");
    EXPECT_EQ(std::distance(std::sregex_iterator(run->output().begin(), run->output().end(), rebuilt),
                            std::sregex_iterator()),
              2);
}

// A window's template saved while the window is open: the new scripts open it again, made from
// the new template, not from the bundle the old window still had loaded.
TEST_F(HotReloadRunTest, AWindowSavedWhileItIsOpenOpensAgainAsSaved) {
    const auto panel = [](const std::string& text) {
        return R"({"name": "Panel", "transform": {"type": "UiTransform", "sizeDelta": [400, 100]},
 "children": [{"name": "Label", "transform": {"type": "UiTransform", "sizeDelta": [400, 100]},
   "components": [{"type": "Text", "text": ")" +
               text + R"("}]}]})";
    };
    save("panel/Panel.template", panel("first words"));
    save("lua/Main.lua", R"(function Main()
    UIManager.instance:CreateWindow("Panel", 0)
end
function uiFuncCall(event, view)
    if event == "Start" then
        print("panel says: " .. view.transform:Find("Label").gameObject:GetComponent("Text").text)
    end
end
)");
    start();
    ASSERT_TRUE(next("panel says: first words")) << run->output();
    save("panel/Panel.template", panel("second words"));
    ASSERT_TRUE(next("hot reload: rebuilt data/panel; restarting the scripts")) << run->output();
    ASSERT_TRUE(next("panel says: second words")) << run->output();
    EXPECT_EQ(run->terminate(), 0) << run->output();
}

} // namespace
