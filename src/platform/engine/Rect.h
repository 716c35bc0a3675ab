/*
 * A rectangle stored as origin and size; x 10 and width 5 give xMax 15.
 */
#pragma once

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    friend bool operator==(Rect a, Rect b) = default;
};

} // namespace engine
