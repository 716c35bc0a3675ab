#pragma once
#include <cstdint>

#include "platform/render/WorldSource.h"

namespace physics {

class BodyWorld;

// The physics world drawn for whoever debugs it, over everything a screen camera shows (its
// sorting place is past every layer and order): each collider's outline, filled faintly (green
// awake, grey asleep, blue fixed, purple kinematic, yellow sensors), the touching contacts' points
// in red, and links as cyan lines between their anchors. Only the objects the camera's mask sees;
// it takes no pointer.
class DebugOverlay : public render::WorldSource {
public:
    explicit DebugOverlay(BodyWorld& world);
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    void collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) override;
    void emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) override;
    bool hits(const render::CameraView&, std::uint32_t, engine::Vector2, engine::Vector2) override { return false; }
    engine::GameObject* objectOf(std::uint32_t) override { return nullptr; }

private:
    BodyWorld& world_;
};

} // namespace physics
