/*
 * Keeps one table of the physics type names that the 2D world refuses; the full refusal text for a
 * name and the bare list of names both come from it, so a row added there reaches both.
 */
#include "platform/physics/Unoffered.h"

namespace physics {

namespace {

struct Unoffered {
    const char* type;
    const char* instead;
};

constexpr Unoffered kUnoffered[] = {
    {"HitMesh", "an outline is a HitPolygon or a HitChain"},
    {"CharacterMover", "a character is a Body (kinematic, or dynamic with turnLocked) with a HitCapsule"},
    {"HitSphere", "a HitCircle stands for it"},
};

} // namespace

std::optional<std::string> unofferedReason(std::string_view type) {
    for (const Unoffered& u : kUnoffered) {
        if (type == u.type) return std::string(u.type) + " is not offered: the physics world is 2D; " + u.instead;
    }
    return std::nullopt;
}

const std::vector<std::string>& unofferedTypes() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<std::string> types = [] {
        std::vector<std::string> out;
        for (const Unoffered& u : kUnoffered) out.emplace_back(u.type);
        return out;
    }();
    return types;
}

} // namespace physics
