/*
 * Compares each press with the previous one in time and distance, and keeps the count between
 * calls.
 */
#include "platform/ui/textinput/ClickCounter.h"

#include <cmath>

namespace ui {

int ClickCounter::press(double now, engine::Vector2 at) {
    const bool close = std::hypot(at.x - lastAt_.x, at.y - lastAt_.y) <= kPixels;
    const bool again = count_ > 0 && now - lastTime_ <= kSeconds && close;
    // After a triple click 3 % 3 + 1 gives 1, so a fourth quick press starts over.
    count_ = again ? count_ % 3 + 1 : 1;
    lastTime_ = now;
    lastAt_ = at;
    return count_;
}

} // namespace ui
