#pragma once
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace tween {

// How a value of one type is tweened: `lerp(a, b, e)` is the value at eased progress `e` (which
// back and elastic curves take below 0 and above 1) and gives `a` and `b` exactly at 0 and 1;
// `offset(v, a, b, k)` shifts `v` by k times the change from `a` to `b`, for incremental loops;
// `mix` is `lerp` for progress strictly between 0 and 1, without the tests of the ends;
// `zero()` is the value that changes nothing (relative tweens add their end to the start from it).
template <class T>
struct ValueMath;

template <class T>
concept Tweenable = requires(T a, double e, long long k) {
    { ValueMath<T>::lerp(a, a, e) } -> std::same_as<T>;
    { ValueMath<T>::offset(a, a, a, k) } -> std::same_as<T>;
    { ValueMath<T>::mix(a, a, e) } -> std::same_as<T>;
    { ValueMath<T>::zero() } -> std::same_as<T>;
};

namespace detail {

inline float mix(float a, float b, float e) { return a + (b - a) * e; }
inline float shift(float v, float a, float b, long long k) {
    return static_cast<float>(static_cast<double>(v) + (static_cast<double>(b) - a) * static_cast<double>(k));
}

constexpr double powerOfTwo(int n) {
    double r = 1;
    while (n-- > 0) r *= 2;
    return r;
}

// Rounds to the nearest whole value that the integer type holds (overshooting curves and unsigned
// types meet the type's bounds).
template <class I>
I roundInto(double x) {
    constexpr double above = powerOfTwo(std::numeric_limits<I>::digits);
    constexpr double below = std::is_signed_v<I> ? -above : 0.0;
    x = std::round(x);
    if (!(x < above)) return std::numeric_limits<I>::max();
    if (x <= below) return std::numeric_limits<I>::lowest();
    return static_cast<I>(x);
}

// The interpolation every mixing value type shares: the exact ends at 0 and 1, the mix between.
template <class Math, class V>
struct LerpByMix {
    static V lerp(V a, V b, double e) {
        if (e == 0) return a;
        if (e == 1) return b;
        return Math::mix(a, b, e);
    }
};

} // namespace detail

template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct ValueMath<T> : detail::LerpByMix<ValueMath<T>, T> {
    static T zero() { return T{}; }
    static T mix(T a, T b, double e) {
        const double x = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * e;
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(x);
        } else {
            return detail::roundInto<T>(x);
        }
    }
    static T offset(T v, T a, T b, long long k) {
        if (k == 0) return v;
        const double change = static_cast<double>(b) - static_cast<double>(a);
        const double x = static_cast<double>(v) + change * static_cast<double>(k);
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(x);
        } else {
            return detail::roundInto<T>(x);
        }
    }
};

template <>
struct ValueMath<engine::Vector2> : detail::LerpByMix<ValueMath<engine::Vector2>, engine::Vector2> {
    static engine::Vector2 zero() { return {}; }

    using V = engine::Vector2;
    static V mix(V a, V b, double e) {
        const float f = static_cast<float>(e);
        return {detail::mix(a.x, b.x, f), detail::mix(a.y, b.y, f)};
    }
    static V offset(V v, V a, V b, long long k) {
        return {detail::shift(v.x, a.x, b.x, k), detail::shift(v.y, a.y, b.y, k)};
    }
};

template <>
struct ValueMath<engine::Vector3> : detail::LerpByMix<ValueMath<engine::Vector3>, engine::Vector3> {
    static engine::Vector3 zero() { return {}; }

    using V = engine::Vector3;
    static V mix(V a, V b, double e) {
        const float f = static_cast<float>(e);
        return {detail::mix(a.x, b.x, f), detail::mix(a.y, b.y, f), detail::mix(a.z, b.z, f)};
    }
    static V offset(V v, V a, V b, long long k) {
        return {detail::shift(v.x, a.x, b.x, k), detail::shift(v.y, a.y, b.y, k), detail::shift(v.z, a.z, b.z, k)};
    }
};

template <>
struct ValueMath<engine::Vector4> : detail::LerpByMix<ValueMath<engine::Vector4>, engine::Vector4> {
    static engine::Vector4 zero() { return {}; }

    using V = engine::Vector4;
    static V mix(V a, V b, double e) {
        const float f = static_cast<float>(e);
        return {detail::mix(a.x, b.x, f), detail::mix(a.y, b.y, f), detail::mix(a.z, b.z, f), detail::mix(a.w, b.w, f)};
    }
    static V offset(V v, V a, V b, long long k) {
        return {detail::shift(v.x, a.x, b.x, k), detail::shift(v.y, a.y, b.y, k), detail::shift(v.z, a.z, b.z, k),
                detail::shift(v.w, a.w, b.w, k)};
    }
};

template <>
struct ValueMath<engine::Color> : detail::LerpByMix<ValueMath<engine::Color>, engine::Color> {
    static engine::Color zero() { return {0, 0, 0, 0}; }

    using C = engine::Color;
    static C mix(C a, C b, double e) {
        const float f = static_cast<float>(e);
        return {detail::mix(a.r, b.r, f), detail::mix(a.g, b.g, f), detail::mix(a.b, b.b, f), detail::mix(a.a, b.a, f)};
    }
    static C offset(C v, C a, C b, long long k) {
        return {detail::shift(v.r, a.r, b.r, k), detail::shift(v.g, a.g, b.g, k), detail::shift(v.b, a.b, b.b, k),
                detail::shift(v.a, a.a, b.a, k)};
    }
};

template <>
struct ValueMath<engine::Rect> : detail::LerpByMix<ValueMath<engine::Rect>, engine::Rect> {
    static engine::Rect zero() { return {}; }

    using R = engine::Rect;
    static R mix(R a, R b, double e) {
        const float f = static_cast<float>(e);
        return {detail::mix(a.x, b.x, f), detail::mix(a.y, b.y, f), detail::mix(a.width, b.width, f),
                detail::mix(a.height, b.height, f)};
    }
    static R offset(R v, R a, R b, long long k) {
        return {detail::shift(v.x, a.x, b.x, k), detail::shift(v.y, a.y, b.y, k),
                detail::shift(v.width, a.width, b.width, k), detail::shift(v.height, a.height, b.height, k)};
    }
};

template <>
struct ValueMath<engine::RectOffset> {
    static engine::RectOffset zero() { return {}; }

    using R = engine::RectOffset;
    using I = ValueMath<int>;
    static R mix(R a, R b, double e) { return lerp(a, b, e); }
    static R lerp(R a, R b, double e) {
        return {I::lerp(a.left, b.left, e), I::lerp(a.right, b.right, e), I::lerp(a.top, b.top, e),
                I::lerp(a.bottom, b.bottom, e)};
    }
    static R offset(R v, R a, R b, long long k) {
        return {I::offset(v.left, a.left, b.left, k), I::offset(v.right, a.right, b.right, k),
                I::offset(v.top, a.top, b.top, k), I::offset(v.bottom, a.bottom, b.bottom, k)};
    }
};

// Rotations take the shorter arc between the two orientations (spherical interpolation); an
// incremental loop turns once more by the rotation from `a` to `b`.
template <>
struct ValueMath<engine::Quaternion> {
    static engine::Quaternion zero() { return engine::Quaternion::identity(); }

    using Q = engine::Quaternion;
    static Q lerp(Q a, Q b, double e);
    static Q mix(Q a, Q b, double e) { return lerp(a, b, e); }
    static Q offset(Q v, Q a, Q b, long long k);
    static Q conjugate(Q q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Q normalized(Q q);
    // `q` turned k times over (k may be negative).
    static Q power(Q q, double k);
};

// Text is revealed from the left: at progress e the first e·n characters of the target (n its
// length in UTF-8 characters) replace those of the start, and the rest of the start follows.
// Incremental loops have nothing to add to text and play like restarts.
template <>
struct ValueMath<std::string> {
    static std::string zero() { return {}; }

    static std::string lerp(const std::string& a, const std::string& b, double e);
    static std::string mix(const std::string& a, const std::string& b, double e) { return lerp(a, b, e); }
    static std::string offset(const std::string& v, const std::string&, const std::string&, long long) { return v; }
};

} // namespace tween
