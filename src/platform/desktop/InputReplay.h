#pragma once
#include <cstddef>

#include "platform/desktop/InputScript.h"

namespace input {
class InputService;
}

namespace desktop {

// Plays an input file into the engine's input, frame by frame.
class InputReplay {
public:
    explicit InputReplay(InputScript script) : script_(std::move(script)) {}

    // Feeds the actions of frames up to `frame` that have not been fed, turning their top-left
    // positions into screen positions (origin lower-left) on a screen this high. The input
    // service handles them when the next frame starts.
    void play(long frame, input::InputService& input, int screenHeight);
    bool finished() const { return next_ >= script_.actions().size(); }
    // Feeds one action as play does (a test that writes its input as it goes).
    static void feed(const InputAction& action, input::InputService& input, int screenHeight);

private:
    InputScript script_;
    std::size_t next_ = 0;
};

} // namespace desktop
