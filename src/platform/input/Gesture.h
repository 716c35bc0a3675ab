#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"

namespace input {

enum class GestureKind { Tap, DoubleTap, LongPress, Pan, Pinch, Rotate };
inline constexpr int kGestureKindCount = 6;

// Continuous gestures (pan, pinch, rotate) begin, change and end (or are cancelled: focus lost, a
// touch cancelled by the system); taps and long presses come once, ended.
enum class GesturePhase { Began, Changed, Ended, Cancelled };

// A recognised gesture as its listeners get it. Positions are screen pixels, origin lower-left.
struct Gesture {
    GestureKind kind = GestureKind::Tap;
    GesturePhase phase = GesturePhase::Ended;
    engine::Vector2 position;               // where it is now: the finger, or the middle of two
    engine::Vector2 start;                  // where it started
    engine::Vector2 delta;                  // moved since its last event
    engine::Vector2 translation;            // moved since it started
    float scale = 1;                        // a pinch: the fingers' distance over their distance at the start
    float angle = 0;                        // a rotate: degrees turned since the start, counter-clockwise
    int taps = 0;                           // 1 for a tap, 2 for a double tap
    engine::Ref<engine::GameObject> object; // the object whose listener took it (none: a global one)
};

// "tap", "doubletap", "longpress", "pan", "pinch", "rotate"; phases "began", "changed", "ended",
// "cancelled".
std::optional<GestureKind> gestureKindFromName(std::string_view name);
std::string gestureKindName(GestureKind kind);
std::string gestureKindNames();
std::string gesturePhaseName(GesturePhase phase);

} // namespace input
