// 1,000 file fetches of 1 KiB each, driven by engine frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/web/TransferDriver.h"
#include "platform/web/WebFetch.h"

namespace {

// A folder of 1,000 files of 1 KiB, removed when the program ends.
struct Files {
    // The process id in the folder name keeps two runs at the same time apart, as each removes its
    // own folder at exit.
    Files() : root(std::filesystem::temp_directory_path() / ("gc-fetch-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root);
        const std::string kib(1024, 'x');
        // Each temporary stream closes at the end of its statement, so every file is fully written
        // before the next is opened.
        for (int i = 0; i < 1000; ++i) std::ofstream(root / ("f" + std::to_string(i))) << kib;
    }
    ~Files() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

void BM_ThousandFileFetchesOf1KiB(benchmark::State& state) {
    // Static because the library may call this function several times while settling the iteration
    // count; the files are written once, outside the timed loop.
    static Files files;
    engine::Engine engine(engine::EngineConfig{files.root.string(), files.root.string(), files.root.string()});
    web::TransferDriver::install(engine);
    std::vector<std::shared_ptr<web::WebFetch>> fetches;
    fetches.reserve(1000);
    for (auto _ : state) {
        // Clearing keeps the reserved capacity, so the timed pushes never reallocate.
        fetches.clear();
        for (int i = 0; i < 1000; ++i)
            fetches.push_back(
                web::WebFetch::start(engine, "file://" + (files.root / ("f" + std::to_string(i))).string()));
        int frames = 0;
        while (!fetches.back()->isDone()) {
            engine.step(1.0 / 60.0);
            ++frames;
        }
        // A count of 0 means the last fetch finished before any step, 2 or more that it needed
        // further frames; both fail the run.
        if (frames != 1 || fetches.front()->bytes().size() != 1024)
            state.SkipWithError("fetches did not complete on the next frame");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandFileFetchesOf1KiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
