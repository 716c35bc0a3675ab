#pragma once
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/input/Touch.h"

namespace input {

// The fingers of one frame's snapshot, in the order they went down. A finger lifted or cancelled
// stays in the list, in that phase, for the frame in which it happened, and is gone the next.
class TouchSet {
public:
    // Drops the fingers that ended last frame; the others hold still until they move.
    void beginFrame();
    // A finger went down (a second down of a finger down already moves it).
    void down(int id, engine::Vector2 at, double now);
    // False for a finger that is not down.
    bool move(int id, engine::Vector2 at);
    bool lift(int id, engine::Vector2 at);
    bool cancel(int id);
    // Cancels every finger (the focus went); returns their ids.
    std::vector<int> cancelAll();

    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* find(int id) const;
    // The fingers down now (lifted and cancelled ones left out).
    int activeCount() const;

private:
    Touch* live(int id);

    std::vector<Touch> touches_;
};

} // namespace input
