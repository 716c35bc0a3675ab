/*
 * Drives an AssetManager frame by frame and checks its queue, manifest, choice of bundle copy and
 * unloading through its lists and flags. A request starts at once while fewer than four loads run
 * and otherwise waits in mAssetsWating; a completion moves the load to mAssetsLoaded and starts
 * the best waiting one before the requester's handlers run. Loads finish only as a test steps
 * frames, so the lists can be read in between. Finished uncounted loads stay listed for about two
 * seconds of game time, which limits how far a test may advance before asking for them again.
 */
#include "resources/AssetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "resources/ResourceTestBed.h"

namespace resources {

namespace {

using testsupport::ResourceTestBed;
using Kind = AssetPathType;

template <class List>
std::vector<std::string> urls(const List& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a->assetUrl());
    return out;
}

// Tests write their bundles and manifest through the bed before they first ask for the manager,
// since creating it already starts the manifest load.
class AssetManagerTest : public ::testing::Test {
protected:
    ResourceTestBed bed;
    // Looks the manager up on each call, so tests need no reference to it. Type_RunAssets is the
    // kind that prefers a persistent copy over the built-in one.
    std::shared_ptr<KaAsset> load(const std::string& path, const AssetComplete& done = {},
                                  AssetType type = AssetType::Default) {
        return AssetManager::instance(bed.fx().engine()).LoadAsset(path, Kind::Type_RunAssets, done, type);
    }
};

// ---- creation and the manifest ----

TEST_F(AssetManagerTest, InstanceLivesOnItsOwnHostThatSurvivesSceneLoads) {
    bed.bundles(0);
    AssetManager& m = AssetManager::instance(bed.fx().engine());
    EXPECT_EQ(&AssetManager::instance(bed.fx().engine()), &m);
    engine::GameObject* host = m.gameObject();
    EXPECT_EQ(host->name(), "AssetManager");
    EXPECT_TRUE(host->survivesSceneLoads());
    EXPECT_EQ(m.mMaxCount, 4);
    ASSERT_EQ(m.mAssetsLoading.size(), 1u);  // the manifest load starts at creation
    EXPECT_EQ(m.mAssetsLoading[0]->assetUrl(), "data");

    // With its host destroyed, instance() has to build a new manager; `m` and `host` must not be
    // used past this point.
    bed.fx().engine().destroyImmediate(host);
    AssetManager& again = AssetManager::instance(bed.fx().engine());
    EXPECT_NE(again.gameObject(), nullptr);
    EXPECT_TRUE(again.alive());
}

TEST_F(AssetManagerTest, ManifestGivesDependencyListsOnceLoaded) {
    bed.manifest({{"ui_main", {"common", "font"}, {}}, {"common", {"base"}, {}}, {"font", {}, {}}, {"base", {}, {}}});
    // Calls instance() and not bed.manager(), which returns with the manifest already loaded and
    // would hide the state before that.
    AssetManager& m = AssetManager::instance(bed.fx().engine());
    EXPECT_FALSE(m.init);
    EXPECT_THROW(m.GetAllDependencies("ui_main"), std::runtime_error);
    ASSERT_TRUE(bed.fx().runUntil([&m] { return m.init; }, 10));
    // Breadth-first: the direct dependencies common and font come before base, which only common
    // needs. A depth-first walk would give ui_main, common, base, font.
    EXPECT_EQ(m.GetAllDependencies("ui_main"), (std::vector<std::string>{"ui_main", "common", "font", "base"}));
    EXPECT_EQ(m.GetAllDependencies("font"), (std::vector<std::string>{"font"}));
    EXPECT_EQ(m.GetAllDependencies("unknown"), (std::vector<std::string>{"unknown"}));
}

TEST_F(AssetManagerTest, ManifestInThePersistentCopyWins) {
    bed.manifest({{"a", {"b"}, {}}});
    // The two manifests disagree about a, so the result shows which copy was read and that they
    // are not merged.
    bed.manifest({{"a", {"c"}, {}}}, ResourceTestBed::Root::Persistent);
    AssetManager& m = bed.manager();
    EXPECT_EQ(m.GetAllDependencies("a"), (std::vector<std::string>{"a", "c"}));
}

TEST_F(AssetManagerTest, WaitInitEndsWhenTheManifestLoads) {
    bed.bundles(0);
    AssetManager& m = AssetManager::instance(bed.fx().engine());
    const engine::TaskRef wait = m.startTask(m.WaitInit());
    EXPECT_FALSE(wait.isDone());
    ASSERT_TRUE(bed.fx().runUntil([&wait] { return wait.isDone(); }, 10));
    EXPECT_TRUE(m.init);
    // Loaded already: the wait ends at once.
    EXPECT_TRUE(m.startTask(m.WaitInit()).isDone());
}

TEST_F(AssetManagerTest, WaitInitEndsAlsoWhenTheManifestFailsToLoad) {
    AssetManager& m = AssetManager::instance(bed.fx().engine());  // no "data" bundle anywhere
    const engine::TaskRef wait = m.startTask(m.WaitInit());
    ASSERT_TRUE(bed.fx().runUntil([&wait] { return wait.isDone(); }, 10));
    // The wait ends when the load completes, not when it succeeds, so code that waits must still
    // look at init before it asks for dependencies.
    EXPECT_FALSE(m.init);
    EXPECT_EQ(m.mainfest, nullptr);
    EXPECT_THROW(m.GetAllDependencies("x"), std::runtime_error);
}

TEST_F(AssetManagerTest, InitAgainUsesTheStillLoadedManifestAtOnce) {
    bed.bundles(0);
    AssetManager& m = bed.manager();
    ASSERT_TRUE(m.init);
    const auto manifest = m.mainfest;
    m.Init();
    EXPECT_TRUE(m.init);  // the old "data" load is still in the loaded list: its handler ran at once
    EXPECT_TRUE(m.startTask(m.WaitInit()).isDone());
    // Once that load has unloaded, Init fetches the bundle again; the old manifest stays usable.
    bed.fx().advance(2.5);
    EXPECT_TRUE(m.mAssetsLoaded.empty());
    m.Init();
    EXPECT_FALSE(m.init);
    EXPECT_EQ(m.mainfest, manifest);
    ASSERT_TRUE(bed.fx().runUntil([&m] { return m.init; }, 10));
}

// ---- the queue ----

TEST_F(AssetManagerTest, SixRequestsInOneFrameStartFourThenTheNewestWaitingOne) {
    bed.bundles(6);
    AssetManager& m = bed.manager();
    std::vector<std::string> loadingWhenFirstFinished;
    std::vector<std::shared_ptr<KaAsset>> assets;
    for (int i = 0; i < 6; ++i) assets.push_back(load("b" + std::to_string(i)));
    EXPECT_EQ(urls(m.mAssetsLoading), (std::vector<std::string>{"b0", "b1", "b2", "b3"}));
    EXPECT_EQ(urls(m.mAssetsWating), (std::vector<std::string>{"b4", "b5"}));
    // The scheduler's handler runs first, so by the requester's handler the next load has started.
    assets[0]->completeHandler += AssetComplete([&](std::shared_ptr<KaAsset>) {
        loadingWhenFirstFinished = urls(m.mAssetsLoading);
    });
    bed.fx().frame();
    EXPECT_EQ(loadingWhenFirstFinished, (std::vector<std::string>{"b1", "b2", "b3", "b5"}));
    // Traced through the frame: b0 ends and starts b5, b1 ends and starts b4, then b2 and b3 end
    // with nothing waiting. The two loads started in this frame do not finish in it.
    EXPECT_EQ(urls(m.mAssetsLoading), (std::vector<std::string>{"b5", "b4"}));
    EXPECT_TRUE(m.mAssetsWating.empty());
    bed.settle();
    EXPECT_EQ(m.mAssetsLoaded.size(), 7u);  // the manifest and the six
}

TEST_F(AssetManagerTest, WaitingUiRequestStartsBeforeNewerDefaultOnes) {
    bed.bundles(8);
    AssetManager& m = bed.manager();
    for (int i = 0; i < 4; ++i) load("b" + std::to_string(i));
    load("b4", {}, AssetType::UI);
    load("b5");
    load("b6");
    load("b7", {}, AssetType::UI);
    // Renewing a queued request moves it ahead of the older requests of its kind.
    load("b5");
    // The four running loads finish in the next frame, each starting one queued load.
    bed.fx().frame();
    // UI entries go first, newest before older: b7, then b4. Among the default ones, b5 was
    // renewed after b6 was requested, so it precedes b6.
    EXPECT_EQ(urls(m.mAssetsLoading), (std::vector<std::string>{"b7", "b4", "b5", "b6"}));
    bed.settle();
}

TEST_F(AssetManagerTest, KindAndRequestNumberSetOnAQueuedLoadCountAtTheNextStart) {
    bed.bundles(8);
    AssetManager& m = bed.manager();
    for (int i = 0; i < 4; ++i) load("b" + std::to_string(i));
    const auto oldest = load("b4");
    const auto renamed = load("b5");
    load("b6");
    const auto lowered = load("b7", {}, AssetType::UI);
    // Ten past the counter outranks the numbers handed out so far, which puts the oldest waiting
    // request first. b7, once it is no longer UI, competes by number alone and comes second.
    oldest->setPRI(m.mPRI + 10);
    lowered->setAssetType(AssetType::Default);
    renamed->setAssetUrl("b5-renamed");
    EXPECT_EQ(m.FindAsset("b5-renamed", Kind::Type_RunAssets), renamed);
    bed.fx().frame();
    EXPECT_EQ(urls(m.mAssetsLoading), (std::vector<std::string>{"b4", "b7", "b6", "b5-renamed"}));
    bed.settle();
}

// The order rules written out plainly: the waiting list sorted at every completion (kind first,
// then the most recent request), its first entry started.
class PlainSchedulerModel {
public:
    // Mirrors LoadAsset: the number goes up even for a path already started, as the manager's
    // counter does. A queued path is updated in place, taking the new kind as well as the new
    // number.
    void request(const std::string& path, AssetType kind) {
        ++request_;
        for (Entry& waiting : waiting_) {
            if (waiting.path == path) {
                waiting.kind = kind;
                waiting.request = request_;
                return;
            }
        }
        // started_ is not emptied, so the model holds only while no finished load unloads; after
        // that the manager would load the path anew.
        if (started_.contains(path)) return;  // running or finished
        if (running_ < 4) {
            ++running_;
            started_.insert(path);
        } else {
            waiting_.push_back({path, kind, request_});
        }
    }
    // The path the completion starts, or "-" when nothing waits.
    std::string complete() {
        --running_;
        if (waiting_.empty()) return "-";
        // Request numbers are unique, so there are no ties and an unstable sort is enough. UI must
        // compare greater than Default to come first. Example: UI 3, Default 9, UI 5 become UI 5,
        // UI 3, Default 9.
        std::sort(waiting_.begin(), waiting_.end(), [](const Entry& a, const Entry& b) {
            return a.kind != b.kind ? a.kind > b.kind : a.request > b.request;
        });
        const std::string next = waiting_.front().path;
        waiting_.erase(waiting_.begin());
        ++running_;
        started_.insert(next);
        return next;
    }

private:
    struct Entry {
        std::string path;
        AssetType kind;
        long request;
    };
    std::vector<Entry> waiting_;
    std::set<std::string> started_;
    int running_ = 0;
    long request_ = 0;
};

// Runs the manager and the model on one pseudo-random request stream and compares what each
// completion starts. The manager's completions drive the model, so the test checks the choice of
// the next load, not the order in which loads finish.
TEST_F(AssetManagerTest, LargeMixedWorkloadStartsLoadsInTheOrderOfThePlainRules) {
    constexpr int kBundles = 300;
    bed.bundles(kBundles);
    AssetManager& m = bed.manager();
    PlainSchedulerModel model;
    std::vector<std::string> modelStarts;
    std::vector<std::string> schedulerStarts;
    std::set<std::string> seenStarted;
    std::set<std::string> seenCompleted;
    int handlersCalled = 0;
    int requests = 0;
    // Relies on started loads being appended to mAssetsLoading: when a requester's handler runs, a
    // load at the back that was not seen before is the one this completion started. A known one at
    // the back, or an empty list, means nothing started, written "-" as in the model.
    const auto noteStart = [&] {
        const std::string started =
            !m.mAssetsLoading.empty() && !seenStarted.contains(m.mAssetsLoading.back()->assetUrl())
                ? m.mAssetsLoading.back()->assetUrl()
                : "-";
        if (started != "-") seenStarted.insert(started);
        return started;
    };
    const auto request = [&](const std::string& path, AssetType kind) {
        ++requests;
        model.request(path, kind);
        const std::size_t loadingBefore = m.mAssetsLoading.size();
        load(path, AssetComplete([&, path](std::shared_ptr<KaAsset>) {
                 ++handlersCalled;
                 // One handler per load reports its completion: the first request's.
                 if (seenCompleted.insert(path).second) {
                     modelStarts.push_back(model.complete());
                     schedulerStarts.push_back(noteStart());
                 }
             }),
             kind);
        // A load started directly by its request must be marked here; otherwise the next
        // completion could take it for one that it started itself.
        if (m.mAssetsLoading.size() > loadingBefore) seenStarted.insert(path);
    };
    // Bursts of requests between frames: new paths, renewals of queued ones (some changing their
    // kind), requests for running and finished loads, a missing bundle; frames short enough that
    // no finished load unloads meanwhile.
    unsigned seed = 12345;
    const auto next = [&seed](unsigned bound) {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same stream on
        // each run. The low eight bits are dropped because in a generator modulo a power of two
        // they repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 400 && requests < 3000; ++round) {
        const int burst = static_cast<int>(next(12));
        for (int i = 0; i < burst; ++i) {
            const unsigned pick = next(kBundles + 1);
            const std::string path = pick == kBundles ? std::string("missing") : "b" + std::to_string(pick);
            request(path, next(7) == 0 ? AssetType::UI : AssetType::Default);
        }
        // At most 400 steps of 0.001 s make 0.4 s, well below the two seconds after which a
        // finished load leaves the list.
        bed.fx().engine().step(0.001);
    }
    ASSERT_TRUE(bed.fx().runUntil([&m] { return m.mAssetsLoading.empty() && m.mAssetsWating.empty(); }, 2000));
    EXPECT_GT(schedulerStarts.size(), 200u);
    EXPECT_EQ(schedulerStarts, modelStarts);
    EXPECT_EQ(handlersCalled, requests);
}

TEST_F(AssetManagerTest, RequestsForOnePathShareTheLoadAndTheHandlersRunInOrder) {
    bed.bundles(1);
    AssetManager& m = bed.manager();
    std::vector<std::string> calls;
    const auto first = load(
        "b0", AssetComplete([&](std::shared_ptr<KaAsset> a) {
            calls.push_back(
                std::string("first, loaded list holds it: ") +
                (std::find(m.mAssetsLoaded.begin(), m.mAssetsLoaded.end(), a) != m.mAssetsLoaded.end() ? "yes" : "no"));
        }));
    // Asks with another path kind on purpose: a load in progress is found by its path alone, so
    // this request joins the first instead of starting a second load.
    const auto second = m.LoadAsset("b0", Kind::Type_StreamingAssets, AssetComplete([&](std::shared_ptr<KaAsset>) {
        calls.push_back("second");
    }));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->pathType(), Kind::Type_RunAssets);  // the kind of the first request stays
    EXPECT_EQ(m.mAssetsLoading.size(), 1u);
    bed.settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"first, loaded list holds it: yes", "second"}));
}

TEST_F(AssetManagerTest, RequestForALoadedPathCallsBackBeforeReturning) {
    bed.bundles(1);
    AssetManager& m = bed.manager();
    const auto asset = load("b0");
    bed.settle();
    const std::int64_t pri = m.mPRI;
    bool called = false;
    const auto again =
        load("b0", AssetComplete([&](std::shared_ptr<KaAsset> a) { called = a == asset; }), AssetType::UI);
    EXPECT_TRUE(called);
    EXPECT_EQ(again, asset);
    // The load takes the counter's current value, then the counter moves on: with mPRI at 2, the
    // load gets 2 and mPRI becomes 3.
    EXPECT_EQ(asset->PRI(), pri);
    EXPECT_EQ(asset->assetType(), AssetType::UI);
    EXPECT_EQ(m.mPRI, pri + 1);
}

TEST_F(AssetManagerTest, EmptyPathGivesNothingAndDoesNotCount) {
    bed.bundles(0);
    AssetManager& m = bed.manager();
    const std::int64_t pri = m.mPRI;
    bool called = false;
    // The request is turned away before it is numbered, so the counter stays put, and its handler
    // is not called.
    EXPECT_EQ(load("", AssetComplete([&](std::shared_ptr<KaAsset>) { called = true; })), nullptr);
    EXPECT_EQ(m.FindAsset("", Kind::Type_RunAssets), nullptr);
    EXPECT_EQ(m.mPRI, pri);
    EXPECT_FALSE(called);
}

TEST_F(AssetManagerTest, FailedLoadFreesItsSlotAndIsTriedAgainAfterItUnloads) {
    bed.bundles(4);
    AssetManager& m = bed.manager();
    int calls = 0;
    const auto missing = load("missing", AssetComplete([&](std::shared_ptr<KaAsset>) { ++calls; }));
    // "missing" and b0 to b2 fill the four slots, so b3 can start only once a slot is given back,
    // and a failure must give one back too.
    for (int i = 0; i < 4; ++i) load("b" + std::to_string(i));
    EXPECT_EQ(m.mAssetsWating.size(), 1u);
    bed.settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->assetResult(), AssetResult::FAILED);
    EXPECT_FALSE(missing->Error().empty());
    EXPECT_EQ(missing->AssetBundle(), nullptr);
    EXPECT_EQ(missing->LoadAll(), nullptr);
    EXPECT_FALSE(missing->loaded());
    EXPECT_EQ(load("missing"), missing);  // still listed as loaded
    bed.fx().advance(2.5);
    const auto retry = load("missing");
    EXPECT_NE(retry, missing);
    EXPECT_EQ(m.mAssetsLoading.size(), 1u);
    bed.settle();
}

TEST_F(AssetManagerTest, DestroyLoadedAssetDropsItFromTheListWhateverItsCount) {
    bed.bundles(1);
    AssetManager& m = bed.manager();
    const auto asset = load("b0");
    bed.settle();
    // DestroyLoadedAsset works on the list without regard to the count, so holding the load does
    // not stop it.
    asset->setRefCount(1);
    m.DestroyLoadedAsset(asset);
    m.DestroyLoadedAsset(nullptr);
    EXPECT_EQ(std::count(m.mAssetsLoaded.begin(), m.mAssetsLoaded.end(), asset), 0);
    EXPECT_NE(asset->AssetBundle(), nullptr);  // not unloaded
    EXPECT_NE(load("b0"), asset);
    bed.settle();
}

TEST_F(AssetManagerTest, RunAssetsPrefersThePersistentBundle) {
    bed.bundles(0);
    bed.bundle("ui_main", {{"where.txt", "builtin"}});
    // The copies are told apart by how many assets they hold: two in the persistent bundle, one in
    // the built-in one.
    bed.bundle("ui_main", {{"where.txt", "persistent"}, {"extra.txt", "p"}}, ResourceTestBed::Root::Persistent);
    bed.bundle("b", {{"where.txt", "builtin"}});
    bed.bundle("b", {{"where.txt", "persistent"}, {"extra.txt", "p"}}, ResourceTestBed::Root::Persistent);
    AssetManager& m = bed.manager();
    const auto persistent = load("ui_main");
    const auto builtin = m.LoadAsset("b", Kind::Type_StreamingAssetsBundle);
    bed.settle();
    ASSERT_NE(persistent->AssetBundle(), nullptr);
    EXPECT_EQ(persistent->AssetBundle()->assetNames().size(), 2u);
    ASSERT_NE(builtin->AssetBundle(), nullptr);
    EXPECT_EQ(builtin->AssetBundle()->assetNames().size(), 1u);
}

TEST_F(AssetManagerTest, ServerKindFetchesThePathUnchanged) {
    bed.bundles(0);
    bed.bundle("remote", {{"a.txt", "a"}, {"b.txt", "b"}});
    AssetManager& m = bed.manager();
    const auto asset = m.LoadAsset(bed.fx().builtin().file("data/remote"), Kind::Type_Server);
    bed.settle();
    EXPECT_EQ(asset->assetResult(), AssetResult::SUCCESS);
    ASSERT_NE(asset->AssetBundle(), nullptr);
}

TEST_F(AssetManagerTest, HandlerErrorEndsTheLoadTaskBeforeTheUnloadSchedule) {
    bed.bundles(1);
    bed.manager();
    bool laterCalled = false;
    // The exception leaves the load's own task: the engine records one error, the handler added
    // after it is skipped, and the steps that schedule the unload are not reached. The bundle is
    // therefore still there after three seconds.
    const auto asset = load("b0", AssetComplete([](std::shared_ptr<KaAsset>) { throw std::runtime_error("boom"); }));
    asset->completeHandler += AssetComplete([&](std::shared_ptr<KaAsset>) { laterCalled = true; });
    const std::size_t errors = bed.fx().engine().errorCount();
    bed.settle();
    EXPECT_EQ(bed.fx().engine().errorCount(), errors + 1);
    EXPECT_FALSE(laterCalled);
    bed.fx().advance(3);
    EXPECT_FALSE(asset->allowDelete());
    EXPECT_NE(asset->AssetBundle(), nullptr);
}

// ---- the resource copy through the scheduler ----

TEST_F(AssetManagerTest, CheckLocalPathReadsThroughTheWebFetch) {
    // The version files differ and the file lists disagree about data/ui, so checkLocalPath has to
    // replace the persistent version and copy the bundle, which that root lacks at first.
    bed.fx().persistent().write("version.txt", "1.2.3");
    bed.fx().persistent().write("files.txt", "data/ui|1\n");
    bed.fx().builtin().write("version.txt", "1.2.4");
    bed.fx().builtin().write("files.txt", "data/ui|2\n");
    bed.bundles(0);
    bed.bundle("ui");
    AssetManager& m = bed.manager();
    m.checkLocalPath();
    EXPECT_EQ(engine::FileSystem::readFile(bed.fx().persistent().file("version.txt")), "1.2.4");
    EXPECT_EQ(engine::FileSystem::readFile(bed.fx().persistent().file("data/ui")),
              engine::FileSystem::readFile(bed.fx().builtin().file("data/ui")));
}

TEST_F(AssetManagerTest, ConfigComesFromThePackedResources) {
    bed.fx().appResources().write("config.json", "{ \"a\" : [1, 2] }");
    bed.bundles(0);
    // The stored file has spaces and the expected text has none: ReadConfig returns compact JSON,
    // not the raw file.
    EXPECT_EQ(bed.manager().ReadConfig(), "{\"a\":[1,2]}");
}

} // namespace

} // namespace resources
