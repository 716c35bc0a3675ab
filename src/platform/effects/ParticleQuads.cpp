#include "platform/effects/ParticleQuads.h"

#include <cmath>

#include "platform/effects/ParticleSimulation.h"
#include "platform/effects/SpaceMap.h"

namespace effects {

using engine::Vector2;

namespace {

constexpr float kRadians = 3.14159265358979f / 180;

} // namespace

void appendParticleQuads(const ParticleSimulation& simulation, const SpaceMap& toPixels, const ParticleLook& look,
                         render::DrawList& out) {
    const std::span<const Particle> particles = simulation.particles();
    out.items.reserve(out.items.size() + particles.size());
    const std::array<Vector2, 4> uv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    for (const Particle& p : particles) {
        const float half = simulation.sizeOf(p) / 2;
        const engine::Color c = simulation.colorOf(p);
        Vector2 across{half, 0};
        Vector2 up{0, half * look.aspect};
        if (p.angle != 0) {
            const float cosine = std::cos(p.angle * kRadians), sine = std::sin(p.angle * kRadians);
            across = {half * cosine, half * sine};
            up = {-half * look.aspect * sine, half * look.aspect * cosine};
        }
        const Vector2 centre = toPixels.point({p.x, p.y});
        const Vector2 a = toPixels.vector(across);
        const Vector2 u = toPixels.vector(up);
        auto& quad = std::get<render::QuadItem>(out.items.emplace_back(std::in_place_type<render::QuadItem>));
        quad.source = look.source;
        quad.sprite = look.sprite;
        quad.texture = look.texture;
        quad.corners = {centre - a - u, centre - a + u, centre + a + u, centre + a - u};
        quad.uv = uv;
        quad.color = {c.r * look.tint.r, c.g * look.tint.g, c.b * look.tint.b, c.a * look.tint.a};
        quad.clip = look.clip;
        quad.blend = look.blend;
    }
}

} // namespace effects
