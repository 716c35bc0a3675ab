/*
 * Checks how a bundle is opened from memory or a file, how its assets are found, loaded and
 * unloaded, and how an engine's registry lists it. BundleWriter makes the archives in memory, and
 * `sampleBundle` gives a fixed one of four assets. Failures are expected as a null result with a
 * reason in the `error` argument, not as exceptions. The tests on bad input cut archives short or
 * alter their bytes and check that sound ones, and the undamaged assets, still load.
 */
#include "platform/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TextFile.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace bundle;

namespace {

// The order is part of the checks: `Main.lua.bytes` comes first, which the test of a damaged entry
// relies on. The names cover two extensions, one and none, and the readme begins with the three
// bytes of a UTF-8 byte-order mark.
std::string sampleBundle(const std::string& name = "ui_main") {
    BundleWriter writer(name);
    writer.add("Main.lua.bytes", "print('main')");
    writer.add("icon_gold.png", testmedia::png(4, 2));
    writer.add("config", "{\"a\":1}");
    writer.add("readme.txt", "\xEF\xBB\xBFhello");
    return writer.toBytes();
}

class AssetBundleTest : public ::testing::Test {
protected:
    testsupport::LogCapture log;
};

TEST_F(AssetBundleTest, ListsAssetsInTheBundlesOwnOrder) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    ASSERT_NE(bundle, nullptr);
    // Bytes from memory have no file name, so the name comes out of the archive itself.
    EXPECT_EQ(bundle->name(), "ui_main");
    EXPECT_EQ(bundle->assetNames(),
              (std::vector<std::string>{"Main.lua.bytes", "icon_gold.png", "config", "readme.txt"}));
}

TEST_F(AssetBundleTest, NamesMatchWithOrWithoutTheirFinalExtension) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    ASSERT_NE(bundle, nullptr);
    // Only the last extension may be left out, so `Main.lua` is found and `Main` is not. A wrong
    // extension is not swapped for the right one, the case must match, and an empty name finds
    // nothing.
    const struct {
        const char* asked;
        const char* found;  // nullptr: no match
    } cases[] = {
        {"Main.lua.bytes", "Main.lua.bytes"}, {"Main.lua", "Main.lua.bytes"}, {"Main", nullptr},
        {"icon_gold.png", "icon_gold.png"},   {"icon_gold", "icon_gold.png"}, {"config", "config"},
        {"main.lua", nullptr},                {"", nullptr},                  {"icon_gold.jpg", nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        auto asset = bundle->loadAsset(c.asked, &error);
        if (c.found) {
            ASSERT_NE(asset, nullptr) << c.asked << ": " << error;
            EXPECT_EQ(asset->name(), c.found) << c.asked;
        } else {
            EXPECT_EQ(asset, nullptr) << c.asked;
            EXPECT_NE(error.find("has no asset"), std::string::npos) << error;
        }
    }
}

TEST_F(AssetBundleTest, LoadingTwiceGivesTheSameObject) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    auto first = bundle->loadAsset<TextFile>("Main.lua");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "print('main')");
    // Compares pointers: both spellings of the name must lead to one object.
    EXPECT_EQ(first, bundle->loadAsset<TextFile>("Main.lua.bytes"));
    EXPECT_EQ(bundle->loadAsset<TextFile>("readme")->text(), "hello") << "text leaves the byte-order mark out";
    // Three bytes of mark and five of text; `bytes` keeps what `text` drops.
    EXPECT_EQ(bundle->loadAsset<TextFile>("readme")->bytes().size(), 8u);
}

TEST_F(AssetBundleTest, LoadAllGivesEveryAssetInOrder) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    const auto all = bundle->loadAssets();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->name(), "icon_gold.png");
    EXPECT_EQ(all[1]->kind(), AssetKind::Sprite);
    EXPECT_EQ(all[0], bundle->loadAsset("Main.lua.bytes"));
}

TEST_F(AssetBundleTest, UnloadKeepingAssetsLeavesTakenAssetsValid) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    auto text = bundle->loadAsset<TextFile>("Main.lua");
    bundle->unload(false);
    EXPECT_FALSE(bundle->isLoaded());
    // An asset once taken lives on; only the bundle is closed, with no names left and no more
    // loading.
    EXPECT_TRUE(text->alive());
    EXPECT_EQ(text->text(), "print('main')");
    EXPECT_TRUE(bundle->assetNames().empty());
    std::string error;
    EXPECT_EQ(bundle->loadAsset("config", &error), nullptr);
    EXPECT_NE(error.find("unloaded"), std::string::npos);
    bundle->unload(true);  // a second unload does nothing
    // Had the second call run, its `true` would have destroyed the asset.
    EXPECT_TRUE(text->alive());
}

TEST_F(AssetBundleTest, UnloadWithAssetsDestroysTakenAssets) {
    auto bundle = AssetBundle::loadFromMemory(sampleBundle());
    auto text = bundle->loadAsset("Main.lua");
    // Two handles to one object: the shared pointer keeps the memory, so `alive` can still be
    // asked, while the Ref compares equal to null once the object is destroyed.
    engine::Ref<engine::Object> handle(text.get());
    bundle->unload(true);
    EXPECT_FALSE(text->alive());
    EXPECT_TRUE(handle == nullptr);
    engine::Ref<engine::Object> bundleHandle(bundle.get());
    EXPECT_TRUE(bundleHandle == nullptr) << "an unloaded bundle reads as destroyed";
}

TEST_F(AssetBundleTest, RegistryListsLoadedBundlesUntilTheyUnload) {
    testsupport::EngineFixture fx{[](engine::Engine& e) { BundleRegistry::install(e); }};
    const auto registry = BundleRegistry::of(fx.engine());
    auto a = registry->add(AssetBundle::loadFromMemory(sampleBundle("reg_a")));
    {
        // `b` is the only handle kept, so the block's end releases the bundle; the registry does
        // not keep it alive.
        auto b = registry->add(AssetBundle::loadFromMemory(sampleBundle("reg_b")));
        EXPECT_EQ(registry->find("reg_b"), b);
        EXPECT_EQ(registry->loadedNames(), (std::vector<std::string>{"reg_a", "reg_b"}));
    }
    EXPECT_EQ(registry->find("reg_b"), nullptr) << "a released bundle leaves the registry";
    EXPECT_EQ(registry->find("reg_a"), a);
    a->unload(false);
    EXPECT_EQ(registry->find("reg_a"), nullptr);
}

TEST_F(AssetBundleTest, EachEngineListsOnlyTheBundlesAddedToIt) {
    auto unlisted = AssetBundle::loadFromMemory(sampleBundle("no_engine"));
    ASSERT_NE(unlisted, nullptr) << "a bundle opens without an engine";
    testsupport::EngineFixture fx{[](engine::Engine& e) { BundleRegistry::install(e); }};
    testsupport::EngineFixture other{[](engine::Engine& e) { BundleRegistry::install(e); }};
    auto first = BundleRegistry::of(fx.engine())->add(AssetBundle::loadFromMemory(sampleBundle("first")));
    EXPECT_EQ(BundleRegistry::of(fx.engine())->loadedNames(), std::vector<std::string>{"first"});
    EXPECT_TRUE(BundleRegistry::of(other.engine())->loadedNames().empty()) << "engines side by side keep apart";
    // Replaces the engine, so `fx.engine()` is asked again below, and `first` outlives the engine
    // it was added to.
    fx.restartEngine();
    EXPECT_TRUE(BundleRegistry::of(fx.engine())->loadedNames().empty()) << "a new engine starts with none";
    first->unload(true);  // after its engine went: nothing to leave
    unlisted->unload(true);
    EXPECT_FALSE(first->isLoaded());
}

TEST_F(AssetBundleTest, BundleWithoutAssetsOpens) {
    auto bundle = AssetBundle::loadFromMemory(BundleWriter("empty").toBytes());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "empty");
    EXPECT_TRUE(bundle->assetNames().empty());
}

TEST_F(AssetBundleTest, FileBundleTakesItsNameFromTheArchiveOrTheFileName) {
    testsupport::TempDir dir;
    dir.write("data/ui_main", sampleBundle("ui_main"));
    // The 22 bytes of a zip's end record, with zero entries and a zero comment length: the
    // smallest archive there is. It carries no name, so the file name has to serve.
    dir.write("data/nameless", std::string("PK\x05\x06", 4) + std::string(18, '\0'));  // a zip without a comment
    auto bundle = AssetBundle::loadFromFile(dir.file("data/ui_main"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "ui_main");
    auto nameless = AssetBundle::loadFromFile(dir.file("data/nameless"));
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->name(), "nameless");
}

// ---- bad input ----

TEST_F(AssetBundleTest, BadArchivesFailWithAReasonAndTheStoreStaysUsable) {
    const std::string good = sampleBundle("bad_input_check");
    // Each must give null and a reason. The last is as long as the nameless archive above and has
    // the same signature, but its counts and offsets are all ones.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a zip archive at all"},
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"truncated by one byte", good.substr(0, good.size() - 1)},
        {"local header only", good.substr(0, 40)},
        {"zip magic then garbage", std::string("PK\x05\x06", 4) + std::string(18, '\xff')},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AssetBundle::loadFromMemory(c.bytes, &error), nullptr) << c.label;
        EXPECT_NE(error.find("cannot be opened"), std::string::npos) << c.label << ": " << error;
    }
    // The untouched archive opens after all the failures, so none of them spoiled later loads.
    EXPECT_NE(AssetBundle::loadFromMemory(good), nullptr);
}

TEST_F(AssetBundleTest, DamagedEntryFailsOnlyThatAsset) {
    std::string bytes = sampleBundle();
    // Flip bytes inside the first entry's compressed data, which follows its 30-byte local header,
    // its name and its extra field.
    const auto u16 = [&](std::size_t i) {
        // Zip numbers are little-endian. The casts to unsigned char keep a byte of 0x80 or more
        // from being sign-extended.
        return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    };
    // Offsets 26 and 28 hold the lengths of the name and the extra field. With the 14 characters
    // of `Main.lua.bytes` and no extra field this is 30 + 14 + 0 + 2 = 46, the third byte of the
    // data.
    const std::size_t at = 30 + static_cast<std::size_t>(u16(26)) + static_cast<std::size_t>(u16(28)) + 2;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    bytes[at + 1] = static_cast<char>(bytes[at + 1] ^ 0x5a);
    auto bundle = AssetBundle::loadFromMemory(bytes);
    // The archive still opens, since its directory at the end is whole; the damage shows only when
    // the asset is read.
    ASSERT_NE(bundle, nullptr);
    std::string error;
    EXPECT_EQ(bundle->loadAsset("Main.lua", &error), nullptr);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_NE(bundle->loadAsset("config"), nullptr);
}

TEST_F(AssetBundleTest, MissingFileFailsWithItsPath) {
    std::string error;
    EXPECT_EQ(AssetBundle::loadFromFile("/nonexistent/dir/ui_main", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/dir/ui_main"), std::string::npos) << error;
    EXPECT_TRUE(log.contains("/nonexistent/dir/ui_main"));
}

TEST_F(AssetBundleTest, PngThatDoesNotDecodeIsAFailedLoad) {
    BundleWriter writer("pictures");
    // 40 bytes keep the 8-byte signature and the 25-byte header chunk but not the picture data, so
    // it looks like a PNG and still cannot be decoded.
    writer.add("broken.png", testmedia::png(3, 3).substr(0, 40));
    writer.add("fine.png", testmedia::png(3, 5));
    auto bundle = AssetBundle::loadFromMemory(writer.toBytes());
    std::string error;
    EXPECT_EQ(bundle->loadAsset("broken", &error), nullptr);
    EXPECT_NE(error.find("sprite broken.png does not decode"), std::string::npos) << error;
    auto fine = bundle->loadAsset<Sprite>("fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->height(), 5);
    error.clear();
    // One bad asset does not spoil the rest: the good one is returned and `error` is filled all
    // the same. It was cleared above so that the text found is this call's.
    EXPECT_EQ(bundle->loadAssets(&error).size(), 1u);
    EXPECT_FALSE(error.empty());
}

} // namespace
