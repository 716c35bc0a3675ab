/*
 * Checks how AssetPath turns an engine's roots into base paths, how it chooses between the
 * persistent and the built-in copy of a file, and that it reads the roots once per instance.
 * Expected values are built from P, a real folder the tests write into, and "B", which serves as
 * mere text.
 */
#include "resources/AssetPath.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/EngineInstances.h"
#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace resources {

namespace {

// An engine whose roots are P (a real temporary folder) and the built-in root "B".
class AssetPathTest : public ::testing::Test {
protected:
    // Declaration order matters: the engine takes this folder's path and `paths` takes the engine,
    // and members are initialized from top to bottom.
    testsupport::TempDir persistent;
    std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>(
        engine::EngineConfig{persistent.path(), "B", ""});
    AssetPath paths{*eng};
    std::string P() const { return persistent.path(); }
};

TEST_F(AssetPathTest, PropertiesFormTheirBases) {
    EXPECT_EQ(paths.streamingAssetsPath(), "B/");
    EXPECT_EQ(paths.streamingAssetsBundlePath(), "B/data/");
    EXPECT_EQ(paths.localPath(), "file://" + P() + "/");
    EXPECT_EQ(paths.localBundlePath(), "file://" + P() + "/data/");
    EXPECT_EQ(paths.localNoWWWPath(), P() + "/");
    EXPECT_EQ(paths.serverPath(), "");
}

TEST_F(AssetPathTest, BasePathByKind) {
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {0, "B/"}, {1, "B/data/"}, {2, "file://" + P() + "/"}, {3, "file://" + P() + "/data/"},
        {4, ""},   {5, ""},        {6, P() + "/"},             {7, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(paths.GetBasePath(c.kind), c.expected) << "kind " << c.kind;
}

TEST_F(AssetPathTest, PersistentCopyWinsWhenItExists) {
    EXPECT_EQ(paths.getVersionAndFileListPath("version.txt"), "B/version.txt");
    persistent.write("version.txt", "1.0.0");
    EXPECT_EQ(paths.getVersionAndFileListPath("version.txt"), "file://" + P() + "/version.txt");
}

TEST_F(AssetPathTest, ExistenceChecksLookInTheirFolders) {
    // LocalFileExist looks under data/ and LocalFileExistEx in the root itself, so this file
    // satisfies just the first.
    persistent.write("data/ui_main", "x");
    EXPECT_TRUE(paths.LocalFileExist("ui_main"));
    EXPECT_FALSE(paths.LocalFileExistEx("ui_main"));
    persistent.write("ui_main", "x");
    EXPECT_TRUE(paths.LocalFileExistEx("ui_main"));
    EXPECT_FALSE(paths.LocalFileExist("absent"));
}

TEST_F(AssetPathTest, RootsAreReadOncePerInstance) {
    // This read fills the cache; the later call on `paths` comes after its engine is gone and can
    // only be answered from the stored text.
    const std::string first = paths.localPath();
    // A second engine with another persistent root: the cached text stays, a new instance sees the new root.
    eng.reset();
    testsupport::TempDir other;
    engine::Engine second(engine::EngineConfig{other.path(), "C", ""});
    EXPECT_EQ(paths.localPath(), first);
    AssetPath fresh{second};
    EXPECT_EQ(fresh.localPath(), "file://" + other.path() + "/");
    EXPECT_EQ(fresh.streamingAssetsPath(), "C/");
}

TEST_F(AssetPathTest, SingletonSharedInstanceIsSeparateFromNewOnes) {
    core::EngineInstances::install(*eng);
    AssetPath& shared = AssetPath::GetInstance(*eng);
    EXPECT_EQ(&shared, &AssetPath::GetInstance(*eng));
    EXPECT_NE(&shared, &paths);
    AssetPath::DestroyInstance(*eng);
    EXPECT_NE(&AssetPath::GetInstance(*eng), &paths);
}

} // namespace

} // namespace resources
