#pragma once
#include <string>

#include "platform/engine/Vector2.h"

namespace input {

// Where a finger is in its life: down this frame, moving, held still, lifted this frame, or
// cancelled by the system this frame ("down", "moving", "still", "lifted", "cancelled").
enum class FingerPhase { Down, Moving, Still, Lifted, Cancelled };

// One finger on the screen, as the frame's snapshot holds it. Positions are screen pixels, origin
// lower-left.
struct Touch {
    int id = 0;               // the front end's number for the finger, the same for its whole life
    engine::Vector2 position; // where it is now
    engine::Vector2 delta;    // moved this frame
    engine::Vector2 start;    // where it went down
    FingerPhase phase = FingerPhase::Down;
    double downAt = 0; // the frame's unscaled time when it went down

    bool active() const { return phase != FingerPhase::Lifted && phase != FingerPhase::Cancelled; }
};

std::string fingerPhaseName(FingerPhase phase);

} // namespace input
