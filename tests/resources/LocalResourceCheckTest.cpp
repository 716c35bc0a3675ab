/*
 * Runs the check over two real folders on disk and judges it by what run() returns, which files
 * the persistent folder then holds, what was logged and which URLs were read. typicalPair() lays
 * down both sides, most tests then bend one detail of that setup, and run() follows. The rule
 * behind the cases is that versions are compared first, lists second, and that the version text
 * and list are replaced only after the files. A run that breaks off therefore leaves the old
 * version in place, and the next run starts the work again.
 */
#include "resources/LocalResourceCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/FileSystem.h"
#include "resources/AssetPath.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace resources {

namespace {

using engine::FileSystem;

// Reads "file://" URLs and plain paths from the disk, counting the reads.
struct FileReader {
    std::vector<std::string>* urls;
    std::string operator()(const std::string& url) const {
        // The URL is noted before the read, so a read that throws still appears in the list.
        urls->push_back(url);
        const std::string path = url.starts_with("file://") ? url.substr(7) : url;
        return FileSystem::readFile(path);
    }
};

// A real persistent and built-in folder pair; each side gets a version and a file list.
class LocalResourceCheckTest : public ::testing::Test {
protected:
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
    AssetPath paths{fx.engine()};
    std::vector<std::string> reads;
    // The reader holds a bare pointer to `reads`, so that list has to be declared above the check:
    // members are built in this order and destroyed in reverse.
    LocalResourceCheck check{paths, FileReader{&reads}};

    void persistent(const std::string& name, const std::string& content) { fx.persistent().write(name, content); }
    void builtin(const std::string& name, const std::string& content) { fx.builtin().write(name, content); }
    std::string persistentFile(const std::string& name) const { return fx.persistent().file(name); }
    // Gives an empty optional when the file does not exist, so EXPECT_FALSE on the result tests
    // for absence and not for empty content.
    std::optional<std::string> persistentText(const std::string& name) const {
        return FileSystem::tryReadFile(persistentFile(name));
    }

    // Persistent 1.2.3 with a, b, c; built-in `shippedVersion` with a changed, c unchanged and d new.
    void typicalPair(const std::string& shippedVersion = "1.2.4") {
        persistent("version.txt", "1.2.3\n");
        persistent("files.txt", "a|1\nb|1\nc|1\n");
        persistent("a", "old a");
        persistent("b", "only persistent");
        persistent("c", "old c");
        builtin("version.txt", shippedVersion + "\n");
        builtin("files.txt", "a|2\nc|1\nd|1\n");
        builtin("a", "new a");
        // c carries the same stamp in both lists but different bytes, so a needless copy of it
        // would show up as "new c".
        builtin("c", "new c");
        builtin("d", "new d");
    }
};

TEST_F(LocalResourceCheckTest, NewerBuiltInCopyIsCopiedOverChangedAndNewFilesOnly) {
    typicalPair();
    EXPECT_EQ(check.run(), 4u);  // a, d, version.txt, files.txt
    EXPECT_EQ(persistentText("a"), "new a");
    EXPECT_EQ(persistentText("c"), "old c");  // same stamp: current, whatever the file holds
    EXPECT_EQ(persistentText("d"), "new d");
    EXPECT_EQ(persistentText("b"), "only persistent");  // nothing is deleted
    EXPECT_EQ(persistentText("version.txt"), FileSystem::readFile(fx.builtin().file("version.txt")));
    EXPECT_EQ(persistentText("files.txt"), FileSystem::readFile(fx.builtin().file("files.txt")));
    // The expected message ends in a line feed because the version text is logged as read, before
    // any trimming.
    EXPECT_EQ(log.count("localVersionStr: 1.2.3\n"), 1u);
    EXPECT_EQ(log.count("streamVersionStr: 1.2.4\n"), 1u);
    EXPECT_EQ(log.countContaining("streamList: "), 3u);  // the empty line after the last line feed is skipped
    EXPECT_EQ(log.count("streamList: d|1"), 1u);
}

TEST_F(LocalResourceCheckTest, CheckIsReadOnlyThroughTheTwoBaseUrls) {
    typicalPair();
    check.run();
    const std::string P = "file://" + fx.persistent().path() + "/";
    const std::string S = fx.builtin().path() + "/";
    // The two version texts come first and decide whether the lists are read at all. Then a and d
    // are fetched in list order, c is passed over because its stamp matches, and the shipped
    // version and list are read once more to be written last.
    const std::vector<std::string> expected = {P + "version.txt", S + "version.txt", P + "files.txt",
                                               S + "files.txt",   S + "a",           S + "d",
                                               S + "version.txt", S + "files.txt"};
    EXPECT_EQ(reads, expected);
}

TEST_F(LocalResourceCheckTest, EqualOrOlderBuiltInVersionCopiesNothing) {
    // "0.9.99" loses on its first number however large the last one is, and " 1.2.3 " equals 1.2.3
    // once the white space is dropped.
    for (const std::string shipped : {"1.2.3", "1.2.2", "1.1.9", "0.9.99", " 1.2.3 "}) {
        SCOPED_TRACE(shipped);
        // All rounds share one fixture, so without this the second round would count two
        // "streamVersionStr: " lines.
        log.clear();
        typicalPair(shipped);
        EXPECT_EQ(check.run(), 0u);
        EXPECT_EQ(persistentText("a"), "old a");
        EXPECT_FALSE(persistentText("d"));
        EXPECT_EQ(persistentText("version.txt"), "1.2.3\n");
        EXPECT_EQ(log.countContaining("streamList: "), 0u);
        EXPECT_EQ(log.countContaining("streamVersionStr: "), 1u);
    }
}

TEST_F(LocalResourceCheckTest, VersionsCompareAsNumbers) {
    // As text, "1.10.0" would sort before "1.9.9" because '1' is less than '9'; as numbers, 10
    // beats 9 and the copy takes place.
    typicalPair("1.10.0");
    persistent("version.txt", "1.9.9");
    EXPECT_EQ(check.run(), 4u);
    EXPECT_EQ(persistentText("version.txt"), "1.10.0\n");
}

TEST_F(LocalResourceCheckTest, NoPersistentVersionFileMeansNothingHappens) {
    typicalPair();
    std::filesystem::remove(persistentFile("version.txt"));
    EXPECT_EQ(check.run(), 0u);
    // The missing version file is noticed without the reader, so not even the shipped version is
    // read.
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(persistentText("a"), "old a");
}

TEST_F(LocalResourceCheckTest, BundleMissingFromThePersistentListIsCopiedIntoANewFolder) {
    typicalPair();
    // a now has stamp 1 on both sides and must stay "old a", although the built-in folder still
    // holds "new a".
    builtin("files.txt", "a|1\ndata/ui_main|x1\n");
    builtin("data/ui_main", "bundle bytes");
    // Makes sure that the folder is absent beforehand; otherwise the copy would not show that it
    // creates one.
    ASSERT_FALSE(FileSystem::directoryExists(persistentFile("data")));
    check.run();
    EXPECT_EQ(persistentText("data/ui_main"), "bundle bytes");
    EXPECT_EQ(persistentText("a"), "old a");
}

TEST_F(LocalResourceCheckTest, AMissingPersistentListCountsAsEmpty) {
    typicalPair();
    // Without a list there is no stamp to match, so even c, which is current in the typical pair,
    // counts as changed.
    std::filesystem::remove(persistentFile("files.txt"));
    EXPECT_EQ(check.run(), 5u);  // a, c, d and the two texts
    EXPECT_EQ(persistentText("c"), "new c");
}

TEST_F(LocalResourceCheckTest, OnlyTheFirstPersistentLineOfAPathCounts) {
    typicalPair();
    // The later line holds the shipped stamp, but the search stops at the first one.
    persistent("files.txt", "short\nc|0\nc|1\na|2\n");
    check.run();
    // The first line for c says 0 against the shipped 1, so c is copied. For a the persistent 2
    // equals the shipped 2, so a is left alone, and "short" has no stamp and matches nothing.
    EXPECT_EQ(persistentText("c"), "new c");
    EXPECT_EQ(persistentText("a"), "old a");
}

TEST_F(LocalResourceCheckTest, ShortAndEmptyShippedLinesAreSkipped) {
    typicalPair();
    builtin("files.txt", "\n\nnostamp\nd|1\n\n");
    // Only d is copied from the list; the version text and the list itself make it three.
    EXPECT_EQ(check.run(), 3u);
    EXPECT_EQ(log.countContaining("streamList: "), 2u);  // "nostamp" is logged, then skipped
    EXPECT_FALSE(persistentText("nostamp"));
}

TEST_F(LocalResourceCheckTest, FailedWriteStopsTheCheckAndTheNextCheckRepeatsIt) {
    typicalPair();
    // The order of the list matters here: d fails in the middle, with a before it and e after it.
    builtin("files.txt", "a|2\nd|1\ne|1\n");
    builtin("e", "new e");
    // A folder where the file should go: the write cannot replace it (even for root).
    std::filesystem::create_directories(persistentFile("d"));
    EXPECT_THROW(check.run(), std::runtime_error);
    EXPECT_EQ(persistentText("a"), "new a");  // written before the failure: stays
    EXPECT_FALSE(persistentText("e"));        // after it: not reached
    // The version text must still be the old one. If it were written before the files, the next
    // run would see equal versions and never fetch d and e.
    EXPECT_EQ(persistentText("version.txt"), "1.2.3\n");
    EXPECT_EQ(persistentText("files.txt"), "a|1\nb|1\nc|1\n");
    // No name with ".tmp" in it may remain in the folder after the failed write.
    for (const auto& e : std::filesystem::directory_iterator(fx.persistent().path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }

    std::filesystem::remove(persistentFile("d"));
    // The persistent list still says a|1, so this run takes a again along with d and e.
    check.run();
    EXPECT_EQ(persistentText("d"), "new d");
    EXPECT_EQ(persistentText("e"), "new e");
    EXPECT_EQ(persistentText("version.txt"), "1.2.4\n");
}

TEST_F(LocalResourceCheckTest, UnreadableBuiltInFileIsAnErrorAndKeepsTheOldVersion) {
    typicalPair();
    // The shipped list still names d, so the check tries to read it and the reader throws.
    std::filesystem::remove(fx.builtin().file("d"));
    EXPECT_THROW(check.run(), std::runtime_error);
    EXPECT_EQ(persistentText("version.txt"), "1.2.3\n");
}

TEST_F(LocalResourceCheckTest, BrokenVersionTextIsAnErrorBeforeAnythingIsCopied) {
    typicalPair("1.2");
    EXPECT_THROW(check.run(), std::runtime_error);
    EXPECT_EQ(persistentText("a"), "old a");
    // Puts a valid shipped version back, so that the second throw can only come from the
    // persistent text.
    typicalPair();
    persistent("version.txt", "one.two.three");
    EXPECT_THROW(check.run(), std::runtime_error);
    EXPECT_EQ(persistentText("a"), "old a");
}

TEST_F(LocalResourceCheckTest, ListPathsThatLeaveTheFolderAreNotCopied) {
    typicalPair();
    // "data/../../x" begins inside the folder and still climbs out of it. None of the three names
    // has a built-in file behind it, so an attempt to read one would throw; the result of 3 (d and
    // the two texts) shows that they are skipped before any read.
    builtin("files.txt", "../escape|1\n/abs|1\ndata/../../x|1\nd|1\n");
    EXPECT_EQ(check.run(), 3u);
    EXPECT_FALSE(FileSystem::fileExists(fx.persistent().path() + "/../escape"));
    EXPECT_EQ(log.countContaining("outside the resource folder"), 3u);
}

TEST(LocalResourceCheckPaths, SafeRelativePaths) {
    // Two dots count only when they make up a whole part of the path; inside a longer name they
    // are ordinary characters.
    for (const char* ok : {"a", "data/ui_main", "a..b", "..a/b", "a/b.."}) {
        EXPECT_TRUE(LocalResourceCheck::isSafeRelativePath(ok)) << ok;
    }
    // "a/../b" would end up inside the folder but is refused all the same: the rule looks at the
    // parts and does not resolve them. The empty path is refused too.
    for (const char* bad : {"", "/a", "..", "../a", "a/..", "a/../b"}) {
        EXPECT_FALSE(LocalResourceCheck::isSafeRelativePath(bad)) << bad;
    }
}

} // namespace

} // namespace resources
