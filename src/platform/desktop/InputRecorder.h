#pragma once
#include <cstddef>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/input/InputEvent.h"

namespace engine {
class Engine;
}

namespace desktop {

// Writes what the player does as an input file (InputScript's format) that `--input` plays back
// frame for frame: every event fed to the engine's input while it lives, under the frame whose
// start handles it, its positions turned back to pixels from the top-left corner. A key the system
// repeats while it is held is written once, as its keydown; losing the focus lets go of the keys
// held (as the engine's input does). Lines go to the file as each frame
// starts, so a run that is killed keeps what came before.
class InputRecorder {
public:
    // Opens (truncates) `path`; throws std::runtime_error naming the file when it cannot.
    InputRecorder(engine::Engine& engine, const std::string& path);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Events fed from now on are handled as `frame` starts.
    void beginFrame(long frame);

    // The input-file line (or lines) of one event handled as `frame` starts on a screen `screenHeight` pixels
    // high; nothing for an event the format leaves out (a repeat). `held` is the keys down so far.
    static std::optional<std::string> line(const input::InputEvent& event, long frame, int screenHeight,
                                           std::set<input::Key>& held);

private:
    void record(const input::InputEvent& event);

    engine::Engine& engine_;
    std::ofstream out_;
    std::string path_;
    std::size_t watch_ = 0;
    long frame_ = 1;
    std::set<input::Key> held_;
};

} // namespace desktop
