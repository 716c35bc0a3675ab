#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/input/KeyCode.h"
#include "testkit/VisibleState.h"

namespace engine {
class Engine;
}
namespace input {
struct InputEvent;
}
namespace lua {
class LuaState;
}

namespace testkit {

// Records a run into a replay file (ReplayFile's format) while it lives: the screen, the seed the
// scripts' random numbers start from (math.random is seeded with it in every script state, and
// math.randomseed keeps to it), each frame's step, the player's input, what the server connection
// met (connect outcomes, packets, disconnects), and after every frame the
// hash of the visible state with the objects that changed. Lines are written as each frame ends.
class ReplayRecorder {
public:
    // Opens `path`; throws std::runtime_error naming it when it cannot be written. Call before the
    // first scene is built: it adds the engine's script start hook.
    ReplayRecorder(engine::Engine& engine, const std::string& path, std::uint32_t seed);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Input fed from now on is handled as `frame` starts.
    void beginFrame(long frame);
    // After the frame ran.
    void endFrame(long frame);
    // The run ended after `frames` frames.
    void finish(long frames);

    // Seeds math.random with `seed` in `state` and makes math.randomseed seed with it too, whatever
    // it is given, so that a replay draws the numbers the recording drew.
    static void seedScripts(lua::LuaState& state, std::uint32_t seed);
    // A new seed for a recording.
    static std::uint32_t freshSeed();

private:
    void record(const input::InputEvent& event);

    engine::Engine& engine_;
    std::ofstream out_;
    std::size_t watch_ = 0;
    long frame_ = 1;
    bool screenWritten_ = false;
    double step_ = -1;
    std::set<input::Key> held_;
    std::map<std::string, ObjectState> objects_;
};

} // namespace testkit
