// The UI toolkit's hot paths beside plain loops doing the same arithmetic:
// - a hit test at one point over 2,000 drawables, against a loop over their screen rectangles;
// - the layout of a 2,020-node tree after a screen resize, against a recursion over plain structs;
// - a 500-row list laid out by the layout pass after one row changes size, against a full re-layout
//   of the same list (every row and label measured and arranged again).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Toolkit.h"
#include "platform/engine/Rect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/layout/FitToContent.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiTransform.h"

namespace {

using engine::Rect;
using engine::Vector2;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-ui-bench").string();
    return {dir, dir, dir};
}

// The services the toolkit's canvases ask their engine for, as the runner's set-up adds them.
struct ToolkitServices {
    explicit ToolkitServices(engine::Engine& engine) {
        render::Graphics::install(engine);
        ui::Toolkit::install(engine);
    }
};

ui::UiTransform* rectOf(engine::GameObject* o) { return static_cast<ui::UiTransform*>(o->transform()); }

engine::GameObject* child(engine::Engine& e, engine::GameObject* parent) {
    engine::GameObject* o = e.createObject("node", std::make_unique<ui::UiTransform>());
    o->transform()->setParent(parent->transform(), false);
    return o;
}

// ---- hit test ----

// A full-screen image at the back, then 1,999 images of 20 × 15 in a grid that starts at (10, 10);
// the probe point (5, 5) lies in the back image only, so both loops look at every rectangle.
constexpr int gridColumns = 50;
constexpr int drawables = 2000;
const Vector2 probe{5, 5};

struct HitScene {
    engine::Engine engine{benchConfig()};
    ToolkitServices services{engine};
    engine::GameObject* root = nullptr;
    ui::Canvas* canvas = nullptr;
    std::vector<Rect> rects;

    HitScene() {
        root = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
        canvas = root->addComponent<ui::Canvas>();
        engine::GameObject* back = child(engine, root);
        rectOf(back)->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        back->addComponent<ui::Image>();
        rects.push_back({0, 0, 1280, 720});
        for (int i = 1; i < drawables; ++i) {
            const float x = 10.0f + 25.0f * static_cast<float>((i - 1) % gridColumns);
            const float y = 10.0f + 17.0f * static_cast<float>((i - 1) / gridColumns);
            engine::GameObject* o = child(engine, root);
            rectOf(o)->setPlacement({0, 0}, {0, 0}, {0, 0}, {x, y}, {20, 15});
            o->addComponent<ui::Image>();
            rects.push_back({x, y, 20, 15});
        }
        canvas->refresh();
    }
};

int plainHitTest(const std::vector<Rect>& rects, Vector2 p) {
    for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
        const Rect& r = rects[static_cast<std::size_t>(i)];
        if (p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax()) return i;
    }
    return -1;
}

void BM_PlainLoopOver2000ScreenRects(benchmark::State& state) {
    HitScene scene;
    for (auto _ : state) {
        Vector2 p = probe;
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(plainHitTest(scene.rects, p));
    }
}
BENCHMARK(BM_PlainLoopOver2000ScreenRects);

void BM_CanvasHitTestOver2000Drawables(benchmark::State& state) {
    HitScene scene;
    if (!scene.canvas->hitTest(probe)) state.SkipWithError("the probe hits nothing");
    for (auto _ : state) {
        Vector2 p = probe;
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(scene.canvas->hitTest(p));
    }
}
BENCHMARK(BM_CanvasHitTestOver2000Drawables);

// The event system's hit test: the canvases on the screen, then the hit with its object handles
// and the point in the drawable's plane.
void BM_RouterHitTestOver2000Drawables(benchmark::State& state) {
    HitScene scene;
    ui::PointerRouter& router = ui::PointerRouter::of(scene.engine);
    for (auto _ : state) benchmark::DoNotOptimize(router.hitTest(probe));
}
BENCHMARK(BM_RouterHitTestOver2000Drawables);

// ---- layout after a resize ----

// 20 panels filling the canvas, each with 10 rows stretched across it, each row with 9 cells
// stretched in height: 2,020 rectangles, every one of which changes size when the screen does.
constexpr int panels = 20, rows = 10, cells = 9;

struct LayoutScene {
    engine::Engine engine{benchConfig()};
    ToolkitServices services{engine};
    ui::Canvas* canvas = nullptr;

    LayoutScene() {
        engine::GameObject* root = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
        canvas = root->addComponent<ui::Canvas>();
        for (int p = 0; p < panels; ++p) {
            engine::GameObject* panel = child(engine, root);
            rectOf(panel)->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
            for (int r = 0; r < rows; ++r) {
                engine::GameObject* row = child(engine, panel);
                const float bottom = static_cast<float>(r) / rows;
                rectOf(row)->setPlacement({0, bottom}, {1, bottom + 0.1f}, {0.5f, 0.5f}, {0, 0}, {-4, -2});
                for (int c = 0; c < cells; ++c) {
                    engine::GameObject* cell = child(engine, row);
                    const float left = static_cast<float>(c) / cells;
                    rectOf(cell)->setPlacement({left, 0}, {left + 1.0f / cells, 1}, {0.5f, 0.5f}, {0, 0}, {-2, -2});
                    cell->addComponent<ui::Image>();
                }
            }
        }
        canvas->refresh();
    }
};

// The shipping path: the canvas follows the new screen size (every rectangle laid out again) and
// rebuilds its drawables' screen placement, as the next hit test or draw does.
void BM_CanvasRelayoutAfterResize2020Nodes(benchmark::State& state) {
    LayoutScene scene;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        scene.engine.screen().setResolution(wide ? 1281 : 1280, wide ? 721 : 720);
        scene.canvas->refresh();
    }
    state.SetItemsProcessed(state.iterations() * (panels + panels * rows + panels * rows * cells));
}
BENCHMARK(BM_CanvasRelayoutAfterResize2020Nodes);

// The two halves of it: the rectangles alone (the root's size changes), then the screen
// placement of the 1,800 drawables alone.
void BM_RectanglesOnlyAfterResize2020Nodes(benchmark::State& state) {
    LayoutScene scene;
    bool wide = false;
    auto* root = rectOf(scene.canvas->gameObject());
    for (auto _ : state) {
        wide = !wide;
        root->setSizeDelta({wide ? 1281.0f : 1280.0f, 720});
    }
}
BENCHMARK(BM_RectanglesOnlyAfterResize2020Nodes);

void BM_PlacementRebuild1800Drawables(benchmark::State& state) {
    LayoutScene scene;
    for (auto _ : state) {
        scene.canvas->invalidate();
        scene.canvas->refresh();
    }
}
BENCHMARK(BM_PlacementRebuild1800Drawables);

// The same edges from the same formula over plain structs: each node's rectangle from its
// parent's, then its screen rectangle from the parent's origin.
struct PlainNode {
    Vector2 anchorMin, anchorMax, sizeDelta;
    std::vector<PlainNode> children;
    Rect screen;
};

void layoutPlain(PlainNode& node, const Rect& parent) {
    const float left = parent.x + node.anchorMin.x * parent.width - node.sizeDelta.x / 2;
    const float right = parent.x + node.anchorMax.x * parent.width + node.sizeDelta.x / 2;
    const float bottom = parent.y + node.anchorMin.y * parent.height - node.sizeDelta.y / 2;
    const float top = parent.y + node.anchorMax.y * parent.height + node.sizeDelta.y / 2;
    node.screen = {left, bottom, right - left, top - bottom};
    for (PlainNode& c : node.children) layoutPlain(c, node.screen);
}

void BM_PlainLayout2020Nodes(benchmark::State& state) {
    PlainNode root;
    for (int p = 0; p < panels; ++p) {
        PlainNode& panel = root.children.emplace_back(PlainNode{{0, 0}, {1, 1}, {-20, -20}, {}, {}});
        for (int r = 0; r < rows; ++r) {
            const float bottom = static_cast<float>(r) / rows;
            PlainNode& row = panel.children.emplace_back(PlainNode{{0, bottom}, {1, bottom + 0.1f}, {-4, -2}, {}, {}});
            for (int c = 0; c < cells; ++c) {
                const float left = static_cast<float>(c) / cells;
                row.children.emplace_back(PlainNode{{left, 0}, {left + 1.0f / cells, 1}, {-2, -2}, {}, {}});
            }
        }
    }
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        Rect screen{0, 0, wide ? 1281.0f : 1280.0f, wide ? 721.0f : 720.0f};
        for (PlainNode& panel : root.children) layoutPlain(panel, screen);
        benchmark::DoNotOptimize(root.children.back().children.back().children.back().screen);
    }
    state.SetItemsProcessed(state.iterations() * (panels + panels * rows + panels * rows * cells));
}
BENCHMARK(BM_PlainLayout2020Nodes);

// ---- a list laid out after one row changes ----

// 500 rows in a vertical line that fits its height to them; each row a horizontal line of an icon
// (40 × 40 by its hints) and a label ("Item 123", measured), sized to fit. Row 250's hints switch
// its height between 48 and 64.
constexpr int listRows = 500;
constexpr int changedRow = 250;

struct ListScene {
    engine::Engine engine{benchConfig()};
    ToolkitServices services{engine};
    ui::UiTransform* list = nullptr;
    ui::LayoutHints* changing = nullptr;
    bool tall = false;

    ListScene() {
        engine::GameObject* root = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
        root->addComponent<ui::Canvas>();
        engine::GameObject* listObject = child(engine, root);
        list = rectOf(listObject);
        list->setPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        auto* column = listObject->addComponent<ui::LineLayout>();
        column->setChildWidth(ui::LineLayout::ChildSizing::Fill);
        column->setChildHeight(ui::LineLayout::ChildSizing::Fit);
        column->setSpacing(4);
        listObject->addComponent<ui::FitToContent>()->setHeight(ui::FitToContent::Fit::Preferred);
        for (int i = 0; i < listRows; ++i) {
            engine::GameObject* row = child(engine, listObject);
            auto* line = row->addComponent<ui::LineLayout>();
            line->setAxis(ui::LineLayout::Axis::Horizontal);
            line->setChildWidth(ui::LineLayout::ChildSizing::Fit);
            line->setChildHeight(ui::LineLayout::ChildSizing::Fit);
            line->setSpacing(8);
            line->setPadding({8, 8, 4, 4});
            line->setChildAlignment(ui::TextAlign::Left);
            if (i == changedRow) changing = row->addComponent<ui::LayoutHints>();
            engine::GameObject* icon = child(engine, row);
            icon->addComponent<ui::Image>();
            icon->addComponent<ui::LayoutHints>()->setPreferred({40, 40});
            engine::GameObject* label = child(engine, row);
            auto* text = label->addComponent<ui::Text>();
            text->setFontSize(20);
            text->setText("Item " + std::to_string(i));
        }
        engine.step(1.0 / 60);  // laid out once, as after the first frame
    }
    ui::LayoutPass& pass() { return ui::LayoutPass::of(engine); }
    void resizeRow() {
        tall = !tall;
        changing->setPreferred({-1, tall ? 64.0f : 48.0f});
    }
    // The frame's pass after the change: only the row and the list are measured again.
    void relayoutChanged() {
        resizeRow();
        pass().run();
    }
    // Everything measured and arranged from scratch.
    void relayoutAll() {
        resizeRow();
        pass().rebuild(*list);
    }
};

void BM_ListRelayoutAfterOneRowResized500(benchmark::State& state) {
    ListScene scene;
    const std::size_t measured = scene.pass().measuredCount();
    for (auto _ : state) scene.relayoutChanged();
    state.counters["measured_per_pass"] =
        static_cast<double>(scene.pass().measuredCount() - measured) / static_cast<double>(state.iterations());
    // Both ways again, taking turns, so that the machine's drift falls on both alike.
    using Clock = std::chrono::steady_clock;
    Clock::duration changed{};
    Clock::duration all{};
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const auto t0 = Clock::now();
        scene.relayoutChanged();
        const auto t1 = Clock::now();
        scene.relayoutAll();
        all += Clock::now() - t1;
        changed += t1 - t0;
    }
    state.counters["full_vs_this"] =
        std::chrono::duration<double>(all).count() / std::chrono::duration<double>(changed).count();
}
BENCHMARK(BM_ListRelayoutAfterOneRowResized500);

// The baseline: the same change, the whole list laid out again.
void BM_ListFullRelayout500(benchmark::State& state) {
    ListScene scene;
    const std::size_t measured = scene.pass().measuredCount();
    for (auto _ : state) scene.relayoutAll();
    state.counters["measured_per_pass"] =
        static_cast<double>(scene.pass().measuredCount() - measured) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListFullRelayout500);

} // namespace

BENCHMARK_MAIN();
