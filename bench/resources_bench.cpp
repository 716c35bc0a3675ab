// The local resource check over long file lists (its cost must grow linearly with the list), the
// dependency closures of manifests of 500 to 8,000 bundles (linear too), and the asset scheduler
// working off ten requests for each of 100 to 2,000 real bundles with frames driven (its cost per
// request must stay flat), beside the bare fetches of the same bundles.
#include <benchmark/benchmark.h>

#include "core/EngineInstances.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/web/TransferDriver.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <unistd.h>

#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/DependencyClosure.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetManager.h"
#include "resources/AssetPath.h"
#include "resources/FileListIndex.h"
#include "resources/LocalResourceCheck.h"
#include "RatioSummary.h"

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

// A persistent and a built-in folder under the temporary folder, removed at the end.
class Folders {
public:
    explicit Folders(const std::string& name)
        : root_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(root_ / "persistent");
        fs::create_directories(root_ / "builtin");
        fs::create_directories(root_ / "app");
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string persistent() const { return (root_ / "persistent").string(); }
    std::string builtin() const { return (root_ / "builtin").string(); }
    engine::EngineConfig config() const { return {persistent(), builtin(), (root_ / "app").string()}; }

private:
    fs::path root_;
};

// Lists of `files` lines; every hundredth file has a new stamp in the built-in list.
struct FileLists {
    std::string persistent;
    std::string builtin;
};
FileLists makeLists(int files) {
    FileLists lists;
    for (int i = 0; i < files; ++i) {
        const std::string path = "data/bundle_" + std::to_string(i);
        lists.persistent += path + "|stamp" + std::to_string(i) + "|1024\n";
        lists.builtin += path + "|stamp" + std::to_string(i) + (i % 100 == 0 ? "b" : "") + "|1024\n";
    }
    return lists;
}

void BM_CheckLocalPath(benchmark::State& state) {
    engine::Log::setConsole(false);
    const int files = static_cast<int>(state.range(0));
    Folders folders("gc-check-bench");
    engine::Engine eng(folders.config());
    core::EngineInstances::install(eng);
    web::TransferDriver::install(eng);
    bundle::BundleRegistry::install(eng);
    const FileLists lists = makeLists(files);
    FileSystem::writeFileAtomic(folders.builtin() + "/version.txt", "1.0.1");
    FileSystem::writeFileAtomic(folders.builtin() + "/files.txt", lists.builtin);
    FileSystem::createDirectories(folders.builtin() + "/data");
    for (int i = 0; i < files; i += 100) {
        FileSystem::writeFileAtomic(folders.builtin() + "/data/bundle_" + std::to_string(i), "bytes");
    }
    resources::LocalResourceCheck check(resources::AssetPath::GetInstance(eng),
                                        [](const std::string& url) { return web::WebFetch::readAll(url); });
    for (auto _ : state) {
        state.PauseTiming();
        FileSystem::writeFileAtomic(folders.persistent() + "/version.txt", "1.0.0");
        FileSystem::writeFileAtomic(folders.persistent() + "/files.txt", lists.persistent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(check.run());
    }
    state.SetItemsProcessed(state.iterations() * files);
    engine::Log::setConsole(true);
}
BENCHMARK(BM_CheckLocalPath)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The comparison alone, without file reads and writes: one index over the persistent list, one
// lookup per built-in line.
void BM_CompareListsIndexed(benchmark::State& state) {
    const FileLists lists = makeLists(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const resources::FileListIndex index(lists.persistent);
        std::size_t changed = 0;
        std::string_view rest = lists.builtin;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const auto line = resources::FileListIndex::parseLine(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (line && index.stampOf(line->path) != line->stamp) ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareListsIndexed)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// `count` real bundles b0 .. b{count-1} in the built-in folder, and an empty dependency manifest.
void writeBundles(const Folders& folders, int count) {
    FileSystem::createDirectories(folders.builtin() + "/data");
    for (int i = 0; i < count; ++i) {
        bundle::BundleWriter writer("b" + std::to_string(i));
        writer.add("a.txt", std::string(256, 'a'));
        writer.add("b.txt", std::string(256, 'b'));
        writer.writeFile(folders.builtin() + "/data/b" + std::to_string(i));
    }
    bundle::BundleWriter manifest("data");
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson({}));
    manifest.writeFile(folders.builtin() + "/data/data");
}

constexpr int kRequestsPerBundle = 10;

// Ten requests for each of `bundles` distinct bundles in one burst (every tenth of kind UI, the
// paths interleaved), then frames stepped until every load has finished (four fetches run at a
// time, the rest wait in the queue) and then until every load has unloaded.
void BM_SchedulerLoads(benchmark::State& state) {
    engine::Log::setConsole(false);
    const int bundles = static_cast<int>(state.range(0));
    Folders folders("gc-scheduler-bench");
    writeBundles(folders, bundles);
    engine::Engine eng(folders.config());
    core::EngineInstances::install(eng);
    web::TransferDriver::install(eng);
    bundle::BundleRegistry::install(eng);
    resources::AssetManager& manager = resources::AssetManager::instance(eng);
    while (!manager.init) eng.step(1.0 / 60);
    std::vector<std::string> paths;
    for (int i = 0; i < bundles; ++i) paths.push_back("b" + std::to_string(i));
    std::size_t frames = 0;
    std::chrono::steady_clock::duration inRequests{};
    std::size_t tasks = 0;
    for (auto _ : state) {
        const auto burst = std::chrono::steady_clock::now();
        for (int i = 0; i < bundles * kRequestsPerBundle; ++i) {
            const resources::AssetType kind = i % 10 == 0 ? resources::AssetType::UI : resources::AssetType::Default;
            manager.LoadAsset(paths[static_cast<std::size_t>(i) * 7 % paths.size()],
                              resources::AssetPathType::Type_RunAssets, {}, kind);
        }
        inRequests += std::chrono::steady_clock::now() - burst;
        while (!manager.mAssetsLoading.empty() || !manager.mAssetsWating.empty()) {
            eng.step(1.0 / 60);
            ++frames;
            tasks += eng.tasks().runningCount();
        }
        // Every load unloads before the round ends, so that the next round fetches all bundles
        // again. Timed: with more than a few hundred bundles the first loads unload while the
        // last are still queued, so only a whole load's life costs the same at every size.
        while (!manager.mAssetsLoaded.empty()) eng.step(0.25);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    // Load and unload tasks still waiting on the engine after a frame: each waits a second of game
    // time, so their number grows with the frames until about 2 s of completions are in flight.
    state.counters["tasks"] = benchmark::Counter(static_cast<double>(tasks) / static_cast<double>(frames));
    // The share spent inside LoadAsset (finding, queueing, renewing), per request; the rest is
    // the frames: fetches, completions and the engine's task passes.
    state.counters["request_ns"] = benchmark::Counter(
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(inRequests).count()) /
        static_cast<double>(state.iterations() * bundles * kRequestsPerBundle));
    state.SetItemsProcessed(state.iterations() * bundles * kRequestsPerBundle);
    engine::Log::setConsole(true);
}
BENCHMARK(BM_SchedulerLoads)->Arg(100)->Arg(400)->Arg(1600)->Arg(2000)->Unit(benchmark::kMillisecond);

// The baseline: the same bundle files fetched by a plain loop that keeps four fetches running,
// frame by frame, without the scheduler.
void BM_FourFetchesAtATime(benchmark::State& state) {
    engine::Log::setConsole(false);
    const int bundles = static_cast<int>(state.range(0));
    Folders folders("gc-fetch-baseline-bench");
    writeBundles(folders, bundles);
    engine::Engine eng(folders.config());
    core::EngineInstances::install(eng);
    web::TransferDriver::install(eng);
    bundle::BundleRegistry::install(eng);
    const std::string base = "file://" + folders.builtin() + "/data/b";
    for (auto _ : state) {
        std::vector<std::shared_ptr<web::WebFetch>> running;
        int next = 0;
        while (next < bundles || !running.empty()) {
            while (running.size() < 4 && next < bundles)
                running.push_back(web::WebFetch::start(eng, base + std::to_string(next++)));
            eng.step(1.0 / 60);
            std::erase_if(running, [](const auto& fetch) { return fetch->isDone(); });
        }
    }
    state.SetItemsProcessed(state.iterations() * bundles);
    engine::Log::setConsole(true);
}
BENCHMARK(BM_FourFetchesAtATime)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// ---- dependency closures of a manifest ----

// A manifest of `count` bundles, each on one base: b1 .. b{count-1}, then base (a bundle comes
// before the bundles it needs).
std::vector<bundle::BundleManifest::Entry> manifestOnOneBase(int count) {
    std::vector<bundle::BundleManifest::Entry> entries;
    for (int i = 1; i < count; ++i) entries.push_back({"b" + std::to_string(i), {"base"}, {}});
    entries.push_back({"base", {}, {}});
    return entries;
}

// Every entry's closure, as `bundletool build` writes them into the manifest.
void BM_ManifestClosures(benchmark::State& state) {
    const auto entries = manifestOnOneBase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t total = 0;
        bundle::DependencyClosure closures(entries);
        for (const auto& entry : entries) total += closures.of(entry.name).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManifestClosures)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// A manifest loaded without its closures: they are worked out from the direct dependencies.
void BM_ManifestWithoutClosures(benchmark::State& state) {
    const auto entries = manifestOnOneBase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = entries;
        const bundle::BundleManifest manifest("data", std::move(copy));
        benchmark::DoNotOptimize(manifest.entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManifestWithoutClosures)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The baseline: the same walk for every entry, over a name index built once; each closure is put
// in manifest order by sorting the positions it reached.
void BM_RawClosureWalk(benchmark::State& state) {
    const auto entries = manifestOnOneBase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string_view, std::size_t> index;
        index.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].name, i);
        std::vector<unsigned> mark(entries.size(), 0);
        std::size_t total = 0;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const auto walk = static_cast<unsigned>(e + 1);
            std::vector<std::size_t> reached;
            std::vector<std::size_t> stack{e};
            while (!stack.empty()) {
                const std::size_t at = stack.back();
                stack.pop_back();
                for (const auto& dep : entries[at].dependencies) {
                    const auto it = index.find(dep);
                    if (it == index.end() || it->second == e || mark[it->second] == walk) continue;
                    mark[it->second] = walk;
                    reached.push_back(it->second);
                    stack.push_back(it->second);
                }
            }
            std::sort(reached.begin(), reached.end());
            std::vector<std::string> names;
            names.reserve(reached.size());
            for (std::size_t i : reached) names.push_back(entries[i].name);
            total += names.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawClosureWalk)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The whole check grows linearly: 20,000 lines cost ten times what 2,000 cost.
    RatioSummary::compare("BM_CheckLocalPath/20000", "BM_CheckLocalPath/2000", "~ 1 (linear)", 20000, 2000);
    RatioSummary::compare("BM_CheckLocalPath/2000", "BM_CompareListsIndexed/2000");
    // Flat per load: the cost of one request with 2,000 bundles over that with 100.
    for (const char* n : {"400", "1600", "2000"}) {
        RatioSummary::compare(std::string("BM_SchedulerLoads/") + n, "BM_SchedulerLoads/100", "~ 1 (flat)",
                              std::stoi(n) * kRequestsPerBundle, 100 * kRequestsPerBundle);
    }
    // The scheduler's ten requests per bundle and its queue, over the bare fetches of the bundles.
    RatioSummary::compare("BM_SchedulerLoads/100", "BM_FourFetchesAtATime/100", "", 100, 100);
    RatioSummary::compare("BM_SchedulerLoads/2000", "BM_FourFetchesAtATime/2000", "", 2000, 2000);
    // Closures: within twice the raw walk at every size, and so linear.
    for (const char* n : {"500", "2000", "8000"}) {
        RatioSummary::compare(std::string("BM_ManifestClosures/") + n, std::string("BM_RawClosureWalk/") + n, "<= 2");
        RatioSummary::compare(std::string("BM_ManifestWithoutClosures/") + n, std::string("BM_RawClosureWalk/") + n);
    }
    RatioSummary::compare("BM_ManifestClosures/8000", "BM_ManifestClosures/500", "~ 1 (linear)", 8000, 500);
    RatioSummary::compare("BM_ManifestWithoutClosures/8000", "BM_ManifestWithoutClosures/500", "~ 1 (linear)", 8000,
                          500);
    return RatioSummary::run(argc, argv);
}
