#pragma once

namespace physics {

// The simulation's own objects behind a body, a collider's shapes and a link. Headers know them by
// these names only; the sources that drive the simulation turn them into its types (Native.h).
struct SimBody;
struct SimShape;
struct SimLink;

} // namespace physics
