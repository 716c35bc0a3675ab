#pragma once
#include <span>
#include <string>

#include "platform/engine/Vector2.h"

namespace physics {

// What the simulation needs of an outline, checked before it sees one (it would stop the process
// on a degenerate shape).
bool positiveSize(engine::Vector2 size);
std::string pairText(engine::Vector2 v);
// A number as error texts show it: 0.5, -2, 1e+30.
std::string numberText(float value);
// 3 to 8 points of a convex outline, in either turning order, with an area.
std::string convexOutlineFault(std::span<const engine::Vector2> points);
// Points a chain can join: `least` of them or more, no two in a row closer than the simulation's
// tolerance (and, closed, the last not on the first).
std::string chainFault(std::span<const engine::Vector2> points, bool closed);

} // namespace physics
