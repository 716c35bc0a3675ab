/*
 * Checks that a batch completes once, when the last of its loads has finished, and how it counts
 * its loads meanwhile. Creating a batch adds one to the count of each load, which holds off its
 * unload; completion takes it off again unless the batch itself is held. The sprite tests follow a
 * lookup from an atlas name through the manifest's dependencies to a single callback.
 */
#include "resources/BatchAsset.h"

#include <gtest/gtest.h>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Engine.h"
#include "resources/AssetManager.h"
#include "resources/ResourceTestBed.h"

namespace resources {

namespace {

using testsupport::ResourceTestBed;

class BatchAssetTest : public ::testing::Test {
protected:
    ResourceTestBed bed;
    AssetManager* m = nullptr;
    int completions = 0;
    std::shared_ptr<BatchAsset> completed;

    void SetUp() override {
        bed.bundles(4);
        m = &bed.manager();
    }
    BatchComplete counting() {
        return BatchComplete([this](std::shared_ptr<BatchAsset> b) {
            ++completions;
            completed = b;
        });
    }
    std::shared_ptr<BatchAsset> batch(const std::vector<std::string>& paths) {
        return m->LoadBatchAsset(paths, AssetPathType::Type_RunAssets, counting());
    }
    std::vector<int> counts(const BatchAsset& b) const {
        std::vector<int> out;
        for (const auto& a : b.mAssetList) out.push_back(a->RefCount());
        return out;
    }
};

TEST_F(BatchAssetTest, LoadingBatchHoldsEachLoadUntilItsLastFinishes) {
    const auto b = batch({"b0", "b1", "b2"});
    EXPECT_FALSE(b->isDone());
    EXPECT_EQ(counts(*b), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(completions, 0);
    bed.settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed, b);
    EXPECT_TRUE(b->isDone());
    EXPECT_FALSE(b->isError());
    EXPECT_EQ(counts(*b), (std::vector<int>{0, 0, 0}));
    // Three seconds exceed the two after which uncounted loads unload. isDone reflects the loads'
    // present state, so it turns false again, while the completion is not repeated.
    bed.fx().advance(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(b->isDone());  // its loads have unloaded since
}

TEST_F(BatchAssetTest, BatchOfFinishedLoadsCompletesBeforeCreateBatchReturns) {
    batch({"b0", "b1"});
    bed.settle();
    // Drops the first batch's completion from the tally, so the 1 below can only come from the
    // second batch, with no frame run in between.
    completions = 0;
    const auto b = batch({"b0", "b1"});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed, b);
    EXPECT_EQ(counts(*b), (std::vector<int>{0, 0}));
}

TEST_F(BatchAssetTest, EmptyBatchCompletesAtOnce) {
    const auto b = batch({"", ""});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(b->assetCount(), 0);
    EXPECT_TRUE(b->isDone());
    EXPECT_TRUE(m->startTask(b->Wating()).isDone());
}

TEST_F(BatchAssetTest, NoCountDropsBeforeTheLastLoadFinishes) {
    const auto early = batch({"b0", "b1"});
    bed.settle();
    // b0 and b1 are finished already, yet their counts stay at 1 until b2 is done too, so neither
    // can unload while the batch still waits.
    const auto b = batch({"b0", "b1", "b2"});
    EXPECT_EQ(counts(*b), (std::vector<int>{1, 1, 1}));
    const engine::TaskRef wait = m->startTask(b->Wating());
    EXPECT_FALSE(wait.isDone());
    bed.settle();
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(counts(*b), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(completions, 2);
}

TEST_F(BatchAssetTest, PathListedTwiceIsOneEntryCountedTwice) {
    const auto b = batch({"b0", "b1", "b0"});
    EXPECT_EQ(b->assetCount(), 2);
    // Each mention adds one, so b0 stands at 2; completion takes one off per entry, turning 2, 1
    // into 1, 0.
    EXPECT_EQ(counts(*b), (std::vector<int>{2, 1}));
    bed.settle();
    EXPECT_EQ(completions, 1);  // the last load to finish carries one check
    EXPECT_EQ(counts(*b), (std::vector<int>{1, 0}));
}

TEST_F(BatchAssetTest, FailedLoadsFinishTheBatchWithAnError) {
    const auto b = batch({"b0", "missing"});
    bed.settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(b->isError());
    EXPECT_EQ(b->GetAsset(1)->AssetBundle(), nullptr);
}

TEST_F(BatchAssetTest, GetAssetBoundsAndLoadAll) {
    const auto b = batch({"b0", "b1"});
    EXPECT_EQ(b->GetAsset(-1), nullptr);
    EXPECT_EQ(b->GetAsset(b->assetCount()), nullptr);
    EXPECT_EQ(b->GetAsset(1)->assetUrl(), "b1");
    b->LoadAll();  // nothing is done yet: nothing loads
    EXPECT_FALSE(b->GetAsset(0)->loaded());
    bed.settle();
    b->LoadAll();
    EXPECT_TRUE(b->GetAsset(0)->loaded());
    EXPECT_TRUE(b->GetAsset(1)->loaded());
}

TEST_F(BatchAssetTest, HoldingTheBatchKeepsItsCountsUntilLetGo) {
    auto b = m->LoadBatchAsset({"b0", "b1"}, AssetPathType::Type_RunAssets);
    // A held batch does not release its loads on completion. The counts go from 1 to 0 when the
    // hold drops to 0, stay there on a repeated 0, and reach -1 on Reset, which takes one off
    // again.
    b->setRefCount(1);
    bed.settle();
    EXPECT_EQ(counts(*b), (std::vector<int>{1, 1}));
    b->setRefCount(0);
    EXPECT_EQ(counts(*b), (std::vector<int>{0, 0}));
    b->setRefCount(0);  // the same value: nothing happens
    EXPECT_EQ(counts(*b), (std::vector<int>{0, 0}));
    b->Reset();
    EXPECT_EQ(counts(*b), (std::vector<int>{-1, -1}));
}

TEST_F(BatchAssetTest, BatchNobodyHoldsStillCompletes) {
    // The returned pointer is dropped at once, so the batch has to be kept alive from elsewhere
    // until its loads finish.
    m->LoadBatchAsset({"b0", "b1"}, AssetPathType::Type_RunAssets, counting());
    bed.settle();
    EXPECT_EQ(completions, 1);
}

// ---- sprites ----

class SpriteLoadTest : public ::testing::Test {
protected:
    ResourceTestBed bed;
    AssetManager* m = nullptr;

    void SetUp() override {
        bed.manifest({{"atlas_main", {"common"}, {}}, {"common", {}, {}}});
        // Both assets are called icon_gold apart from the extension; the lookup must return the
        // image, which its 24 by 16 size identifies.
        bed.bundle("atlas_main", {{"icon_gold.png", ResourceTestBed::png(24, 16)}, {"icon_gold.txt", "second"}});
        bed.bundle("common");
        m = &bed.manager();
    }
};

TEST_F(SpriteLoadTest, AtlasLoadsWithItsDependenciesAndHandsOverTheSprite) {
    int calls = 0;
    std::shared_ptr<bundle::Asset> got;
    // The mixed-case name still has to match atlas_main in the manifest: two loads start, the
    // atlas and common.
    m->LoadAssetSpriteAsync("Atlas_Main", "icon_gold", [&](std::shared_ptr<bundle::Asset> a) {
        ++calls;
        got = std::move(a);
    });
    EXPECT_EQ(m->mAssetsLoading.size(), 2u);
    ASSERT_TRUE(bed.fx().runUntil([&] { return calls > 0; }, 10));
    bed.fx().advance(3);
    EXPECT_EQ(calls, 1);
    const auto sprite = std::dynamic_pointer_cast<bundle::Sprite>(got);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 24);
    EXPECT_EQ(sprite->height(), 16);
    EXPECT_TRUE(sprite->alive());  // it outlives the atlas bundle's unload
    EXPECT_TRUE(m->mAssetsLoaded.empty());
}

TEST_F(SpriteLoadTest, UnknownSpriteGivesNothingAndAMissingAtlasNoCall) {
    bed.manifest({{"atlas_main", {"common"}, {}}, {"common", {}, {}}});
    int calls = 0;
    bool gotNothing = false;
    // The two failures look different to the caller: an atlas that loads but lacks the sprite
    // calls back with null, a missing atlas does not call back.
    m->LoadAssetSpriteAsync("atlas_main", "no_such", [&](std::shared_ptr<bundle::Asset> a) {
        ++calls;
        gotNothing = a == nullptr;
    });
    int missingCalls = 0;
    m->LoadAssetSpriteAsync("atlas_gone", "icon", [&](std::shared_ptr<bundle::Asset>) { ++missingCalls; });
    bed.fx().advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNothing);
    EXPECT_EQ(missingCalls, 0);
    EXPECT_EQ(m->LoadAssetSpriteSync("atlas_main/icon_gold"), nullptr);
}

// Stands outside the fixture, whose SetUp writes a manifest. The error reaches the caller
// directly, before the callback is needed, so a null one can be passed.
TEST(SpriteLoadWithoutManifest, IsAnErrorToTheCaller) {
    ResourceTestBed bed;
    AssetManager& m = bed.manager();
    EXPECT_THROW(m.LoadAssetSpriteAsync("atlas", "icon", nullptr), std::runtime_error);
}

} // namespace

} // namespace resources
