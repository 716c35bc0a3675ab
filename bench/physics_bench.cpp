// 1,000 dynamic balls dropped into a box and settling, stepped at 60 Hz for the first four seconds
// (240 steps an iteration set, each step timed on its own):
// - BM_PhysicsWorldStep: the engine's world made by a script (templates through AddComponent,
//   a ContactWatcher on every ball whose Lua listeners count the touches that begin and end),
//   one fixed step as the engine's clock runs it: moved objects carried, Box2D's step, the
//   objects placed, the step's contacts handed to Lua;
// - BM_RawBox2dStep: the same world built on Box2D alone in this binary and stepped alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "RatioSummary.h"
#include "ScriptHostBed.h"
#include "platform/physics/BodyWorld.h"

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 40;
constexpr float kRadius = 0.2f;
constexpr float kSpacing = 0.5f;
constexpr float kStep = 1.0f / 60;
constexpr int kSteps = 240;

// The box: a floor and two walls, 14 wide and 30 high, its floor's top at y = 0.
const char* const kMain = R"(
require "Engine.Body"
require "Engine.HitBox"
require "Engine.HitCircle"
touches = 0
function Main()
    local function wall(name, x, y, w, h)
        local o = Engine.GameObject.New(name)
        o.transform.position = Vector3.New(x, y, 0)
        o:AddComponent("HitBox", {size = {w, h}})
    end
    wall("Floor", 0, -0.5, 14, 1)
    wall("Left", -7.5, 15, 1, 30)
    wall("Right", 7.5, 15, 1, 30)
    local count = function() touches = touches + 1 end
    for row = 0, ROWS - 1 do
        for column = 0, COLUMNS - 1 do
            local o = Engine.GameObject.New("Ball")
            local x = (column - (COLUMNS - 1) / 2) * SPACING + row * 0.01
            o.transform.position = Vector3.New(x, 1 + row * SPACING, 0)
            o:AddComponent("Body", {sleepAllowed = false})
            o:AddComponent("HitCircle", {radius = RADIUS, friction = 0.4, restitution = 0.1})
            local heard = o:AddComponent("ContactWatcher")
            heard:AddListener("touchBegin", count)
            heard:AddListener("touchEnd", count)
        end
    end
end
)";

std::string mainLua() {
    return "COLUMNS = " + std::to_string(kColumns) + " ROWS = " + std::to_string(kRows) +
           " SPACING = " + std::to_string(kSpacing) + " RADIUS = " + std::to_string(kRadius) + "\n" + kMain;
}

void BM_PhysicsWorldStep(benchmark::State& s) {
    double touches = 0;
    for (auto _ : s) {
        s.PauseTiming();
        auto bed = std::make_unique<ScriptHostBed>(mainLua(), "gc-physics-bench");
        physics::BodyWorld& world = physics::BodyWorld::of(bed->engine());
        world.setGravity({0, -9.81f});
        s.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world.step(kStep);
        s.PauseTiming();
        lua_getglobal(bed->L(), "touches");
        touches += lua_tonumber(bed->L(), -1);
        lua_pop(bed->L(), 1);
        bed.reset();
        s.ResumeTiming();
    }
    s.counters["bodies"] = static_cast<double>(kColumns * kRows);
    // Touches that began or ended, as both balls' listeners heard them.
    s.counters["heard_per_step"] = touches / static_cast<double>(s.iterations() * kSteps);
    s.SetItemsProcessed(s.iterations() * kSteps);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMillisecond);

struct RawWorld {
    b2World world{{0, -9.81f}};
    RawWorld() {
        const auto wall = [this](float x, float y, float w, float h) {
            b2BodyDef def;
            def.position = {x, y};
            b2PolygonShape box;
            box.SetAsBox(w / 2, h / 2);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.friction = 0.4f;
            world.CreateBody(&def)->CreateFixture(&fixture);
        };
        wall(0, -0.5f, 14, 1);
        wall(-7.5f, 15, 1, 30);
        wall(7.5f, 15, 1, 30);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.allowSleep = false;
                def.position = {
                    (static_cast<float>(column) - (kColumns - 1) / 2.0f) * kSpacing + static_cast<float>(row) * 0.01f,
                    1 + static_cast<float>(row) * kSpacing};
                b2CircleShape circle;
                circle.m_radius = kRadius;
                b2FixtureDef fixture;
                fixture.shape = &circle;
                fixture.density = 1;
                fixture.friction = 0.4f;
                fixture.restitution = 0.1f;
                world.CreateBody(&def)->CreateFixture(&fixture);
            }
        }
    }
};

void BM_RawBox2dStep(benchmark::State& s) {
    for (auto _ : s) {
        s.PauseTiming();
        auto raw = std::make_unique<RawWorld>();
        s.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) raw->world.Step(kStep, 8, 3);
        s.PauseTiming();
        raw.reset();
        s.ResumeTiming();
    }
    s.counters["bodies"] = static_cast<double>(kColumns * kRows);
    s.SetItemsProcessed(s.iterations() * kSteps);
}
BENCHMARK(BM_RawBox2dStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_PhysicsWorldStep", "BM_RawBox2dStep", "<= 1.2");
    return RatioSummary::run(argc, argv);
}
