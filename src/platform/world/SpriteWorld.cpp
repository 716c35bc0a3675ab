#include "platform/world/SpriteWorld.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/HitShape.h"
#include "platform/world/WorldSprite.h"

namespace world {

using engine::Vector2;
using engine::Vector3;

namespace {

// A placement in 3D, composed from the root down: each local point p maps to
// origin + x·p.x + y·p.y + z·p.z.
struct Frame3 {
    Vector3 x{1, 0, 0};
    Vector3 y{0, 1, 0};
    Vector3 z{0, 0, 1};
    Vector3 origin{};

    Vector3 linear(Vector3 v) const { return x * v.x + y * v.y + z * v.z; }
    Frame3 child(const engine::Transform& t) const {
        Frame3 out;
        const Vector3 s = t.localScale();
        const Vector3 euler = t.localEulerAngles();
        if (euler.x == 0 && euler.y == 0 && euler.z == 0) {
            out.x = x * s.x;
            out.y = y * s.y;
            out.z = z * s.z;
        } else {
            const engine::Quaternion q = t.localRotation();
            out.x = linear(q.rotate({s.x, 0, 0}));
            out.y = linear(q.rotate({0, s.y, 0}));
            out.z = linear(q.rotate({0, 0, s.z}));
        }
        out.origin = origin + linear(t.localPosition());
        return out;
    }
};

Frame3 worldFrame(const engine::Transform& t) {
    if (const engine::Transform* parent = t.parent()) return worldFrame(*parent).child(t);
    // Most sprites hang at the root: their own values are their world placement.
    static const Frame3 root;
    return root.child(t);
}

engine::Rect boundsOf(const std::array<Vector2, 4>& c) {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

float cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// A convex quad of either winding holds p when p lies on one side of all four edges (or on them).
bool insideQuad(const std::array<Vector2, 4>& q, Vector2 p) {
    bool anyNegative = false;
    bool anyPositive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const float c = cross(q[i], q[(i + 1) % 4], p);
        anyNegative = anyNegative || c < 0;
        anyPositive = anyPositive || c > 0;
    }
    return !(anyNegative && anyPositive);
}

} // namespace

SpriteWorld& SpriteWorld::install(engine::Engine& engine) { return engine.services().emplace<SpriteWorld>(engine); }

SpriteWorld& SpriteWorld::of(engine::Engine& engine) { return engine.services().get<SpriteWorld>(); }

SpriteWorld::SpriteWorld(engine::Engine& engine)
    : engine_(engine), layers_(render::Graphics::of(engine).sortingLayers()) {
    render::Graphics::of(engine).addWorldSource(*this);
}

SpriteWorld::~SpriteWorld() {
    if (auto* graphics = engine_.services().find<render::Graphics>()) graphics->removeWorldSource(*this);
}

// ---- the list ----

void SpriteWorld::add(WorldSprite& renderer) {
    renderer.slot = static_cast<std::uint32_t>(renderers_.size());
    renderers_.push_back(&renderer);
}

void SpriteWorld::remove(WorldSprite& renderer) {
    const std::uint32_t slot = renderer.slot;
    if (slot >= renderers_.size() || renderers_[slot] != &renderer) return;
    // The hole is closed at the next frame, in one pass that keeps everyone's order: renderers of
    // equal sort keys never swap places when another goes.
    renderers_[slot] = nullptr;
    ++holes_;
}

void SpriteWorld::closeHoles() {
    if (holes_ == 0) return;
    std::erase(renderers_, nullptr);
    for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->slot = static_cast<std::uint32_t>(i);
    holes_ = 0;
}

// ---- a frame ----

void SpriteWorld::place(const WorldSprite& r, Placed& out) const {
    // Renderers (and their objects) leave the list when they are destroyed: every one here is
    // alive, so only the flags of the object and its parents are read.
    out.shown = r.enabled() && r.hasPicture();
    const engine::GameObject& object = *r.gameObject();
    for (const engine::Transform* t = object.transform(); out.shown && t; t = t->parent())
        out.shown = t->gameObject()->active();
    if (!out.shown) return;
    out.layer = object.layer();
    const Frame3 frame = worldFrame(*object.transform());
    out.z = frame.origin.z;
    out.origin = {frame.origin.x, frame.origin.y};
    const float fx = r.flipX() ? -1.0f : 1.0f;
    const float fy = r.flipY() ? -1.0f : 1.0f;
    out.axisX = {frame.x.x * fx, frame.x.y * fx};
    out.axisY = {frame.y.x * fy, frame.y.y * fy};
    out.rect = r.localRect();
    out.bounds = boundsOf(out.corners());
}

void SpriteWorld::prepare() {
    closeHoles();
    placed_.resize(renderers_.size());
    // The renderers, their objects and transforms lie all over the heap: each is asked for well
    // before it is read, so that the reads of many renderers overlap instead of waiting in turn.
    constexpr std::size_t ahead = 8;
    const std::size_t n = renderers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * ahead < n) __builtin_prefetch(renderers_[i + 2 * ahead]);
        if (i + ahead < n) {
            const engine::GameObject* object = renderers_[i + ahead]->gameObject();
            __builtin_prefetch(object);
            __builtin_prefetch(object->transform());
        }
        place(*renderers_[i], placed_[i]);
    }
}

void SpriteWorld::collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) {
    const std::size_t n = std::min(renderers_.size(), placed_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Placed& p = placed_[i];
        if (!renderers_[i] || !p.shown || !view.sees(p.layer) || !overlaps(p.bounds, area)) continue;
        const WorldSprite& r = *renderers_[i];
        out.add(static_cast<std::uint32_t>(i),
                {r.sortingLayerIndex(layers_), r.orderInLayer(), view.distanceOf(p.z), r.textureKey(), r.blendMode()});
    }
}

void SpriteWorld::emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) {
    const WorldSprite& r = *renderers_[item];
    const Placed& p = placed_[item];
    if (r.drawsWhole()) {
        emitPiece(view, r, p, {p.rect, 0, 0, 1, 1}, out);
        return;
    }
    pieces_.clear();
    r.appendPieces(pieces_);
    for (const render::SpritePiece& piece : pieces_) emitPiece(view, r, p, piece, out);
}

void SpriteWorld::emitPiece(const render::CameraView& view, const WorldSprite& r, const Placed& p,
                            const render::SpritePiece& piece, render::DrawList& out) const {
    const engine::Rect& q = piece.rect;
    // The object's local units straight to the view's pixels: one mapping for the four corners.
    const Vector2 origin = view.worldToPixel(p.origin);
    const Vector2 x = view.worldToPixel(p.origin + p.axisX) - origin;
    const Vector2 y = view.worldToPixel(p.origin + p.axisY) - origin;
    const auto toPixel = [&](float lx, float ly) {
        return Vector2{origin.x + x.x * lx + y.x * ly, origin.y + x.y * lx + y.y * ly};
    };
    auto& quad = std::get<render::QuadItem>(out.items.emplace_back(std::in_place_type<render::QuadItem>));
    quad.source = r.gameObject();
    if (r.sprite() && r.sprite()->alive())
        quad.sprite = r.sprite();
    else
        quad.texture = r.texture();
    quad.corners = {toPixel(q.x, q.y), toPixel(q.x, q.yMax()), toPixel(q.xMax(), q.yMax()), toPixel(q.xMax(), q.y)};
    quad.uv = {{{piece.u0, piece.v1}, {piece.u0, piece.v0}, {piece.u1, piece.v0}, {piece.u1, piece.v1}}};
    quad.color = r.color();
    quad.clip = view.pixelRect;
    quad.blend = r.blendMode();
}

bool SpriteWorld::hits(const render::CameraView&, std::uint32_t item, Vector2 world, Vector2) {
    const WorldSprite& r = *renderers_[item];
    if (!r.pointerTarget()) return false;
    if (const auto* shape = r.gameObject()->getComponent<render::HitShape>()) return shape->containsWorldPoint(world);
    return insideQuad(placed_[item].corners(), world);
}

engine::GameObject* SpriteWorld::objectOf(std::uint32_t item) { return renderers_[item]->gameObject(); }

} // namespace world
