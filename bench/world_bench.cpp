// The world as the desktop front end draws it with SDL's software renderer at 1280 × 720:
// - BM_WorldFrame/N: 10,000 sprites of N × N pixels from one atlas, all in a camera's view: the
//   frame built (placed, culled, sorted, the quads made) and painted, as every frame of a window
//   does; BM_RawWorldQuads/N draws the same picture straight: the background, then the same quads
//   (recorded from it) handed to SDL_RenderGeometry;
// - BM_CulledWorld: 100,000 sprites over a world a hundred times the view, 1% of them in it,
//   against BM_AllInView, the same 100,000 all in view: what culling leaves of the cost;
// - BM_MixedScene: sprites of three atlases (some additive), a world canvas and a screen canvas
//   with images and texts, a minimap camera drawing into a render target shown on the screen:
//   the draw calls, quads and passes of its frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RatioSummary.h"
#include "platform/bundle/Sprite.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"
#include "platform/world/WorldSprite.h"
#include "platform/world/SpriteWorld.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-world-bench").string();
    return {dir, dir, dir};
}

std::shared_ptr<bundle::Sprite> sprite(const std::string& name, const std::string& atlas, std::uint32_t rgba,
                                       int side) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) {
        for (int shift : {24, 16, 8, 0}) pixels.push_back(static_cast<std::uint8_t>((rgba >> shift) & 0xff));
    }
    return std::make_shared<bundle::Sprite>(name, atlas, side, side, std::move(pixels));
}

// An engine with the render and world layers and the toolkit, a camera of 100 pixels a unit at
// the origin (it sees x from -6.4 to 6.4 and y from -3.6 to 3.6), and a software screen.
struct World {
    engine::Engine engine{benchConfig()};
    desktop::FontLibrary fonts;
    desktop::SoftwareScreen screen{kWidth, kHeight, fonts};
    render::Camera* camera = nullptr;
    std::vector<std::shared_ptr<bundle::Sprite>> atlas;

    // Sprites of `side` pixels square, four of them in one atlas.
    explicit World(int side = 16)
        : atlas{sprite("a", "atlas", 0xd04020ffu, side), sprite("b", "atlas", 0x2040d0ffu, side),
                sprite("c", "atlas", 0x20c040ffu, side), sprite("d", "atlas", 0xc0c040ffu, side)} {
        engine.screen().setResolution(kWidth, kHeight);
        render::Graphics::install(engine);
        world::SpriteWorld::install(engine);
        ui::Toolkit::install(engine);
        engine::GameObject* o = engine.createObject("Camera");
        o->transform()->setPosition({0, 0, -10});
        camera = o->addComponent<render::Camera>();
        camera->setViewHeight(7.2f);
    }
    // `count` sprites of the atlas spread evenly over `spread` times the view in each direction.
    void scatter(int count, float spread) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-6.3f * spread, 6.3f * spread), y(-3.5f * spread, 3.5f * spread);
        for (int i = 0; i < count; ++i) {
            engine::GameObject* o = engine.createObject("s");
            o->transform()->setPosition({x(random), y(random), 0});
            o->addComponent<world::WorldSprite>()->setSprite(atlas[static_cast<std::size_t>(i) % atlas.size()]);
        }
    }
    // As a screenshot is drawn: the camera's background covers the screen. Drawn whole, as onto a
    // new screen: the screen keeps its picture and would draw nothing of a frame that changed
    // nothing (desktop_bench times that).
    void draw() {
        screen.forget();
        screen.draw(render::Graphics::of(engine).buildFrame());
    }
    std::vector<desktop::Painter::Submission> recordFrame() {
        std::vector<desktop::Painter::Submission> recorded;
        screen.painter().recordInto(&recorded);
        draw();
        screen.painter().recordInto(nullptr);
        return recorded;
    }
    // The same picture straight to the renderer: the background, then the recorded quads.
    void replay(const std::vector<desktop::Painter::Submission>& submissions) {
        SDL_SetRenderDrawColor(screen.renderer(), 48, 77, 120, 255);
        SDL_RenderClear(screen.renderer());
        for (const auto& s : submissions) {
            SDL_RenderSetClipRect(screen.renderer(), &s.clip);
            SDL_SetTextureBlendMode(s.texture, s.blend);
            SDL_RenderGeometry(screen.renderer(), s.texture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                               s.indices.data(), static_cast<int>(s.indices.size()));
        }
        SDL_RenderFlush(screen.renderer());
    }
    void report(benchmark::State& state) {
        const auto& stats = screen.painter().lastFrame();
        state.counters["draw_calls"] = static_cast<double>(stats.submissions);
        state.counters["quads"] = static_cast<double>(stats.quads);
        state.counters["passes"] = static_cast<double>(stats.passes);
    }
};

void BM_WorldFrame(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    w.scatter(10000, 1);
    w.draw(); // the atlas uploaded: the steady state of a window
    for (auto _ : state) w.draw();
    w.report(state);
}

void BM_RawWorldQuads(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    w.scatter(10000, 1);
    w.draw();
    const auto recorded = w.recordFrame();
    for (auto _ : state) w.replay(recorded);
    state.counters["draw_calls"] = static_cast<double>(recorded.size());
}

void BM_CulledWorld(benchmark::State& state) {
    World w;
    w.scatter(100000, 10); // a world of 100 views, 1% of the sprites in the one seen
    w.draw();
    for (auto _ : state) w.draw();
    w.report(state);
}

void BM_AllInView(benchmark::State& state) {
    World w;
    w.scatter(100000, 1);
    w.draw();
    for (auto _ : state) w.draw();
    w.report(state);
}

engine::GameObject* uiNode(engine::Engine& e, engine::GameObject* parent, float x, float y, float width, float height) {
    engine::GameObject* o = e.createObject("node", std::make_unique<ui::UiTransform>());
    if (parent) o->transform()->setParent(parent->transform(), false);
    static_cast<ui::UiTransform*>(o->transform())->setPlacement({0, 0}, {0, 0}, {0, 0}, {x, y}, {width, height});
    return o;
}

void BM_MixedScene(benchmark::State& state) {
    World w;
    w.scatter(2000, 1);
    const auto second = sprite("e", "effects", 0xffffff80u, 32);
    const auto third = sprite("f", "props", 0x806040ffu, 24);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-6, 6), y(-3.4f, 3.4f);
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* o = w.engine.createObject(i % 3 ? "prop" : "glow");
        o->transform()->setPosition({x(random), y(random), 0});
        auto* r = o->addComponent<world::WorldSprite>();
        r->setSprite(i % 3 ? third : second);
        if (i % 3 == 0) r->setBlendMode(render::BlendMode::Additive);
        r->setOrderInLayer(i % 3 == 0 ? 2 : 1);
    }
    // A sign in the world with an image and a label.
    engine::GameObject* sign = w.engine.createObject("Sign", std::make_unique<ui::UiTransform>());
    auto* signCanvas = sign->addComponent<ui::Canvas>();
    signCanvas->setRenderMode(ui::Canvas::RenderMode::World);
    signCanvas->setOrderInLayer(3);
    static_cast<ui::UiTransform*>(sign->transform())
        ->setPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {200, 100});
    sign->transform()->setLocalScale({0.01f, 0.01f, 1});
    uiNode(w.engine, sign, 0, 0, 200, 100)->addComponent<ui::Image>()->setColor({0.9f, 0.8f, 0.5f, 1});
    uiNode(w.engine, sign, 10, 10, 180, 40)->addComponent<ui::Text>()->setText("Open");
    // A minimap camera drawing into a render target, shown by a screen canvas with a HUD.
    auto target = std::make_shared<render::Texture>("minimap", 160, 90, true);
    engine::GameObject* mini = w.engine.createObject("Minimap");
    mini->transform()->setPosition({0, 0, -10});
    auto* miniCamera = mini->addComponent<render::Camera>();
    miniCamera->setViewHeight(20);
    miniCamera->setTargetTexture(target);
    engine::GameObject* hud = w.engine.createObject("Hud", std::make_unique<ui::UiTransform>());
    hud->addComponent<ui::Canvas>();
    uiNode(w.engine, hud, 1100, 610, 160, 90)->addComponent<ui::Image>()->setTexture(target);
    for (int i = 0; i < 20; ++i) {
        uiNode(w.engine, hud, 20 + 60.0f * static_cast<float>(i), 20, 50, 50)
            ->addComponent<ui::Image>()
            ->setSprite(w.atlas[0]);
        auto* label = uiNode(w.engine, hud, 20 + 60.0f * static_cast<float>(i), 80, 50, 20)->addComponent<ui::Text>();
        label->setText(std::to_string(i * 10));
    }
    w.engine.step(1.0 / 60);
    w.draw();
    for (auto _ : state) w.draw();
    w.report(state);
}

// Sprites of 16, 24 and 32 pixels: the smaller, the more of the frame's time is ours.
BENCHMARK(BM_WorldFrame)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWorldQuads)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CulledWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedScene)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_WorldFrame/16", "BM_RawWorldQuads/16", "<= 1.2");
    RatioSummary::compare("BM_WorldFrame/24", "BM_RawWorldQuads/24", "<= 1.2");
    RatioSummary::compare("BM_WorldFrame/32", "BM_RawWorldQuads/32", "<= 1.2");
    RatioSummary::compare("BM_CulledWorld", "BM_AllInView", "<= 0.1");
    return RatioSummary::run(argc, argv);
}
