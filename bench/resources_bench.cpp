// The local resource check over long file lists (its cost must grow linearly with the list), and
// the asset scheduler working off 1,000 requests for 100 real bundles with frames driven.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetManager.h"
#include "resources/AssetPath.h"
#include "resources/FileListIndex.h"
#include "resources/LocalResourceCheck.h"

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
    AssetPath::DestroyInstance();
    const FileLists lists = makeLists(files);
    FileSystem::writeFileAtomic(folders.builtin() + "/version.txt", "1.0.1");
    FileSystem::writeFileAtomic(folders.builtin() + "/files.txt", lists.builtin);
    FileSystem::createDirectories(folders.builtin() + "/data");
    for (int i = 0; i < files; i += 100) {
        FileSystem::writeFileAtomic(folders.builtin() + "/data/bundle_" + std::to_string(i), "bytes");
    }
    LocalResourceCheck check(AssetPath::GetInstance(), [](const std::string& url) { return web::WebFetch::readAll(url); });
    for (auto _ : state) {
        state.PauseTiming();
        FileSystem::writeFileAtomic(folders.persistent() + "/version.txt", "1.0.0");
        FileSystem::writeFileAtomic(folders.persistent() + "/files.txt", lists.persistent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(check.run());
    }
    state.SetItemsProcessed(state.iterations() * files);
    AssetPath::DestroyInstance();
    engine::Log::setConsole(true);
}
BENCHMARK(BM_CheckLocalPath)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The comparison alone, without file reads and writes: one index over the persistent list, one
// lookup per built-in line.
void BM_CompareListsIndexed(benchmark::State& state) {
    const FileLists lists = makeLists(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const FileListIndex index(lists.persistent);
        std::size_t changed = 0;
        std::string_view rest = lists.builtin;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const auto line = FileListIndex::parseLine(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (line && index.stampOf(line->path) != line->stamp) ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareListsIndexed)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_Scheduler1000RequestsFor100Bundles(benchmark::State& state) {
    engine::Log::setConsole(false);
    Folders folders("gc-scheduler-bench");
    FileSystem::createDirectories(folders.builtin() + "/data");
    for (int i = 0; i < 100; ++i) {
        bundle::BundleWriter writer("b" + std::to_string(i));
        writer.add("a.txt", std::string(256, 'a'));
        writer.add("b.txt", std::string(256, 'b'));
        writer.writeFile(folders.builtin() + "/data/b" + std::to_string(i));
    }
    bundle::BundleWriter manifest("data");
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson({}));
    manifest.writeFile(folders.builtin() + "/data/data");

    engine::Engine eng(folders.config());
    AssetPath::DestroyInstance();
    AssetManager& manager = AssetManager::instance();
    while (!manager.init) eng.step(1.0 / 60);
    std::size_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const AssetType kind = i % 10 == 0 ? AssetType::UI : AssetType::Default;
            manager.LoadAsset("b" + std::to_string(i * 7 % 100), AssetPathType::Type_RunAssets, {}, kind);
        }
        while (!manager.mAssetsLoading.empty() || !manager.mAssetsWating.empty()) {
            eng.step(1.0 / 60);
            ++frames;
        }
        state.PauseTiming();
        // Let every load unload, so that the next round fetches all bundles again.
        while (!manager.mAssetsLoaded.empty()) eng.step(0.25);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * 1000);
    AssetPath::DestroyInstance();
    engine::Log::setConsole(true);
}
BENCHMARK(BM_Scheduler1000RequestsFor100Bundles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
