#pragma once
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace ui {

// A world placement (position, rotation, scale) carried down a tree walk, so that each node's
// costs one step instead of a walk up its ancestors. It composes as engine::Transform does.
struct Placement {
    engine::Vector3 position{};
    engine::Quaternion rotation{};
    engine::Vector3 scale = engine::Vector3::one();
    bool rotated = false;

    engine::Vector3 apply(engine::Vector3 local) const {
        const engine::Vector3 scaled = engine::scale(scale, local);
        return position + (rotated ? rotation.rotate(scaled) : scaled);
    }
    // The placement of a child with these local values.
    Placement child(const engine::Transform& t) const {
        Placement out;
        out.position = apply(t.localPosition());
        const engine::Vector3 euler = t.localEulerAngles();
        const bool turns = euler.x != 0 || euler.y != 0 || euler.z != 0;
        out.rotated = rotated || turns;
        out.rotation = turns ? rotation * t.localRotation() : rotation;
        out.scale = engine::scale(scale, t.localScale());
        return out;
    }
};

} // namespace ui
