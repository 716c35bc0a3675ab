#pragma once
#include <cstdint>

namespace tween {

// What a tween does at the end of each loop but the last.
enum class LoopType : std::uint8_t {
    Restart,      // jumps back to its start and plays forward again
    Yoyo,         // plays backward to its start, then forward, and so on
    Incremental,  // plays forward again from where the loop ended (each loop adds the change once more)
};

} // namespace tween
