/*
 * Steps the registered emitters once a frame and offers the world's emitters to the cameras as
 * drawable items. Emitters add and remove themselves; the lists hold plain pointers, and a removal
 * leaves a null that is closed up later, so indices stay valid while a list is in use. For
 * drawing, prepare() records each world emitter's visibility and bounds, collect() offers those a
 * camera can see under their list index, and emit() turns such an index into quads. Canvas
 * emitters are only stepped here, since they draw through their canvas.
 */
#include "platform/effects/EffectWorld.h"

#include <algorithm>

#include "platform/effects/CanvasEmitter.h"
#include "platform/effects/Emitter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Graphics.h"

namespace effects {

namespace {

// Touching edges count as overlap, so bounds without width or height are still found inside an
// area.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

bool activeInTree(const engine::Component& c) {
    for (const engine::Transform* t = c.transform(); t; t = t->parent()) {
        if (!t->gameObject()->active()) return false;
    }
    return true;
}

// The world rectangle around a rectangle of the simulation's space.
engine::Rect mapped(const SpaceMap& map, const engine::Rect& r) {
    // All four corners are mapped because the map may rotate: a unit square turned by 45 degrees
    // needs a box about 1.41 wide and high, which two opposite corners alone would not give.
    const engine::Vector2 c[4] = {map.point({r.x, r.y}), map.point({r.x, r.yMax()}), map.point({r.xMax(), r.yMax()}),
                                  map.point({r.xMax(), r.y})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// An item that is not in the list is ignored, so removing twice does no harm. `holes` is shared by
// both lists.
template <class T>
void dropFrom(std::vector<T*>& list, T& item, bool& holes) {
    const auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    // The hole is closed after the frame's step: a list being stepped keeps its places.
    *it = nullptr;
    holes = true;
}

} // namespace

EffectWorld& EffectWorld::install(engine::Engine& engine) { return engine.services().emplace<EffectWorld>(engine); }

EffectWorld& EffectWorld::of(engine::Engine& engine) { return engine.services().get<EffectWorld>(); }

EffectWorld::EffectWorld(engine::Engine& engine)
    : engine_(engine),
      layers_(render::Graphics::of(engine).sortingLayers()),
      hook_(engine.addFrameHook(engine::FrameStage::AfterUpdate,
                                [this] { step(static_cast<float>(engine_.time().deltaTime())); })) {
    render::Graphics::of(engine).addWorldSource(*this);
}

// The frame hook captured `this` and Graphics holds this object as a source, so both must let go
// before it is gone. Graphics is looked up with find because it may no longer be among the
// services at shutdown.
EffectWorld::~EffectWorld() {
    engine_.removeFrameHook(hook_);
    if (auto* graphics = engine_.services().find<render::Graphics>()) graphics->removeWorldSource(*this);
}

void EffectWorld::add(Emitter& emitter) { emitters_.push_back(&emitter); }
void EffectWorld::remove(Emitter& emitter) { dropFrom(emitters_, emitter, holes_); }
void EffectWorld::add(CanvasEmitter& emitter) { canvasEmitters_.push_back(&emitter); }
void EffectWorld::remove(CanvasEmitter& emitter) { dropFrom(canvasEmitters_, emitter, holes_); }

// Moves later emitters to lower indices, so it must not run while a list is being walked or
// between collect() and emit(), which share indices.
void EffectWorld::closeHoles() {
    if (!holes_) return;
    std::erase(emitters_, nullptr);
    std::erase(canvasEmitters_, nullptr);
    holes_ = false;
}

void EffectWorld::step(float dt) {
    closeHoles();
    // Emitters added by a listener during the step wait for the next frame.
    for (std::size_t i = 0, n = emitters_.size(); i < n; ++i) {
        // Read from the list anew on each turn, by index: advancing an emitter can run stopped
        // listeners, which may remove a later emitter (its place becomes null) or add one (the
        // vector may move its storage).
        Emitter* e = emitters_[i];
        if (e && e->enabled() && activeInTree(*e)) e->advance(dt);
    }
    for (std::size_t i = 0, n = canvasEmitters_.size(); i < n; ++i) {
        CanvasEmitter* e = canvasEmitters_[i];
        if (e && e->enabled() && activeInTree(*e)) e->advance(dt);
    }
    closeHoles();
}

// ---- what the cameras draw ----

void EffectWorld::place(const Emitter& e, Placed& out) const {
    // When nothing is shown the other members keep values from an earlier frame, so readers must
    // test `shown` first.
    out.shown = e.enabled() && e.player().simulation().count() > 0 && activeInTree(e);
    if (!out.shown) return;
    out.layer = e.gameObject()->layer();
    out.z = e.transform()->position().z;
    out.bounds = mapped(e.simulationToWorld(), e.player().simulation().bounds());
}

// Closing the holes first makes each pointer here non-null and lines placed_ up with emitters_,
// index for index.
void EffectWorld::prepare() {
    closeHoles();
    placed_.resize(emitters_.size());
    for (std::size_t i = 0; i < emitters_.size(); ++i) place(*emitters_[i], placed_[i]);
}

void EffectWorld::collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) {
    auto& graphics = render::Graphics::of(engine_);
    // An emitter added since prepare() has no entry in placed_ and is left out until the next one.
    // One removed since then is a null in the same place, so the remaining pairs still match.
    const std::size_t n = std::min(emitters_.size(), placed_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Placed& p = placed_[i];
        if (!emitters_[i] || !p.shown || !view.sees(p.layer) || !overlaps(p.bounds, area)) continue;
        const Emitter& e = *emitters_[i];
        const EffectPlayer& player = e.player();
        std::uint16_t texture = 0;
        if (player.sprite() && player.sprite()->alive())
            texture = graphics.textureKey(player.sprite()->textureName());
        else if (player.texture())
            texture = graphics.textureKey(*player.texture());
        // The list index is the item's identity: emit() and objectOf() receive it back and look
        // the emitter up with it.
        out.add(static_cast<std::uint32_t>(i),
                {e.sortingLayerIndex(layers_), e.orderInLayer(), view.distanceOf(p.z), texture, player.blendMode()});
    }
}

void EffectWorld::emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) {
    const Emitter& e = *emitters_[item];
    const SpaceMap world = e.simulationToWorld();
    // Three points fix the whole map: where the origin lands and where one unit along each axis
    // lands. That carries the camera's scale and any rotation without asking for them separately.
    const SpaceMap toPixels =
        SpaceMap::through(view.worldToPixel(world.point({0, 0})), view.worldToPixel(world.point({1, 0})),
                          view.worldToPixel(world.point({0, 1})));
    // The tint is plain white because no group fades a world emitter; CanvasEmitter passes its
    // faded colour here instead.
    appendParticleQuads(e.player().simulation(), toPixels,
                        e.player().look(e.gameObject(), view.pixelRect, {1, 1, 1, 1}), out);
}

// Particles do not take the pointer: what is under them does.
bool EffectWorld::hits(const render::CameraView&, std::uint32_t, engine::Vector2, engine::Vector2) { return false; }

engine::GameObject* EffectWorld::objectOf(std::uint32_t item) { return emitters_[item]->gameObject(); }

} // namespace effects
