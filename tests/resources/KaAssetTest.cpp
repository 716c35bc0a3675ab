/*
 * Follows one finished load through its timed unload, measured in game time from the moment its
 * handler ran. One second after completion an uncounted load is marked for deletion, and a second
 * later it is unloaded and leaves the manager's list; a count of 1 at either point ends the
 * schedule for good. Each test calls start() first, since until() measures from the doneAt it
 * sets.
 */
#include "resources/KaAsset.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "resources/AssetManager.h"
#include "resources/ResourceTestBed.h"

namespace resources {

namespace {

using testsupport::ResourceTestBed;

// One load of bundle "b0", with the game time at which its handlers ran.
class KaAssetTest : public ::testing::Test {
protected:
    ResourceTestBed bed;
    AssetManager* m = nullptr;
    std::shared_ptr<KaAsset> asset;
    double doneAt = -1;

    void SetUp() override {
        bed.bundles(1);
        bed.bundle("pair", {{"one.txt", "1"}, {"two.txt", "2"}});
        m = &bed.manager();
    }
    // A negative doneAt means the handler has not run yet. It is not reset here, so a second call
    // would find the wait already over. A failed ASSERT leaves only this function, not the calling
    // test.
    void start(const std::string& path = "b0") {
        asset = m->LoadAsset(path, AssetPathType::Type_RunAssets, AssetComplete([this](std::shared_ptr<KaAsset>) {
                                 doneAt = bed.fx().engine().time().time();
                             }));
        ASSERT_TRUE(bed.fx().runUntil([this] { return doneAt >= 0; }, 10));
    }
    // Steps frames until the game time has reached `doneAt + seconds`.
    void until(double seconds) {
        // Time advances in whole frames, stopping at the first one at or past the target. Checks
        // at 0.95 and 1.05 therefore need frames shorter than 0.05 s to fall on either side of the
        // one-second mark.
        const double target = doneAt + seconds;
        while (bed.fx().engine().time().time() < target) bed.fx().frame();
    }
    bool listed() const { return std::count(m->mAssetsLoaded.begin(), m->mAssetsLoaded.end(), asset) > 0; }
};

TEST_F(KaAssetTest, UncountedLoadIsUnloadedTwoSecondsAfterCompletion) {
    start();
    EXPECT_TRUE(asset->IsDone());
    EXPECT_EQ(asset->assetResult(), AssetResult::SUCCESS);
    EXPECT_TRUE(asset->Error().empty());
    const auto bundle = asset->AssetBundle();
    ASSERT_NE(bundle, nullptr);
    until(0.95);
    EXPECT_FALSE(asset->allowDelete());
    until(1.05);
    EXPECT_TRUE(asset->allowDelete());
    EXPECT_TRUE(asset->destroying());
    until(1.95);
    EXPECT_TRUE(listed());
    EXPECT_NE(asset->AssetBundle(), nullptr);
    until(2.05);
    EXPECT_FALSE(listed());
    EXPECT_FALSE(asset->IsDone());
    EXPECT_EQ(asset->AssetBundle(), nullptr);
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_EQ(asset->RefCount(), 0);
}

// Requests for the loaded path, before the unload is allowed and while it is pending, share the
// load and leave its schedule alone; the next request after the unload loads the bundle again.
TEST_F(KaAssetTest, RenewedRequestsDoNotHoldOffTheUnload) {
    start();
    for (double at : {0.5, 1.5}) {
        until(at);
        EXPECT_EQ(m->LoadAsset("b0", AssetPathType::Type_RunAssets), asset) << "at " << at << " s";
    }
    EXPECT_TRUE(asset->destroying());
    until(2.05);
    EXPECT_FALSE(listed());
    EXPECT_EQ(asset->AssetBundle(), nullptr);
    const auto again = m->LoadAsset("b0", AssetPathType::Type_RunAssets);
    EXPECT_NE(again, asset);
    EXPECT_FALSE(again->IsDone()) << "a new fetch";
}

TEST_F(KaAssetTest, CountedAtOneSecondStaysLoadedForGood) {
    start();
    asset->setRefCount(1);
    until(1.5);
    // The check at one second has already decided against the unload, and dropping the count later
    // does not start another.
    asset->setRefCount(0);
    until(5);
    EXPECT_TRUE(listed());
    EXPECT_TRUE(asset->IsDone());
    EXPECT_NE(asset->AssetBundle(), nullptr);
    EXPECT_FALSE(asset->destroying());
}

TEST_F(KaAssetTest, CountedAgainBeforeTheUnloadDropsItForGood) {
    start();
    until(1.5);
    ASSERT_TRUE(asset->destroying());
    // The count is looked at again at two seconds, so a 1 at that moment clears destroying and
    // cancels the pending unload.
    asset->setRefCount(1);
    until(2.1);
    EXPECT_FALSE(asset->destroying());
    EXPECT_TRUE(listed());
    asset->setRefCount(0);
    until(5);
    EXPECT_TRUE(listed());
    EXPECT_NE(asset->AssetBundle(), nullptr);
}

TEST_F(KaAssetTest, WaitsFollowTheScaledGameClock) {
    start();
    bed.fx().engine().time().setTimeScale(0);
    bed.fx().frames(300);
    EXPECT_FALSE(asset->allowDelete());
    // Must come before until(), which loops on game time and would never return with the scale at
    // 0.
    bed.fx().engine().time().setTimeScale(1);
    until(2.05);
    EXPECT_FALSE(listed());
}

TEST_F(KaAssetTest, LoadAllLoadsTheContentsOnce) {
    start("pair");
    const auto first = asset->LoadAll();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 2u);
    EXPECT_TRUE(asset->loaded());
    EXPECT_EQ(asset->LoadAll(), first);
    // The contents outlive the unload of their bundle.
    until(2.05);
    EXPECT_FALSE(listed());
    EXPECT_TRUE((*first)[0]->alive());
}

TEST_F(KaAssetTest, HandlersAreLetGoOnceCalled) {
    start();
    // An emptied list releases what the handlers captured, so a load that stays listed does not
    // keep its requesters' data alive.
    EXPECT_TRUE(asset->completeHandler.empty());
}

} // namespace

} // namespace resources
