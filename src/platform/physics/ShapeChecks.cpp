/*
 * Tests outlines for the degenerate cases the simulation can't take, and formats numbers for error
 * texts. The two fault functions return the reason as the tail of a sentence, to follow the name
 * of what was checked, and an empty string when the outline is fit.
 */
#include "platform/physics/ShapeChecks.h"

#include <cmath>
#include <cstdio>

namespace physics {

namespace {

// The simulation joins points closer than this into one.
constexpr float kLeastGap = 0.005f;

bool finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area of triangle o, a, b: above 0 for a left turn, below 0 for a right one. (0,
// 0), (2, 0), (2, 1) gives 2.
float cross(engine::Vector2 o, engine::Vector2 a, engine::Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

bool positiveSize(engine::Vector2 size) { return finite(size) && size.x > 0 && size.y > 0; }

std::string pairText(engine::Vector2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

std::string numberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string convexOutlineFault(std::span<const engine::Vector2> points) {
    if (points.size() < 3 || points.size() > 8) return "takes 3 to 8 points, not " + std::to_string(points.size());
    for (const engine::Vector2& p : points) {
        if (!finite(p)) return "takes finite numbers only";
    }
    int turnSign = 0;
    float area = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The indices wrap, so the closing edge and the corners at both ends of the list are
        // checked too.
        const engine::Vector2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        if (distance(a, b) < kLeastGap) return "has two points at one place";
        const float turn = cross(a, b, c);
        // Sums twice the signed area, halved after the loop: a square of side 2 adds up to 8 in
        // one turning order and -8 in the other, an area of 4 either way.
        area += a.x * b.y - b.x * a.y;
        if (std::fabs(turn) < 1e-6f) return "has three points on one line";
        const int sign = turn > 0 ? 1 : -1;
        // The first corner sets the sign and the others must match it, which is what lets either
        // turning order pass.
        if (turnSign != 0 && sign != turnSign) return "is not convex (the points must go round one way)";
        turnSign = sign;
    }
    if (std::fabs(area) / 2 < 1e-5f) return "has no area";
    return {};
}

std::string chainFault(std::span<const engine::Vector2> points, bool closed) {
    const std::size_t least = closed ? 3 : 2;
    if (points.size() < least)
        return std::string("takes ") + (closed ? "3 points or more when closed" : "2 points or more") + ", not " +
               std::to_string(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!finite(points[i])) return "takes finite numbers only";
        // Only neighbours are compared, so a chain may come back to an earlier point further
        // along.
        if (i > 0 && distance(points[i - 1], points[i]) < kLeastGap) return "has two points in a row at one place";
    }
    if (closed && distance(points.front(), points.back()) < kLeastGap)
        return "closes by itself: leave the first point off the end";
    return {};
}

} // namespace physics
