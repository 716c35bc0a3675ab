/*
 * Checks that a file write replaces the old content as a whole, that errors name the path and the
 * cause, and that resources are found by name with or without their extension.
 */
#include "platform/engine/FileSystem.h"

#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(FileSystemTest, AtomicWriteReplacesWholeFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    // The explicit length of 7 keeps the zero byte in the middle; without it the string would end
    // after "one".
    FileSystem::writeFileAtomic(path, std::string("one\0two", 7));
    EXPECT_EQ(FileSystem::readFile(path), std::string("one\0two", 7));
    // The shorter content must leave nothing of the seven earlier bytes behind.
    FileSystem::writeFileAtomic(path, "x");
    EXPECT_EQ(FileSystem::readFile(path), "x");
}

TEST(FileSystemTest, ErrorsNameThePathAndReason) {
    testsupport::TempDir dir;
    try {
        FileSystem::readFile(dir.file("missing.txt"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
    // Parent folders are not created on the way, so the write throws.
    EXPECT_THROW(FileSystem::writeFileAtomic(dir.file("no/dir/f"), "x"), std::runtime_error);
    // The same missing file that makes readFile throw is an empty optional here.
    EXPECT_FALSE(FileSystem::tryReadFile(dir.file("missing.txt")).has_value());
}

TEST(FileSystemTest, PackedResourcesFoundByNameWithoutExtension) {
    testsupport::TempDir dir;
    dir.write("config.json", "{\"a\":1}");
    dir.write("other.txt", "o");
    Resources res(dir.path());
    EXPECT_EQ(res.loadText("config"), "{\"a\":1}");
    EXPECT_EQ(res.loadText("config.json"), "{\"a\":1}");
    EXPECT_FALSE(res.loadText("absent").has_value());
    EXPECT_FALSE(res.loadText("../etc/passwd").has_value());
}

} // namespace
