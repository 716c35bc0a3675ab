#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace windows {

// A copy of how an object tree looks: its objects (names, active flags, layers), their transforms
// with the same local placement values (a UI rectangle's anchors, pivot, anchored position and
// size), and the parts the canvas draws: images, texts, outlines, groups and clip areas, with their
// current colours and sprites. Controls, scripts and other behaviour stay behind, so the copy
// neither reacts to the pointer nor runs anything of its own; it is what a drag shows.
class DisplayOnlyCopy {
public:
    // Builds the copy under `parent`; it wakes once the whole tree stands.
    static engine::GameObject* make(const engine::GameObject& source, engine::Transform* parent);
};

} // namespace windows
