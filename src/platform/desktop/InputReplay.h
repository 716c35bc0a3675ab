#pragma once
#include <cstddef>

#include "platform/desktop/InputScript.h"

namespace ui {
class KeyboardRouter;
class PointerRouter;
}

namespace desktop {

// Plays an input file into the event system and the keyboard router, frame by frame.
class InputReplay {
public:
    explicit InputReplay(InputScript script) : script_(std::move(script)) {}

    // Sends the actions of frames up to `frame` that have not been sent, turning their top-left
    // positions into the router's screen positions (origin lower-left) on a screen this high.
    void play(long frame, ui::PointerRouter& pointer, ui::KeyboardRouter& keyboard, int screenHeight);
    bool finished() const { return next_ >= script_.actions().size(); }

private:
    InputScript script_;
    std::size_t next_ = 0;
};

} // namespace desktop
