/*
 * Plain triple of floats with componentwise arithmetic, zero by default; equality is exact,
 * without any rounding tolerance.
 */
#pragma once

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vector3 a, Vector3 b) = default;
};

// Multiplies axis by axis; Transform uses it to combine a parent's scale with a child's.
inline Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

} // namespace engine
