/*
 * Plain group of four floats whose arithmetic treats all four alike, w included; members default
 * to zero and equality is exact.
 */
#pragma once

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend bool operator==(Vector4 a, Vector4 b) = default;
};

} // namespace engine
