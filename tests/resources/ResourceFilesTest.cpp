/*
 * Exercises file writing, chunked copying and the rewriting of the config on real files, in a
 * temporary folder that belongs to one test. Several failure cases check both that
 * std::runtime_error is thrown and that the folder looks as it did before, with no half-made
 * target or temporary file.
 */
#include "resources/ResourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/engine/FileSystem.h"
#include "platform/engine/Resources.h"
#include "support/TempDir.h"

namespace resources {

namespace {

using engine::FileSystem;

class ResourceFilesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

TEST_F(ResourceFilesTest, WriteFileCreatesItsFolderAndReplacesTheContent) {
    const std::string path = dir.file("a/b/c.bin");
    // The explicit length keeps the zero byte: built from the literal alone, the string would end
    // after "x".
    ResourceFiles::writeFile(path, std::string("x\0y", 3));
    EXPECT_EQ(FileSystem::readFile(path), std::string("x\0y", 3));
    // The second content is shorter than the first, so leftover bytes of the old file would show.
    ResourceFiles::writeFile(path, "z");
    EXPECT_EQ(FileSystem::readFile(path), "z");
}

TEST_F(ResourceFilesTest, WriteFileOntoAFolderFailsAndLeavesNoTemporaryFile) {
    std::filesystem::create_directories(dir.file("taken"));
    EXPECT_THROW(ResourceFiles::writeFile(dir.file("taken"), "z"), std::runtime_error);
    std::size_t entries = 0;
    // The folder "taken" is the one entry expected; a temporary file left behind would make it
    // two.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ResourceFilesTest, CopyMovesFiveMebibyteChunks) {
    std::string content(12u << 20, '\0');
    // The pattern repeats every 251 bytes, which does not divide the 5 MiB chunk evenly, so a
    // chunk written twice or in the wrong place changes the content.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 % 251);
    dir.write("source", content);
    const auto result = ResourceFiles::copyFile(dir.file("source"), dir.file("target"));
    EXPECT_EQ(result.reads, 4u);  // 5, 5 and 2 MiB, then the read that gives 0
    EXPECT_EQ(result.bytes, content.size());
    EXPECT_EQ(FileSystem::readFile(dir.file("target")), content);
}

TEST_F(ResourceFilesTest, CopyOfAnEmptySourceGivesAnEmptyTarget) {
    dir.write("source", "");
    dir.write("target", "old");
    // The first read already gives 0 and ends the loop, yet the target must still be replaced and
    // lose its "old".
    EXPECT_EQ(ResourceFiles::copyFile(dir.file("source"), dir.file("target")).reads, 1u);
    EXPECT_EQ(FileSystem::readFile(dir.file("target")), "");
}

TEST_F(ResourceFilesTest, CopyFromAMissingSourceLeavesTheTargetAlone) {
    dir.write("target", "old");
    // A source that cannot be opened must be noticed before the target is touched: an existing
    // target keeps its content, and a new one is not created.
    EXPECT_THROW(ResourceFiles::copyFile(dir.file("missing"), dir.file("target")), std::runtime_error);
    EXPECT_EQ(FileSystem::readFile(dir.file("target")), "old");
    EXPECT_THROW(ResourceFiles::copyFile(dir.file("missing"), dir.file("new")), std::runtime_error);
    EXPECT_FALSE(FileSystem::fileExists(dir.file("new")));
}

TEST_F(ResourceFilesTest, CopyFailsWhenTheSourceIsAFolderOrTheTargetCannotBeMade) {
    std::filesystem::create_directories(dir.file("folder"));
    dir.write("source", "abc");
    EXPECT_THROW(ResourceFiles::copyFile(dir.file("folder"), dir.file("target")), std::runtime_error);
    // The source is readable here, so the failure comes from the folder standing in the target's
    // place.
    EXPECT_THROW(ResourceFiles::copyFile(dir.file("source"), dir.file("folder")), std::runtime_error);
}

TEST_F(ResourceFilesTest, ConfigIsRewrittenAsCompactJson) {
    dir.write("config.json", "{\n  \"server\" : \"a\",\n  \"port\": 7000, \"list\": [1, 2]\n}\n");
    const engine::Resources resources(dir.path());
    // Keys keep the order of the file, not the alphabet, and only the white space between tokens
    // goes.
    EXPECT_EQ(ResourceFiles::readConfig(resources), R"({"server":"a","port":7000,"list":[1,2]})");
}

TEST_F(ResourceFilesTest, MissingOrBrokenConfigIsAnError) {
    const engine::Resources resources(dir.path());
    EXPECT_THROW(ResourceFiles::readConfig(resources), std::runtime_error);
    dir.write("config.txt", "{ not json");
    EXPECT_THROW(ResourceFiles::readConfig(resources), std::runtime_error);
}

} // namespace

} // namespace resources
