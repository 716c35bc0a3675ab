/*
 * Turns the live particles of a simulation into quads for the renderer. Size and colour come from
 * the simulation at each particle's present age; the picture, tint, clip and blend mode come from
 * the shared look. Each quad is built from a centre and two half axes, turned in the simulation's
 * space and then mapped to pixels.
 */
#include "platform/effects/ParticleQuads.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/effects/ParticleSimulation.h"
#include "platform/effects/SpaceMap.h"

namespace effects {

using engine::Vector2;

namespace {

constexpr float kRadians = 3.14159265358979f / 180;

using Corners = std::array<Vector2, 4>;

// The part of the picture the frame its age has reached covers, corner for corner.
Corners frameOf(const SpriteSheet& sheet, const Particle& p) {
    const float along = p.life > 0 ? p.age / p.life : 0;
    const auto reached = static_cast<long>(along * sheet.cycles * static_cast<float>(sheet.frames));
    // The remainder starts the sheet over for each further cycle, and the clamp keeps it from
    // being negative. With 4 frames in 2 columns and 2 rows, one cycle and 0.6 of the life gone,
    // 2.4 is cut to frame 2: column 0, row 1, so left is 0 and top is 0.5.
    const auto frame = static_cast<int>(std::clamp(reached, 0L, static_cast<long>(sheet.frames) * 1000000) %
                                        sheet.frames);
    const float w = 1.0f / static_cast<float>(sheet.columns), h = 1.0f / static_cast<float>(sheet.rows);
    const float left = static_cast<float>(frame % sheet.columns) * w;
    const float top = static_cast<float>(frame / sheet.columns) * h;
    // Bottom left, top left, top right, bottom right, with v growing downwards. This must stay the
    // order of `quad.corners`, or the picture comes out turned or mirrored.
    return {{{left, top + h}, {left, top}, {left + w, top}, {left + w, top + h}}};
}

} // namespace

void appendParticleQuads(const ParticleSimulation& simulation, const SpaceMap& toPixels, const ParticleLook& look,
                         render::DrawList& out) {
    const std::span<const Particle> particles = simulation.particles();
    out.items.reserve(out.items.size() + particles.size());
    const Corners whole{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    const bool animated = look.sheet.animated();
    for (const Particle& p : particles) {
        const float half = simulation.sizeOf(p) / 2;
        const engine::Color c = simulation.colorOf(p);
        Vector2 across{half, 0};
        Vector2 up{0, half * look.aspect};
        if (p.angle != 0) {
            const float cosine = std::cos(p.angle * kRadians), sine = std::sin(p.angle * kRadians);
            // Positive angles turn anticlockwise: at 90 degrees `across` points along +y and `up`
            // along -x.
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
        quad.uv = animated ? frameOf(look.sheet, p) : whole;
        quad.color = {c.r * look.tint.r, c.g * look.tint.g, c.b * look.tint.b, c.a * look.tint.a};
        quad.clip = look.clip;
        quad.blend = look.blend;
    }
}

} // namespace effects
