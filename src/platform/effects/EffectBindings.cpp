/*
 * Gives Lua scripts the world emitter and the canvas emitter with one common set of properties and
 * functions, written once as a template that reaches everything through the component's
 * EffectPlayer. Reads ask the live simulation or player directly. A write to a setting with a
 * limited range is checked first, so a refused value throws before anything changes; it then goes
 * into a copy of the current settings, which is handed back to the simulation. The limit and rate
 * checks repeat ranges that EffectReader enforces for templates, so a change to one needs the same
 * change in the other.
 */
#include "platform/effects/EffectBindings.h"

#include <stdexcept>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/effects/CanvasEmitter.h"
#include "platform/effects/Emitter.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/ConvertObject.h"
#include "platform/render/BlendMode.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiKinds.h"

namespace effects {

using namespace lua;

namespace {

// Changes one of the settings of a live emitter: its particles stay.
template <class T, class Change>
void change(T& e, Change&& edit) {
    // Goes to the simulation's own configure, not the player's: EffectPlayer::configure builds a
    // new ParticleSimulation and reseeds it, which would throw away the run in progress. Working
    // on a full copy keeps the settings that `edit` does not touch.
    EffectSettings s = e.player().simulation().settings();
    edit(s);
    e.player().simulation().configure(std::move(s));
}

// Zero is accepted, so a script may pass a computed count without testing it first. The message
// spells the bound out, so it has to follow kMaxLimit if that changes.
void checkCount(int n) {
    if (n < 0 || n > EffectSettings::kMaxLimit) throw std::invalid_argument("Emit: a count from 0 to 100000");
}

void checkLimit(int n) {
    if (n < 1 || n > EffectSettings::kMaxLimit) throw std::invalid_argument("an emitter's limit is from 1 to 100000");
}

// Written as a negated comparison so that NaN, which a script can produce with 0/0, is refused
// too; `n < 0` would let it through.
void checkRate(float n) {
    if (!(n >= 0)) throw std::invalid_argument("an emitter's perSecond is a number from 0 up");
}

// Outer reads as "world" on a canvas emitter as well, although there it means the canvas's space.
// Must stay the inverse of checkedSpace, so that a script can write back what it read.
std::string spaceName(SimulationSpace s) { return s == SimulationSpace::Local ? "local" : "world"; }

SimulationSpace checkedSpace(const std::string& name) {
    if (name == "local") return SimulationSpace::Local;
    if (name == "world") return SimulationSpace::Outer;
    throw std::invalid_argument("an emitter's space is \"local\" or \"world\", not \"" + name + "\"");
}

// What both emitters offer scripts, through their player.
template <class T>
void bindShared(ClassBinder<T>& c) {
    using State = ParticleSimulation::State;
    c.property("count", [](const T& e) { return static_cast<int>(e.player().simulation().count()); })
        .property("playing", [](const T& e) { return e.player().simulation().state() == State::Playing; })
        .property("paused", [](const T& e) { return e.player().simulation().state() == State::Paused; })
        .property("emitting", [](const T& e) { return e.player().simulation().emitting(); })
        .property("time", [](const T& e) { return e.player().simulation().time(); })
        .property(
            "seed", [](const T& e) { return static_cast<double>(e.player().seed()); },
            [](T& e, int seed) {
                // Zero is refused here because EffectPlayer::setSeed turns it into 1, and the
                // script would then read back another seed than it set. In a template 0 has its
                // own meaning, the engine's next seed, which this property does not offer.
                if (seed < 1) throw std::invalid_argument("an emitter's seed is a whole number from 1 up");
                e.player().setSeed(static_cast<std::uint64_t>(seed));
            })
        .property(
            "limit", [](const T& e) { return e.player().simulation().settings().limit; },
            [](T& e, int n) {
                checkLimit(n);
                change(e, [n](EffectSettings& s) { s.limit = n; });
            })
        .property(
            "perSecond", [](const T& e) { return e.player().simulation().settings().perSecond; },
            [](T& e, float n) {
                checkRate(n);
                change(e, [n](EffectSettings& s) { s.perSecond = n; });
            })
        .property(
            "gravity", [](const T& e) { return e.player().simulation().settings().gravity; },
            [](T& e, engine::Vector2 g) { change(e, [g](EffectSettings& s) { s.gravity = g; }); })
        .property(
            "space", [](const T& e) { return spaceName(e.player().simulation().settings().space); },
            [](T& e, const std::string& name) {
                const SimulationSpace space = checkedSpace(name);
                change(e, [space](EffectSettings& s) { s.space = space; });
            })
        .property(
            "sprite", [](const T& e) { return e.player().sprite(); },
            [](T& e, lua::Kept<bundle::Sprite> s) { e.player().setSprite(std::move(s.object)); })
        .property(
            "texture", [](const T& e) { return e.player().texture(); },
            [](T& e, lua::Kept<render::Texture> t) { e.player().setTexture(std::move(t.object)); })
        .property(
            "blendMode", [](const T& e) { return std::string(render::blendModeName(e.player().blendMode())); },
            [](T& e, const std::string& name) { e.player().setBlendMode(render::checkedBlendMode(name)); })
        .function("Play", [](T& e) { e.player().simulation().play(); })
        .function(
            "Stop", [](T& e) { e.player().simulation().stop(false); },
            [](T& e, bool clear) { e.player().simulation().stop(clear); })
        .function("Pause", [](T& e) { e.player().simulation().pause(); })
        .function("Clear", [](T& e) { e.player().simulation().clear(); })
        .function("Emit",
                  [](T& e, int n) {
                      checkCount(n);
                      e.player().simulation().emit(n);
                  })
        .function("AddStoppedListener", [](T& e, ui::kinds::EventAction a) { e.player().stopped().add(a); })
        .function("RemoveStoppedListener", [](T& e, ui::kinds::EventAction a) { e.player().stopped().remove(a); });
}

} // namespace

// The shared members are bound for each class separately, since each instantiation needs its own
// component type. Only the world emitter gets sorting properties; a canvas emitter takes its place
// from the canvas's drawing order.
void EffectBindings::Register(Binder& binder) {
    ClassBinder<Emitter> world(binder, "Emitter", base<engine::ScriptComponent>());
    bindShared(world);
    world.property("sortingLayer", &Emitter::sortingLayer, &Emitter::setSortingLayer)
        .property("orderInLayer", &Emitter::orderInLayer, &Emitter::setOrderInLayer);
    ClassBinder<CanvasEmitter> canvas(binder, "CanvasEmitter", base<ui::Drawable>());
    bindShared(canvas);
}

} // namespace effects
