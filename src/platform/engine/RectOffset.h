#pragma once

namespace engine {

// Insets of a rectangle's four edges, in whole units (padding, borders).
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(RectOffset a, RectOffset b) = default;
};

} // namespace engine
