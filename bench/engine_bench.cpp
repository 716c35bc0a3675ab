// Cost of one engine frame with many per-frame handlers, and with many tasks each waiting a frame;
// and of the scene tree at its extremes: the world position of the deepest object of a long chain,
// a chain built with setParent, many siblings moved to the front one by one, many destroyed.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <vector>

#include "RatioSummary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ScriptComponent.h"

namespace {

// Times Engine::step on a scene built before the timed loop, so creating objects and starting
// tasks stay out of the figures. One run loads the frame with 1,000 components that override
// update, the other with 10,000 coroutines that wait again each time they resume.
class Ticker : public engine::ScriptComponent {
public:
    void update() override { ++ticks; }
    long ticks = 0;
};

class TaskHost : public engine::ScriptComponent {};

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-engine-bench").string();
    return {dir, dir, dir};
}

void BM_FrameWith1000Updaters(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (int i = 0; i < 1000; ++i) e.createObject("o")->addComponent<Ticker>();
    // One untimed frame first, so that any work particular to the first frame is not measured.
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Updaters);

engine::Task waitFramesForever() {
    // The loop has no exit, so a resumed task waits again and the load does not shrink between
    // frames.
    for (;;) co_await engine::NextFrame{};
}

void BM_FrameWith10000TasksWaitingOneFrame(benchmark::State& state) {
    engine::Engine e(benchConfig());
    auto* host = e.createObject("host")->addComponent<TaskHost>();
    for (int i = 0; i < 10000; ++i) host->startTask(waitFramesForever());
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000TasksWaitingOneFrame);

// ---- the scene tree ----

// A chain of `length` objects, each one unit to the side of its parent and turned a little.
std::vector<engine::Transform*> makeChain(engine::Engine& e, int length) {
    std::vector<engine::Transform*> chain;
    for (int i = 0; i < length; ++i) {
        engine::Transform* t = e.createObject("link")->transform();
        t->setLocalPosition({1, 0, 0});
        t->setLocalEulerAngles({0, 0, 0.01f});
        if (!chain.empty()) t->setParent(chain.back(), false);
        chain.push_back(t);
    }
    return chain;
}

// The root moves, then the deepest object's world position is read: every world value below the
// root is worked out again, once each.
void BM_DeepestPositionAfterTheRootMoves(benchmark::State& state) {
    engine::Engine e(benchConfig());
    const auto chain = makeChain(e, static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        chain.front()->setLocalPosition({x += 1, 0, 0});
        benchmark::DoNotOptimize(chain.back()->position());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeepestPositionAfterTheRootMoves)->Arg(1000)->Arg(20000);

// The baseline: the same world values from the same formulas over plain structs in a vector.
void BM_RawWorldValuesOfAChain(benchmark::State& state) {
    struct Link {
        engine::Vector3 localPosition{1, 0, 0}, localEuler{0, 0, 0.01f}, localScale = engine::Vector3::one();
        engine::Vector3 position, scale;
        engine::Quaternion rotation;
    };
    std::vector<Link> chain(static_cast<std::size_t>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        chain.front().localPosition = {x += 1, 0, 0};
        const Link* above = nullptr;
        for (Link& l : chain) {
            const engine::Quaternion local = engine::Quaternion::euler(l.localEuler);
            if (!above) {
                l.position = l.localPosition, l.rotation = local, l.scale = l.localScale;
            } else {
                l.position = above->position + above->rotation.rotate(engine::scale(above->scale, l.localPosition));
                l.rotation = above->rotation * local;
                l.scale = engine::scale(above->scale, l.localScale);
            }
            above = &l;
        }
        benchmark::DoNotOptimize(chain.back().position);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawWorldValuesOfAChain)->Arg(1000)->Arg(20000);

// Nothing changed since the last read: the deepest position is read as it was kept.
void BM_DeepestPositionUnchanged(benchmark::State& state) {
    engine::Engine e(benchConfig());
    const auto chain = makeChain(e, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(chain.back()->position());
}
BENCHMARK(BM_DeepestPositionUnchanged)->Arg(20000);

// A chain built object by object, each set under the one before keeping its world position, then
// destroyed; per object.
void BM_BuildAChainWithSetParent(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (auto _ : state) {
        const auto chain = makeChain(e, static_cast<int>(state.range(0)));
        e.destroyImmediate(chain.front()->gameObject());
        e.step(0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildAChainWithSetParent)->Arg(1000)->Arg(20000);

// The baseline: the same objects made and destroyed as roots.
void BM_MakeAndDestroyRoots(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (auto _ : state) {
        std::vector<engine::GameObject*> objects;
        for (long i = 0; i < state.range(0); ++i) {
            engine::Transform* t = e.createObject("link")->transform();
            t->setLocalPosition({1, 0, 0});
            t->setLocalEulerAngles({0, 0, 0.01f});
            objects.push_back(t->gameObject());
        }
        for (engine::GameObject* o : objects) e.destroyImmediate(o);
        e.step(0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MakeAndDestroyRoots)->Arg(1000)->Arg(20000);

// Every child of one parent moved to the front, one after the other (the list ends reversed).
void BM_EachChildToTheFront(benchmark::State& state) {
    engine::Engine e(benchConfig());
    engine::Transform* parent = e.createObject("layer")->transform();
    std::vector<engine::Transform*> children;
    for (long i = 0; i < state.range(0); ++i) {
        children.push_back(e.createObject("window")->transform());
        children.back()->setParent(parent, false);
    }
    for (auto _ : state) {
        for (engine::Transform* c : children) c->setSiblingIndex(0);
        benchmark::DoNotOptimize(parent->child(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EachChildToTheFront)->Arg(10000)->Arg(100000)->Arg(300000);

// The baseline: as many transforms put at the front of a double-ended queue, each one read on the
// way (the transforms of 100,000 objects no longer fit the caches, which both runs meet).
void BM_RawPushFront(benchmark::State& state) {
    engine::Engine e(benchConfig());
    std::vector<engine::Transform*> items;
    for (long i = 0; i < state.range(0); ++i) items.push_back(e.createObject("window")->transform());
    for (auto _ : state) {
        std::deque<engine::Transform*> list;
        int levels = 0;
        for (engine::Transform* t : items) {
            list.push_front(t);
            levels += t->depth();
        }
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(list.front());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawPushFront)->Arg(10000)->Arg(100000)->Arg(300000);

// Children of one parent (the windows of a layer) made, then destroyed one by one in the order
// they were made, at the end of a frame.
void BM_DestroyTheChildrenOfOneParent(benchmark::State& state) {
    engine::Engine e(benchConfig());
    engine::Transform* parent = e.createObject("layer")->transform();
    for (auto _ : state) {
        std::vector<engine::GameObject*> children;
        for (long i = 0; i < state.range(0); ++i) {
            children.push_back(e.createObject("window"));
            children.back()->transform()->setParent(parent, false);
        }
        for (engine::GameObject* c : children) e.destroy(c);
        e.step(0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyTheChildrenOfOneParent)->Arg(10000)->Arg(100000);

// The baseline: as many roots made and destroyed at the end of a frame.
void BM_DestroyAsManyRoots(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (auto _ : state) {
        std::vector<engine::GameObject*> objects;
        for (long i = 0; i < state.range(0); ++i) objects.push_back(e.createObject("window"));
        for (engine::GameObject* o : objects) e.destroy(o);
        e.step(0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyAsManyRoots)->Arg(10000)->Arg(100000);

} // namespace

int main(int argc, char** argv) {
    const auto compare = [](const char* shipped, const char* baseline, const std::string& n, const char* goal) {
        RatioSummary::compare(std::string(shipped) + "/" + n, std::string(baseline) + "/" + n, goal);
    };
    for (const char* n : {"1000", "20000"}) {
        compare("BM_DeepestPositionAfterTheRootMoves", "BM_RawWorldValuesOfAChain", n, "<= 2");
        compare("BM_BuildAChainWithSetParent", "BM_MakeAndDestroyRoots", n, "<= 3");
    }
    for (const char* n : {"10000", "100000", "300000"}) compare("BM_EachChildToTheFront", "BM_RawPushFront", n, "");
    for (const char* n : {"10000", "100000"}) {
        compare("BM_DestroyTheChildrenOfOneParent", "BM_DestroyAsManyRoots", n, "<= 2");
    }
    return RatioSummary::run(argc, argv);
}
