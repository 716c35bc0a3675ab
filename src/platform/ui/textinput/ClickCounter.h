#pragma once
#include "platform/engine/Vector2.h"

namespace ui {

// Counts presses that come close in time and place: 1, 2 (a double click), 3 (a triple click),
// then 1 again.
class ClickCounter {
public:
    // How close in seconds and screen pixels a press comes to the one before to count on.
    static constexpr double kSeconds = 0.5;
    static constexpr float kPixels = 4;

    // The count of a press at `at` (screen pixels) at `now` (seconds of real time).
    int press(double now, engine::Vector2 at);
    // The presses so far: 0 after a reset.
    int count() const { return count_; }
    // The next press counts from one.
    void reset() { count_ = 0; }

private:
    int count_ = 0;
    double lastTime_ = 0;
    engine::Vector2 lastAt_;
};

} // namespace ui
