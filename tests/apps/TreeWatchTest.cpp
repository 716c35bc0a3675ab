/*
 * Edits files in temporary folders and compares the paths that TreeWatch hands back with what was
 * just done. The watch is made after the first files, so those are not reported, and each call to
 * changes() takes what has gathered since the call before. Names that start with a dot are left
 * out.
 */
#include "TreeWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// The stream is a temporary, so the file is written and closed when the statement ends, before the
// next read of the watch.
void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The kernel queues a change before the call that made it returns: reading right after it finds it.
TEST(TreeWatchTest, WritesMovesAndRemovalsBelowTheRootAreReportedOnceEach) {
    testsupport::TempDir dir;
    fs::create_directories(dir.file("lua/demo"));
    put(dir.file("lua/demo/Game.lua"), "a");
    TreeWatch watch(dir.path());
    EXPECT_TRUE(watch.changes().empty());

    put(dir.file("lua/demo/Game.lua"), "b");
    put(dir.file("lua/demo/Game.lua"), "c");
    put(dir.file("Main.lua"), "x");
    // Two writes to one file give one entry, and the entries stand in the order of first change.
    EXPECT_EQ(watch.changes(), (Paths{"lua/demo/Game.lua", "Main.lua"}));

    // An editor's save: a hidden file written, then moved over the script.
    put(dir.file("lua/.Game.lua.swp"), "swap");
    put(dir.file("lua/demo/.Game.lua.new"), "d");
    fs::rename(dir.file("lua/demo/.Game.lua.new"), dir.file("lua/demo/Game.lua"));
    EXPECT_EQ(watch.changes(), (Paths{"lua/demo/Game.lua"}));

    fs::remove(dir.file("Main.lua"));
    EXPECT_EQ(watch.changes(), (Paths{"Main.lua"}));
    EXPECT_TRUE(watch.changes().empty());
}

TEST(TreeWatchTest, AFolderMadeLaterIsWatchedFromWhenItIsSeen) {
    testsupport::TempDir dir;
    TreeWatch watch(dir.path());
    fs::create_directories(dir.file("ui_new"));
    EXPECT_EQ(watch.changes(), (Paths{"ui_new"}));
    put(dir.file("ui_new/Panel.template"), "{}");
    EXPECT_EQ(watch.changes(), (Paths{"ui_new/Panel.template"}));
    // A hidden folder is neither reported nor looked into.
    fs::create_directories(dir.file(".git/objects"));
    put(dir.file(".git/objects/x"), "hidden");
    EXPECT_TRUE(watch.changes().empty());
}

TEST(TreeWatchTest, ATreeThatIsNotThereCannotBeWatched) {
    EXPECT_THROW(TreeWatch("/nonexistent/tree"), std::runtime_error);
}

} // namespace
