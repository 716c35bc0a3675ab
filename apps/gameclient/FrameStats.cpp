/*
 * Collects frame times and, when a batch of `every_` is full, logs one line with their median and
 * worst beside counts read from the engine's services at that moment. Then the batch starts again
 * empty.
 */
#include "FrameStats.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/audio/SoundDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Graphics.h"
#include "platform/tween/TweenRunner.h"
#include "startup/LuaClient.h"

namespace {

std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1000);
    return text;
}

std::string luaMemory(engine::Engine& engine) {
    lua::LuaState* state = startup::LuaClient::GetMainState(engine);
    if (!state) return "-";
    // Lua reports whole kilobytes and the remaining bytes separately: 1946 and 512 make 1993216
    // bytes, printed as 1.9 MB.
    const double bytes = lua_gc(state->L(), LUA_GCCOUNT, 0) * 1024.0 + lua_gc(state->L(), LUA_GCCOUNTB, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

template <class T>
std::string countOrDash(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "-";
}

} // namespace

FrameStats::FrameStats(engine::Engine& engine, long every) : engine_(engine), every_(every) {
    // The cap keeps a huge interval from reserving its memory up front; the vector still grows
    // past it when needed.
    seconds_.reserve(static_cast<std::size_t>(std::min(every, 100000L)));
}

void FrameStats::frameDone(long frame, double seconds) {
    seconds_.push_back(seconds);
    if (static_cast<long>(seconds_.size()) < every_) return;
    logLine(frame);
    seconds_.clear();
}

void FrameStats::logLine(long lastFrame) {
    // Sorts a copy, never empty because frameDone adds a time before it calls this, so back() is
    // valid and holds the worst.
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // An even count averages the middle two: for 1, 2, 4 and 9 ms these are indexes 1 and 2,
    // giving 3 ms.
    const double median =
        sorted.size() % 2 ? sorted[sorted.size() / 2] : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::optional<std::size_t> drawCalls;
    // While no frame has been drawn the count stays unset and prints as "-", not as 0.
    if (auto* graphics = engine_.services().find<render::Graphics>(); graphics && graphics->drawn().frame > 0) {
        drawCalls = graphics->drawn().drawCalls;
    }
    std::optional<int> sounds;
    if (auto* device = engine_.services().find<audio::SoundDevice>()) sounds = device->voicesInUse();
    std::optional<std::size_t> tweens;
    if (auto* runner = engine_.services().find<tween::TweenRunner>()) tweens = runner->playingCount();
    // Both ends count: with 60 times collected and last frame 120, the first is 120 - 60 + 1 = 61.
    const long first = lastFrame - static_cast<long>(seconds_.size()) + 1;
    engine::Log::info("stats: frames " + std::to_string(first) + "-" + std::to_string(lastFrame) + ": frame " +
                      milliseconds(median) + " median, " + milliseconds(sorted.back()) + " worst; Lua " +
                      luaMemory(engine_) + "; draw calls " + countOrDash(drawCalls) + "; objects " +
                      std::to_string(engine_.objectCount()) + "; sounds " + countOrDash(sounds) + "; tweens " +
                      countOrDash(tweens));
}
