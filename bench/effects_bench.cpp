// Particles as the desktop front end draws them with SDL's software renderer at 1280 × 720:
// - BM_EffectFrame/N: one emitter of 10,000 live particles of N × N pixels (one sprite), all in
//   a camera's view: a frame stepped (the particles moved by gravity and drag, aged, their sizes
//   and colours along their lives) and drawn (the quads made, sorted and painted);
//   BM_RawParticles/N does the same by hand: the same integration over a flat list, then the
//   same quads in one SDL_RenderGeometry call;
// - BM_EffectOffScreen: the 10,000 particles stepped while the camera looks elsewhere: culled,
//   so only their step is paid;
// - BM_FinishedEmitters: 1,000 emitters whose particles are all gone: what they cost a frame.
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
#include "platform/effects/EffectWorld.h"
#include "platform/effects/Emitter.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Toolkit.h"
#include "platform/world/SpriteWorld.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCount = 10000;
constexpr float kStep = 1.0f / 60;
constexpr float kGravity = -0.05f;
constexpr float kDrag = 0.01f;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-effects-bench").string();
    return {dir, dir, dir};
}

std::shared_ptr<bundle::Sprite> dot(int side) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4), 255);
    return std::make_shared<bundle::Sprite>("dot", "effects", side, side, std::move(pixels));
}

// An engine with the render, world, toolkit and effects services, a camera of 100 pixels a
// unit at the origin (x from -6.4 to 6.4, y from -3.6 to 3.6) and a software screen; one emitter
// whose 10,000 particles are born at once over the view, drifting slowly enough to stay in it.
struct Scene {
    engine::Engine engine{benchConfig()};
    desktop::FontLibrary fonts;
    desktop::SoftwareScreen screen{kWidth, kHeight, fonts};
    render::Camera* camera = nullptr;
    effects::Emitter* emitter = nullptr;

    explicit Scene(int side) {
        engine.screen().setResolution(kWidth, kHeight);
        render::Graphics::install(engine);
        world::SpriteWorld::install(engine);
        ui::Toolkit::install(engine);
        effects::EffectWorld::install(engine);
        engine::GameObject* o = engine.createObject("Camera");
        o->transform()->setPosition({0, 0, -10});
        camera = o->addComponent<render::Camera>();
        camera->setViewHeight(7.2f);
        emitter = engine.createObject("Confetti")->addComponent<effects::Emitter>();
        effects::EffectSettings s;
        s.perSecond = 0;
        s.limit = kCount;
        s.life = {1e6f, 1e6f};
        s.speed = {0.01f, 0.1f};
        s.size = effects::ValueRange::fixed(static_cast<float>(side) / 100);
        s.shape.kind = effects::EmitterShape::Kind::Box;
        s.shape.size = {12, 6.6f};
        s.gravity = {0, kGravity};
        s.drag = kDrag;
        s.seed = 5;
        emitter->configure(s);
        emitter->player().setSprite(dot(side));
        emitter->player().simulation().emit(kCount);
    }
    void frame() {
        engine.step(kStep);
        screen.draw(render::Graphics::of(engine).buildFrame());
    }
    std::vector<desktop::Painter::Submission> recordFrame() {
        std::vector<desktop::Painter::Submission> recorded;
        screen.painter().recordInto(&recorded);
        frame();
        screen.painter().recordInto(nullptr);
        return recorded;
    }
};

void BM_EffectFrame(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    s.frame(); // the sprite uploaded: the steady state of a window
    for (auto _ : state) s.frame();
    state.counters["particles"] = static_cast<double>(s.emitter->player().simulation().count());
    state.counters["draw_calls"] = static_cast<double>(s.screen.painter().lastFrame().submissions);
}

// The same particles by hand: a flat list integrated as the emitter does (gravity, drag, age),
// each made a quad of the sprite's texture and drawn in one call.
struct RawParticle {
    float x, y, vx, vy, age, size;
};

void BM_RawParticles(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Scene s(side);
    s.frame();
    const auto recorded = s.recordFrame();
    SDL_Texture* texture = recorded.front().texture;
    const SDL_FPoint uv[4] = {recorded.front().vertices[0].tex_coord, recorded.front().vertices[1].tex_coord,
                              recorded.front().vertices[2].tex_coord, recorded.front().vertices[3].tex_coord};
    std::vector<RawParticle> particles;
    for (const effects::Particle& p : s.emitter->player().simulation().particles())
        particles.push_back({p.x, p.y, p.vx, p.vy, p.age, p.size});
    std::vector<SDL_Vertex> vertices(particles.size() * 4);
    std::vector<int> indices;
    for (int i = 0; i < static_cast<int>(particles.size()); ++i) {
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(i * 4 + k);
    }
    SDL_Renderer* renderer = s.screen.renderer();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        const float keep = 1 - kDrag * kStep;
        for (std::size_t i = 0; i < particles.size(); ++i) {
            RawParticle& p = particles[i];
            p.age += kStep;
            p.vx *= keep;
            p.vy = (p.vy + kGravity * kStep) * keep;
            p.x += p.vx * kStep;
            p.y += p.vy * kStep;
            const float cx = kWidth / 2.0f + p.x * 100, cy = kHeight / 2.0f - p.y * 100, h = p.size * 50;
            // Upper-left, upper-right, lower-right, lower-left on the screen (y down): the order in
            // which SDL's software renderer copies an upright quad instead of rasterising it.
            const SDL_FPoint corners[4] = {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}};
            for (int k = 0; k < 4; ++k) vertices[i * 4 + k] = {corners[k], {255, 255, 255, 255}, uv[k]};
        }
        SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetClipRect(renderer, &recorded.front().clip);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderFlush(renderer);
    }
    state.counters["particles"] = static_cast<double>(particles.size());
}

void BM_EffectOffScreen(benchmark::State& state) {
    Scene s(16);
    s.camera->transform()->setPosition({100, 0, -10});
    s.frame();
    for (auto _ : state) s.frame();
    state.counters["draw_calls"] = static_cast<double>(s.screen.painter().lastFrame().submissions);
}

void BM_EffectOffScreenUnsimulated(benchmark::State& state) {
    Scene s(16);
    s.camera->transform()->setPosition({100, 0, -10});
    s.emitter->player().simulation().clear();
    s.frame();
    for (auto _ : state) s.frame();
}

void BM_FinishedEmitters(benchmark::State& state) {
    Scene s(16);
    s.emitter->player().simulation().clear();
    for (int i = 0; i < 1000; ++i) {
        auto* e = s.engine.createObject("Done")->addComponent<effects::Emitter>();
        e->player().simulation().stop(true);
    }
    s.frame();
    for (auto _ : state) s.frame();
}

BENCHMARK(BM_EffectFrame)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawParticles)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectOffScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectOffScreenUnsimulated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedEmitters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_EffectFrame/8", "BM_RawParticles/8", "<= 1.5");
    RatioSummary::compare("BM_EffectFrame/16", "BM_RawParticles/16", "<= 1.5");
    RatioSummary::compare("BM_EffectOffScreen", "BM_EffectFrame/16", "small");
    return RatioSummary::run(argc, argv);
}
