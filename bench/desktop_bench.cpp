// The desktop front end drawing a busy screen with SDL's software renderer at 1280 × 720:
// - BM_DrawFrame: 2,000 images (sprites of two atlases, tinted, some faded) and 200 texts, the
//   draw list taken from the canvas and painted, as every frame of a window does; `vs_raw` is its
//   time over that of the same submissions (recorded from it) handed straight to
//   SDL_RenderGeometry, which BM_RawGeometry times alone;
// - BM_UnchangedFrame: a whole frame with nothing changed since the last: the engine's step, the
//   draw list, the paint (texts come from their cache, the canvas keeps its placement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiTransform.h"

namespace {

constexpr int kImages = 2000;
constexpr int kTexts = 200;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-desktop-bench").string();
    return {dir, dir, dir};
}

// The services the toolkit's canvases ask their engine for, as the runner's set-up adds them.
struct ToolkitServices {
    explicit ToolkitServices(engine::Engine& engine) {
        render::Graphics::install(engine);
        ui::Toolkit::install(engine);
    }
};

std::shared_ptr<bundle::Sprite> sprite(const std::string& name, const std::string& atlas, std::uint32_t rgba,
                                       int side) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) {
        // A lighter border, so the sprite is not one flat colour.
        const bool edge = i % side == 0 || i / side == 0;
        for (int shift : {24, 16, 8, 0})
            pixels.push_back(static_cast<std::uint8_t>(edge && shift ? 255 : (rgba >> shift) & 0xff));
    }
    return std::make_shared<bundle::Sprite>(name, atlas, side, side, std::move(pixels));
}

struct BusyScreen {
    engine::Engine engine{benchConfig()};
    ToolkitServices services{engine};
    desktop::FontLibrary fonts;
    desktop::SoftwareScreen screen{1280, 720, fonts};
    std::vector<std::shared_ptr<bundle::Sprite>> sprites{sprite("a", "icons", 0xd04020ffu, 32),
                                                         sprite("b", "icons", 0x2040d0ffu, 48),
                                                         sprite("c", "frames", 0x20c040c0u, 64)};

    BusyScreen() {
        engine::GameObject* root = engine.createObject("Canvas", std::make_unique<ui::UiTransform>());
        root->addComponent<ui::Canvas>();
        // Images first, in runs of the same atlas (as a window's pieces usually are), then texts.
        for (int i = 0; i < kImages; ++i) {
            auto* image = add(root, static_cast<float>((i * 37) % 1240), static_cast<float>((i * 53) % 690), 40, 30)
                              ->addComponent<ui::Image>();
            image->setSprite(sprites[static_cast<std::size_t>((i / 100) % 3)]);
            image->setColor({1, 1, 1, i % 10 == 0 ? 0.7f : 1.0f});
        }
        for (int i = 0; i < kTexts; ++i) {
            auto* text = add(root, static_cast<float>((i * 97) % 1160), static_cast<float>((i * 31) % 696), 120, 24)
                             ->addComponent<ui::Text>();
            text->setText("Label " + std::to_string(i));
            text->setFontSize(16);
            text->setColor({1, 1, 1, 1});
        }
        engine.step(1.0 / 60);
    }
    engine::GameObject* add(engine::GameObject* root, float x, float y, float w, float h) {
        engine::GameObject* o = engine.createObject("node", std::make_unique<ui::UiTransform>());
        o->transform()->setParent(root->transform(), false);
        static_cast<ui::UiTransform*>(o->transform())->setPlacement({0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h});
        return o;
    }
    void clear() {
        SDL_SetRenderDrawColor(screen.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer());
    }
    void draw() {
        clear();
        screen.painter().draw(ui::DrawList::ofScreen(engine), 1280, 720);
        SDL_RenderFlush(screen.renderer());
    }
    // The geometry one frame submits, recorded from the painter.
    std::vector<desktop::Painter::Submission> recordFrame() {
        std::vector<desktop::Painter::Submission> recorded;
        screen.painter().recordInto(&recorded);
        draw();
        screen.painter().recordInto(nullptr);
        return recorded;
    }
    void replay(const std::vector<desktop::Painter::Submission>& submissions) {
        clear();
        SDL_SetRenderDrawBlendMode(screen.renderer(), SDL_BLENDMODE_BLEND);
        for (const auto& s : submissions) {
            SDL_RenderSetClipRect(screen.renderer(), &s.clip);
            SDL_RenderGeometry(screen.renderer(), s.texture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                               s.indices.data(), static_cast<int>(s.indices.size()));
        }
        SDL_RenderFlush(screen.renderer());
    }
};

void BM_DrawFrame(benchmark::State& state) {
    BusyScreen busy;
    busy.draw();  // sprites uploaded, texts rasterised: the steady state of a window
    for (auto _ : state) busy.draw();
    state.counters["submissions"] = static_cast<double>(busy.screen.painter().lastFrame().submissions);

    // Both paths again, taking turns, so that the machine's drift falls on both alike.
    const auto recorded = busy.recordFrame();
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{};
    Clock::duration ours{};
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const auto t0 = Clock::now();
        busy.replay(recorded);
        const auto t1 = Clock::now();
        busy.draw();
        ours += Clock::now() - t1;
        raw += t1 - t0;
    }
    state.counters["vs_raw"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(raw).count();
}

void BM_RawGeometry(benchmark::State& state) {
    BusyScreen busy;
    busy.draw();
    const auto recorded = busy.recordFrame();
    for (auto _ : state) busy.replay(recorded);
    state.counters["submissions"] = static_cast<double>(recorded.size());
}

void BM_UnchangedFrame(benchmark::State& state) {
    BusyScreen busy;
    busy.draw();
    for (auto _ : state) {
        busy.engine.step(1.0 / 60);
        busy.draw();
    }
    state.counters["text_renders"] = static_cast<double>(busy.screen.painter().texts().renderCount());
}

BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
