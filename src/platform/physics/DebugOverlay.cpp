/*
 * Draws the physics world's shapes, touching contacts and links as quads over what a camera shows.
 * The overlay registers with the engine's Graphics for as long as it lives; collect offers one
 * candidate for a view while the world's debug drawing is on, and emit then appends the quads for
 * it. Pen takes simulation coordinates to pixels through the view, so line widths and contact
 * squares keep their size at any zoom. No geometry is kept between calls: emit reads the
 * simulation anew.
 */
#include "platform/physics/DebugOverlay.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/Link.h"
#include "platform/physics/Native.h"
#include "platform/physics/BodyWorld.h"
#include "platform/render/Graphics.h"
#include "platform/render/SortKey.h"

namespace physics {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float kLineWidth = 1.5f; // pixels
constexpr float kContactSize = 3;  // pixels from the point to the square's side
constexpr int kCircleSides = 24;
constexpr float kFillAlpha = 0.25f;

const Color kAwake{0.3f, 0.9f, 0.4f, 1};
const Color kAsleep{0.6f, 0.6f, 0.6f, 1};
const Color kFixed{0.3f, 0.5f, 1, 1};
const Color kKinematic{0.7f, 0.4f, 1, 1};
const Color kSensor{1, 0.9f, 0.2f, 1};
const Color kContact{1, 0.15f, 0.15f, 1};
const Color kLink{0.2f, 0.9f, 0.9f, 1};

// Holds the view and the draw list by reference, so a pen must not outlive the emit call that made
// it.
class Pen {
public:
    Pen(const render::CameraView& view, render::DrawList& out) : view_(view), out_(out) {}

    void quad(const std::array<Vector2, 4>& corners, Color color) {
        auto& q = std::get<render::QuadItem>(out_.items.emplace_back(std::in_place_type<render::QuadItem>));
        q.corners = corners;
        q.color = color;
        q.clip = view_.pixelRect;
    }
    void line(b2Vec2 from, b2Vec2 to, Color color) {
        const Vector2 a = view_.worldToPixel(ours(from));
        const Vector2 b = view_.worldToPixel(ours(to));
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::hypot(dx, dy);
        // Ends that fall on one pixel position have no direction, and dividing by the zero length
        // would give a normal of NaNs.
        if (length <= 0) return;
        // The normal, half a line width long: for a line running 10 pixels to the right, dx /
        // length is 1 and n is (0, 0.75), so the quad reaches 0.75 pixels to either side.
        const Vector2 n{-dy / length * kLineWidth / 2, dx / length * kLineWidth / 2};
        quad({a - n, a + n, b + n, b - n}, color);
    }
    // An outline through the points, filled faintly as a fan from the first.
    void outline(const std::vector<b2Vec2>& points, Color color, bool closed, bool filled) {
        if (filled && points.size() >= 3) {
            Color fill = color;
            fill.a = kFillAlpha;
            const Vector2 c = view_.worldToPixel(ours(points[0]));
            // Points 0, i and i + 1 make one triangle, so 4 corners give 0-1-2 and 0-2-3. A fan
            // from one corner covers the area exactly only for convex outlines, as circles and
            // polygons are.
            for (std::size_t i = 1; i + 1 < points.size(); ++i) {
                const Vector2 p = view_.worldToPixel(ours(points[i]));
                const Vector2 q = view_.worldToPixel(ours(points[i + 1]));
                // Giving the last corner twice folds the quad into a triangle.
                quad({c, p, q, q}, fill);
            }
        }
        for (std::size_t i = 0; i + 1 < points.size(); ++i) line(points[i], points[i + 1], color);
        // Two points are already joined by the loop above; closing them would draw the same line
        // again.
        if (closed && points.size() > 2) line(points.back(), points.front(), color);
    }
    void dot(b2Vec2 at, Color color) {
        const Vector2 p = view_.worldToPixel(ours(at));
        const float s = kContactSize;
        quad({Vector2{p.x - s, p.y - s}, Vector2{p.x - s, p.y + s}, Vector2{p.x + s, p.y + s},
              Vector2{p.x + s, p.y - s}},
             color);
    }

private:
    const render::CameraView& view_;
    render::DrawList& out_;
};

// The sensor test comes first, so a sensor has its own colour whatever its body's type.
Color colourOf(const b2Fixture* f) {
    if (f->IsSensor()) return kSensor;
    const b2Body* body = f->GetBody();
    switch (body->GetType()) {
    case b2_staticBody: return kFixed;
    case b2_kinematicBody: return kKinematic;
    case b2_dynamicBody: return body->IsAwake() ? kAwake : kAsleep;
    }
    return kAwake;
}

// Box2D keeps a shape's points in its body's frame, so each goes through the body's transform to
// the world before the pen takes it to pixels.
void drawShape(Pen& pen, const b2Fixture* f) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const Color colour = colourOf(f);
    const b2Shape* shape = f->GetShape();
    std::vector<b2Vec2> points;
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 centre = b2Mul(xf, circle->m_p);
        for (int i = 0; i < kCircleSides; ++i) {
            // With 24 sides the points lie 15 degrees apart; the last, at 345, is joined to the
            // first by the closed outline.
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSides;
            points.push_back(centre + circle->m_radius * b2Vec2(std::cos(a), std::sin(a)));
        }
        pen.outline(points, colour, true, true);
        // A spoke shows how the circle turns.
        pen.line(centre, centre + circle->m_radius * xf.q.GetXAxis(), colour);
        return;
    }
    case b2Shape::e_polygon: {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int32 i = 0; i < polygon->m_count; ++i) points.push_back(b2Mul(xf, polygon->m_vertices[i]));
        pen.outline(points, colour, true, true);
        return;
    }
    case b2Shape::e_edge: {
        const auto* edge = static_cast<const b2EdgeShape*>(shape);
        pen.line(b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2), colour);
        return;
    }
    case b2Shape::e_chain: {
        const auto* chain = static_cast<const b2ChainShape*>(shape);
        for (int32 i = 0; i < chain->m_count; ++i) points.push_back(b2Mul(xf, chain->m_vertices[i]));
        // Drawn open even for a loop: CreateLoop stores the first vertex again at the end, so the
        // last segment already closes it.
        pen.outline(points, colour, false, false);
        return;
    }
    case b2Shape::e_typeCount: return;
    }
}

} // namespace

DebugOverlay::DebugOverlay(BodyWorld& world) : world_(world) {
    render::Graphics::of(world.engine()).addWorldSource(*this);
}

DebugOverlay::~DebugOverlay() {
    // The engine may have no Graphics service at this point; then there is nothing to unregister
    // from.
    if (auto* graphics = world_.engine().services().find<render::Graphics>()) graphics->removeWorldSource(*this);
}

void DebugOverlay::collect(const render::CameraView& view, const engine::Rect&, render::CandidateSink& out) {
    if (!world_.debugDraw() || view.target) return;
    // Past every sorting layer and order, and nearer than anything: drawn last.
    out.add(0, render::SortKey{255, 32767, -1e30f, 0, render::BlendMode::Normal});
}

void DebugOverlay::emit(const render::CameraView& view, std::uint32_t, render::DrawList& out) {
    Pen pen(view, out);
    for (const HitShape* c : world_.colliders()) {
        if (!view.sees(c->gameObject()->layer())) continue;
        for (SimShape* shape : c->shapes()) drawShape(pen, physics::sim(shape));
    }
    for (b2Contact* contact = world_.native().world.GetContactList(); contact; contact = contact->GetNext()) {
        // Box2D keeps a contact from the moment two bounding boxes overlap, so IsTouching picks
        // those whose shapes meet. Contacts with a sensor carry no manifold points.
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
            continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // Only the first pointCount entries of manifold.points are filled in; the rest must not be
        // read.
        for (int32 i = 0; i < contact->GetManifold()->pointCount; ++i) pen.dot(manifold.points[i], kContact);
    }
    for (const Link* link : world_.links()) {
        if (!link->sim()) continue;
        b2Joint* joint = physics::sim(link->sim());
        // The path runs from the first body's origin to its anchor, across to the other anchor and
        // on to the second body's origin. Where the anchors coincide exactly, the middle line has
        // no length and Pen::line drops it.
        const b2Vec2 a = joint->GetAnchorA();
        const b2Vec2 b = joint->GetAnchorB();
        // A pull towards a target holds the world, which has no place to draw a line from.
        if (joint->GetType() != e_mouseJoint) pen.line(joint->GetBodyA()->GetPosition(), a, kLink);
        pen.line(a, b, kLink);
        pen.line(b, joint->GetBodyB()->GetPosition(), kLink);
    }
}

} // namespace physics
