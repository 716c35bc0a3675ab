/*
 * Writes a running game's inputs and visible results to a text file that ReplayFile can load. The
 * constructor hooks into script start, server traffic and the input feed; their callbacks write
 * lines stamped with the frame last given to beginFrame. endFrame then adds the step and the
 * objects that changed since the previous frame, and finish writes the closing count without which
 * the file is refused. The engine has to outlive the recorder.
 */
#include "testkit/ReplayRecorder.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/desktop/InputRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/lua/LuaState.h"
#include "startup/ScriptStartHooks.h"
#include "net/ServerTraffic.h"
#include "testkit/ServerLine.h"

namespace testkit {

namespace {

// Pads to 16 digits, so 255 becomes 00000000000000ff.
std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine, const std::string& path, std::uint32_t seed)
    : engine_(engine), out_(path, std::ios::trunc) {
    if (!out_) throw std::runtime_error("replay file '" + path + "' cannot be written");
    out_ << "# recorded by gameclient --record-replay; gameclient --source DIR --replay FILE plays it back\n"
         << "replay 1\nseed " << seed << "\n";
    // Hooks already on the engine are reused, but their beforeMain is replaced.
    startup::ScriptStartHooks& hooks = startup::ScriptStartHooks::find(engine)
                                           ? *startup::ScriptStartHooks::find(engine)
                                           : startup::ScriptStartHooks::install(engine);
    hooks.beforeMain = [seed](lua::LuaState& state) { seedScripts(state, seed); };
    // Events met before the first beginFrame are stamped with frame 1, the initial value of
    // frame_.
    net::ServerTraffic::install(engine).seen = [this](const net::ServerTraffic::Event& event) {
        out_ << "server " << frame_ << " " << ServerLine::write(event) << "\n";
    };
    watch_ = input::InputService::of(engine).watchFeed([this](const input::InputEvent& e) { record(e); });
}

// The input and server callbacks capture this, so they have to be detached before the recorder
// goes. Both services are looked up anew because either may be absent by now.
ReplayRecorder::~ReplayRecorder() {
    if (auto* input = engine_.services().find<input::InputService>()) input->unwatchFeed(watch_);
    if (auto* server = net::ServerTraffic::find(engine_)) server->seen = nullptr;
}

void ReplayRecorder::seedScripts(lua::LuaState& state, std::uint32_t seed) {
    // The real randomseed stays reachable only through a local. A script that calls
    // math.randomseed(os.time()) restarts the same sequence, as the argument is ignored.
    state.doString("local seed = " + std::to_string(seed) +
                       "\nlocal reseed = math.randomseed\nreseed(seed)\n"
                       "math.randomseed = function() reseed(seed) end\n",
                   "=replay seed");
}

std::uint32_t ReplayRecorder::freshSeed() { return std::random_device()(); }

void ReplayRecorder::beginFrame(long frame) {
    frame_ = frame;
    if (!screenWritten_) {
        out_ << "screen " << engine_.screen().width() << " " << engine_.screen().height() << "\n";
        screenWritten_ = true;
    }
}

void ReplayRecorder::record(const input::InputEvent& event) {
    const auto text = desktop::InputRecorder::line(event, frame_, engine_.screen().height(), held_);
    if (!text) return;
    std::istringstream lines(*text);
    // One event may yield several lines, and each needs its own keyword.
    for (std::string line; std::getline(lines, line);) out_ << "input " << line << "\n";
}

void ReplayRecorder::endFrame(long frame) {
    const double step = engine_.time().unscaledDeltaTime();
    // Written only on a change: steps of 0.016, 0.016 and 0.033 give entries for frames 1 and 3.
    // step_ starts at -1, so the first frame gets one.
    if (step != step_) {
        char text[40];
        // 17 significant digits bring back exactly the same double when read, so playback advances
        // by the same step.
        std::snprintf(text, sizeof text, "%.17g", step);
        out_ << "step " << frame << " " << text << "\n";
        step_ = step;
    }
    const VisibleState now = VisibleState::of(engine_);
    for (const std::string& path : now.differing(objects_)) {
        const auto it = now.objects().find(path);
        if (it == now.objects().end()) {
            out_ << "gone " << frame << " \"" << path << "\"\n";
            continue;
        }
        const ObjectState& s = it->second;
        out_ << "object " << frame << " " << hex(s.transform) << " " << (s.active ? 1 : 0) << " " << hex(s.text) << " "
             << hex(s.picture) << " \"" << path << "\"\n";
    }
    out_ << "state " << frame << " " << hex(now.hash()) << "\n";
    // The baseline moves on only after the comparison above, so each frame is held against the one
    // before it.
    objects_ = now.objects();
    // Flushing each frame leaves the finished frames on file if the game dies later, which helps
    // in finding out where it stopped.
    out_.flush();
}

void ReplayRecorder::finish(long frames) {
    out_ << "frames " << frames << "\n";
    out_.flush();
}

} // namespace testkit
