/*
 * Checks that a BundleBuilder kept alive after a full build can bring its output up to date and
 * write only what the changed sources call for. The fixture copies the sample tree into a
 * temporary directory, builds it once and keeps the output's bytes in `before`. The tests then
 * edit the sources, call update() and judge it twice: by the names it returns and by differing(),
 * which compares the disk with `before`. The two lists are not equal after a change, since
 * files.txt changes on disk without being among the returned names.
 */
#include "BundleBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "BuildError.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/TextFile.h"
#include "platform/engine/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using bundletool::BundleBuilder;

namespace {

using Names = std::vector<std::string>;

// A builder kept after its build, as a hot reload keeps it, over a copy of the sample tree that
// the test edits.
class BundleUpdateTest : public ::testing::Test {
protected:
    BundleUpdateTest() {
        fs::copy(std::string(GC_SOURCE_DIR) + "/tests/fixtures/content-tree", source(), fs::copy_options::recursive);
        // The order matters: the copy fills the tree that run() packs, and the snapshot walks the
        // output directory that run() fills.
        builder.run();
        before = snapshot();
    }
    std::string source() const { return dir.file("src"); }
    std::string output() const { return dir.file("out"); }
    void write(const std::string& relative, const std::string& text) const {
        // A test may save into a folder the sample tree lacks, so the parents are made first.
        fs::create_directories(fs::path(source() + "/" + relative).parent_path());
        engine::FileSystem::writeFileAtomic(source() + "/" + relative, text);
    }
    // Every output file's bytes, by its path under the output.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(output())) {
            // Directories are skipped. The keys use forward slashes on every platform, so they
            // match names such as "data/common" in the expectations.
            if (e.is_regular_file())
                files[fs::relative(e.path(), output()).generic_string()] =
                    engine::FileSystem::readFile(e.path().string());
        }
        return files;
    }
    // The output files whose bytes differ from `before` (gone or new ones included).
    Names differing() const {
        const auto now = snapshot();
        Names names;
        // Two passes are needed: this one finds changed and new files, the next one files that are
        // gone and so never turn up in `now`.
        for (const auto& [path, bytes] : now) {
            const auto it = before.find(path);
            if (it == before.end() || it->second != bytes) names.push_back(path);
        }
        for (const auto& [path, bytes] : before) {
            if (!now.contains(path)) names.push_back(path);
        }
        // The second pass appends its names after the others, and vectors compare in order, so
        // without the sort a removed file could make equal sets look different.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string assetText(const std::string& bundle, const std::string& asset) const {
        auto opened = bundle::AssetBundle::loadFromFile(output() + "/" + bundle);
        auto text = opened ? opened->loadAsset<bundle::TextFile>(asset) : nullptr;
        return text ? std::string(text->text()) : "<none>";
    }

    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // Must stay below `dir`, whose file() its initialiser calls: members are initialised in the
    // order of declaration. The builder is made before the constructor body copies the tree.
    BundleBuilder builder{dir.file("src"), dir.file("out"), "1.2.3"};
    std::map<std::string, std::string> before;
};

TEST_F(BundleUpdateTest, AnUnchangedTreeWritesNothing) {
    EXPECT_TRUE(builder.update().empty());
    // The empty list above would not reveal a rewritten files.txt with other bytes; the comparison
    // on disk does.
    EXPECT_TRUE(differing().empty());
}

// What changed is written, and the file list that names its digest; nothing else.
TEST_F(BundleUpdateTest, ASavedScriptOrAssetRebuildsItsBundleOnly) {
    const struct {
        const char* file;
        const char* text;
        Names rebuilt;
    } cases[] = {
        {"lua/ui/ShopView.lua", "ShopView = {} -- saved again", {"Android/lua/lua_ui.bundle"}},
        {"common/strings.txt", "hello=Hello again", {"data/common"}},
        // A kind of asset the engine does not know yet is content all the same.
        {"common/walk.seq", "frames 1 2 3", {"data/common"}},
        {"lua/net/proto/Extra.lua", "return 1", {"Android/lua/lua_net_proto.bundle"}},
        {"lua/Fresh/Thing.lua", "return 2", {"Android/Android", "Android/lua/lua_fresh.bundle"}},
    };
    for (const auto& c : cases) {
        // Taken anew each round because the edits add up: against the first snapshot, the second
        // case would also show lua_ui.bundle.
        before = snapshot();
        write(c.file, c.text);
        const Names written = builder.update();
        Names expected = c.rebuilt;
        // For common/strings.txt, update() returns data/common alone, while data/common and
        // files.txt differ on disk.
        expected.push_back("files.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, c.rebuilt) << c.file;
        EXPECT_EQ(differing(), expected) << c.file;
    }
    // Read after the last round, so the first edit has also outlived the four later updates.
    EXPECT_EQ(assetText("Android/lua/lua_ui.bundle", "ShopView.lua.bytes"), "ShopView = {} -- saved again");
    EXPECT_EQ(assetText("data/common", "walk.seq"), "frames 1 2 3");
}

TEST_F(BundleUpdateTest, ContentThatDoesNotBuildWritesNothingAndTheNextGoodSaveDoes) {
    write("lua/ui/ShopView.lua", "function ShopView.open(\n  oops");
    try {
        // Reached past this call only if update() did not throw. The text breaks off on its second
        // line, which is why the message must hold ":2:".
        builder.update();
        ADD_FAILURE() << "a script that does not compile must stop the build";
    } catch (const bundletool::BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("lua/ui/ShopView.lua:2:"), std::string::npos) << e.what();
    }
    // `before` is still the constructor's snapshot here, so a failed update must leave the whole
    // output as the first build made it, files.txt included.
    EXPECT_TRUE(differing().empty());
    write("lua/ui/ShopView.lua", "ShopView = {}");
    // The builder stays usable after the exception, and the repaired script costs just its own
    // bundle.
    EXPECT_EQ(builder.update(), (Names{"Android/lua/lua_ui.bundle"}));
}

TEST_F(BundleUpdateTest, ABundleFolderRemovedTakesItsFileWithItAndTheManifestFollows) {
    fs::remove_all(source() + "/sound_click");
    const Names written = builder.update();
    // The returned names include the removed bundle as well as the rewritten manifest, so a listed
    // name need not exist on disk.
    EXPECT_EQ(written, (Names{"data/data", "data/sound_click"}));
    EXPECT_FALSE(fs::exists(output() + "/data/sound_click"));
    EXPECT_EQ(engine::FileSystem::readFile(output() + "/files.txt").find("sound_click"), std::string::npos);
    // Made again, it is packed anew.
    fs::copy(std::string(GC_SOURCE_DIR) + "/tests/fixtures/content-tree/sound_click", source() + "/sound_click",
             fs::copy_options::recursive);
    EXPECT_EQ(builder.update(), (Names{"data/data", "data/sound_click"}));
    // Compared with the first build: packing the same content again gives the same bytes, for the
    // manifest and files.txt too.
    EXPECT_TRUE(differing().empty());
}

} // namespace
