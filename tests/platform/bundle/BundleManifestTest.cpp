/*
 * Parses manifest JSON and asks the result for bundle names and for direct and full dependency
 * lists. Full lists are either stored in the manifest or worked out by following the direct ones.
 * The tests also cover cycles, malformed text, a round trip through toJson, and loading the
 * manifest as an asset that must outlive its bundle.
 */
#include "platform/bundle/BundleManifest.h"

#include <gtest/gtest.h>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"

using namespace bundle;

namespace {

using Names = std::vector<std::string>;

// Bundles stand before the ones they depend on, and font and base leave out the dependencies key,
// which means none.
const char* const sampleManifest = R"({"bundles": [
  {"name": "ui_main", "dependencies": ["common", "font"]},
  {"name": "shoppanel", "dependencies": ["ui_main", "atlas_main"]},
  {"name": "common", "dependencies": ["base"]},
  {"name": "font"},
  {"name": "atlas_main", "dependencies": ["base"]},
  {"name": "base"}
]})";

TEST(BundleManifestTest, ListsBundlesAndDependenciesInManifestOrder) {
    auto m = BundleManifest::parse("data", sampleManifest);
    EXPECT_EQ(m->bundleNames(), (Names{"ui_main", "shoppanel", "common", "font", "atlas_main", "base"}));
    // Full lists follow the manifest's order, not the order of discovery: shoppanel reaches font
    // through ui_main, yet font stands before its direct dependency atlas_main. An unknown name
    // gives empty lists, not an error.
    const struct {
        const char* name;
        Names direct;
        Names all;
    } cases[] = {
        {"ui_main", {"common", "font"}, {"common", "font", "base"}},
        {"shoppanel", {"ui_main", "atlas_main"}, {"ui_main", "common", "font", "atlas_main", "base"}},
        {"base", {}, {}},
        {"unknown", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m->getDirectDependencies(c.name), c.direct) << c.name;
        EXPECT_EQ(m->getAllDependencies(c.name), c.all) << c.name;
    }
}

TEST(BundleManifestTest, StoredFullListsAreTakenAsTheyStand) {
    auto m = BundleManifest::parse(
        "data",
        R"({"bundles": [{"name": "a", "dependencies": ["b"], "allDependencies": ["b", "c"]}, {"name": "b"},
          {"name": "c"}]})");
    // Following the direct dependencies would give only b, since b has none, so c can only come
    // from the stored list.
    EXPECT_EQ(m->getAllDependencies("a"), (Names{"b", "c"}));
}

TEST(BundleManifestTest, ACycleEndsTheWalk) {
    auto m = BundleManifest::parse(
        "data",
        R"({"bundles": [{"name": "a", "dependencies": ["b"]}, {"name": "b", "dependencies": ["a", "c"]},
          {"name": "c"}]})");
    // The bundle asked for is left out of its own list even though the cycle leads back to it.
    EXPECT_EQ(m->getAllDependencies("a"), (Names{"b", "c"}));
    EXPECT_EQ(m->getAllDependencies("b"), (Names{"a", "c"}));
}

TEST(BundleManifestTest, WritesWhatItReads) {
    std::vector<BundleManifest::Entry> entries{{"a", {"b"}, {"b"}}, {"b", {}, {}}};
    auto m = BundleManifest::parse("data", BundleManifest::toJson(entries));
    EXPECT_EQ(m->bundleNames(), (Names{"a", "b"}));
    EXPECT_EQ(m->getDirectDependencies("a"), (Names{"b"}));
}

TEST(BundleManifestTest, MalformedManifestsAreRefused) {
    // The last row is well formed but lists a name twice, which parse refuses.
    const char* cases[] = {
        "",
        "{",
        "[]",
        R"({"bundles": 3})",
        R"({"bundles": [{"dependencies": []}]})",
        R"({"bundles": [{"name": "a", "dependencies": "b"}]})",
        R"({"bundles": [{"name": "a", "dependencies": [1]}]})",
        R"({"bundles": [{"name": "a"}, {"name": "a"}]})",
    };
    for (const char* text : cases) EXPECT_THROW(BundleManifest::parse("data", text), std::runtime_error) << text;
}

TEST(BundleManifestTest, LoadsAsTheManifestAssetOfABundle) {
    BundleWriter writer("data");
    writer.add("BundleManifest", sampleManifest);
    auto bundle = AssetBundle::loadFromMemory(writer.toBytes());
    auto m = bundle->loadAsset<BundleManifest>("BundleManifest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getAllDependencies("ui_main").size(), 3u);
    // Passing false keeps loaded assets alive, and m holds its own share of the manifest.
    bundle->unload(false);
    EXPECT_EQ(m->bundleNames().size(), 6u) << "the manifest stays usable after its bundle unloads";
}

} // namespace
