// Opening a bundle of 200 text assets and reading one of them, or all of them.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/TextFile.h"
#include "platform/engine/Log.h"

namespace {

const std::string& bundleOf200Texts() {
    // Built by the first caller before its timed loop and then shared, so writing the bundle is
    // never measured. The returned reference stays valid until the program ends.
    static const std::string bytes = [] {
        bundle::BundleWriter writer("scripts");
        for (int i = 0; i < 200; ++i) {
            std::string body;
            for (int line = 0; line < 40; ++line)
                body += "local value_" + std::to_string(line) + " = " + std::to_string(i * line) + "\n";
            // Stored with the ending .lua.bytes but asked for below as .lua, without the last
            // extension.
            writer.add("Script" + std::to_string(i) + ".lua.bytes", body);
        }
        return writer.toBytes();
    }();
    return bytes;
}

void BM_OpenAndReadOne(benchmark::State& state) {
    const std::string& bytes = bundleOf200Texts();
    for (auto _ : state) {
        auto bundle = bundle::AssetBundle::loadFromMemory(bytes);
        auto text = bundle->loadAsset<bundle::TextFile>("Script150.lua");
        benchmark::DoNotOptimize(text->bytes().data());
        // Unloading is inside the timed loop, so a pass covers opening, reading and closing, and
        // the next one starts from the bytes again.
        bundle->unload(true);
    }
}
BENCHMARK(BM_OpenAndReadOne)->Unit(benchmark::kMicrosecond);

void BM_OpenAndReadAll(benchmark::State& state) {
    const std::string& bytes = bundleOf200Texts();
    for (auto _ : state) {
        auto bundle = bundle::AssetBundle::loadFromMemory(bytes);
        auto all = bundle->loadAssets();
        benchmark::DoNotOptimize(all.data());
        bundle->unload(true);
    }
    // Matches the number of scripts written, which makes the rate one per asset, not per bundle.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_OpenAndReadAll)->Unit(benchmark::kMicrosecond);

void BM_ReadOneFromOpenBundle(benchmark::State& state) {
    // Opened once, outside the loop, so only building the name and the lookup are timed once the
    // first 200 passes have gone through every asset.
    auto bundle = bundle::AssetBundle::loadFromMemory(bundleOf200Texts());
    int i = 0;
    for (auto _ : state) {
        // Each asset is decoded once and then handed out again; ask for every one in turn.
        auto text = bundle->loadAsset("Script" + std::to_string(i++ % 200) + ".lua");
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_ReadOneFromOpenBundle);

} // namespace

BENCHMARK_MAIN();
