#include "platform/effects/CanvasEmitter.h"

#include <cmath>

#include "platform/effects/EffectWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/drawing/PlacedDrawable.h"

namespace effects {

namespace {

const engine::Transform* rootOf(const engine::Transform* t) {
    while (t->parent()) t = t->parent();
    return t;
}

} // namespace

CanvasEmitter::CanvasEmitter() { setPointerTarget(false); }

CanvasEmitter::~CanvasEmitter() { leave(); }

void CanvasEmitter::onCreate() {
    EffectWorld::of(gameObject()->engine()).add(*this);
    registered_ = true;
    lastPosition_ = inCanvas().origin;
    // Made by a template under an inactive parent, it has its settings already.
    if (!player_.configured()) player_.configure({}, gameObject()->engine());
}

void CanvasEmitter::onDestroy() {
    leave();
    Drawable::onDestroy();
}

void CanvasEmitter::leave() {
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* effects = gameObject()->engine().services().find<EffectWorld>()) effects->remove(*this);
}

SpaceMap CanvasEmitter::inCanvas() const {
    const engine::Transform* root = rootOf(transform());
    return root == transform() ? SpaceMap{} : SpaceMap::of(*transform(), root);
}

void CanvasEmitter::advance(float dt) {
    const SpaceMap here = inCanvas();
    const engine::Vector2 moved = here.origin - lastPosition_;
    lastPosition_ = here.origin;
    const bool outer = player_.simulation().settings().space == SimulationSpace::Outer;
    player_.step(dt, outer ? here : SpaceMap{}, std::hypot(moved.x, moved.y), *this);
}

void CanvasEmitter::addDrawItems(const ui::PlacedDrawable& placed, render::DrawList& out) const {
    if (player_.simulation().count() == 0) return;
    SpaceMap toScreen =
        SpaceMap::through(placed.toScreen(engine::Vector2{0, 0}), placed.toScreen(engine::Vector2{1, 0}),
                          placed.toScreen(engine::Vector2{0, 1}));
    // Particles left where they were born are in the canvas's space: back into the object's
    // space as it is placed now, then onto the screen as the canvas places it.
    if (player_.simulation().settings().space == SimulationSpace::Outer)
        toScreen = toScreen.after(inCanvas().inverse());
    appendParticleQuads(player_.simulation(), toScreen,
                        player_.look(gameObject(), placed.clip, drawnColor(placed.alpha)), out);
}

} // namespace effects
