/*
 * Component-wise colour arithmetic that treats alpha like the other channels; nothing is clamped,
 * so results can leave the 0 to 1 range.
 */
#pragma once

namespace engine {

// Colour with components from 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend Color operator+(Color p, Color q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
    friend Color operator-(Color p, Color q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
    friend Color operator*(Color p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
    friend bool operator==(Color p, Color q) = default;
};

} // namespace engine
