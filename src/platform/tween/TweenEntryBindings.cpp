/*
 * Binds the static functions and properties through which scripts create tweens and control them
 * in bulk. Functions that act on the running tweens take the engine and look up its TweenRunner on
 * every call, while the transform shortcuts go straight to the free functions of the tween
 * library. Whatever kind of tween these lambdas create, they return it as a shared_ptr to Tween.
 * The default settings are read from and written to the runner itself, so one engine's scripts
 * share them.
 */
#include "platform/tween/TweenEntryBindings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Handle.h"
#include "platform/lua/Runtime.h"
#include "platform/tween/ConvertTween.h"
#include "platform/tween/PathMode.h"
#include "platform/tween/PathType.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenKinds.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/ValueTweenBinding.h"

namespace tween {

using namespace lua;

namespace {

using TweenPtr = std::shared_ptr<Tween>;
using engine::Vector3;

// The runner is a service of the engine, so TweenRunner::install must have run on that engine
// before a script gets here. Looking it up each time avoids holding a reference that could outlive
// the engine.
TweenRunner& runner(engine::Engine& e) { return TweenRunner::of(e); }

// Counts reach scripts as plain numbers.
int count(std::size_t n) { return static_cast<int>(n); }

// ---- the entry class ----

void bindEntry(Binder& binder) {
    using engine::Color;
    using engine::Object;
    using engine::Transform;
    using Points = std::vector<Vector3>;
    using tween::PathMode;
    using tween::PathType;
    using tween::RotateMode;
    // Bulk calls count the top-level tweens they visit, not those they change: with three live
    // tweens, one already paused, PauseAll returns 3. Killed tweens and those nested in a sequence
    // are left out, and a null target gives 0. If completing a tween fails during KillAll(true),
    // the rest are still killed and the first failure is then raised in place of a count. Reading
    // activeCount or playingCount builds a fresh list of tweens each time, so it costs more than a
    // plain field. ScaleTo's two forms differ by argument type, Vector3 or float, not by count.
    ClassBinder<Tweens>(binder, "Tweens")
        .staticFunction("To", &ValueTweenBinding::to)
        .staticFunction("Sequence", [](engine::Engine& e) { return TweenPtr(runner(e).sequence()); })
        .staticFunction(
            "ScaleTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::scaleTo(t, v, s)); },
            [](Transform* t, float f, double s) { return TweenPtr(tween::scaleTo(t, f, s)); })
        .staticFunction("MoveTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::moveTo(t, v, s)); })
        .staticFunction("MoveLocalTo",
                        [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::moveLocalTo(t, v, s)); })
        .staticFunction(
            "RotateTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::rotateTo(t, v, s)); },
            [](Transform* t, Vector3 v, double s, RotateMode m) { return TweenPtr(tween::rotateTo(t, v, s, m)); })
        .staticFunction(
            "RotateLocalTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::rotateLocalTo(t, v, s)); },
            [](Transform* t, Vector3 v, double s, RotateMode m) { return TweenPtr(tween::rotateLocalTo(t, v, s, m)); })
        .staticFunction(
            "MovePath", [](Transform* t, Points p, double s) { return TweenPtr(tween::movePath(t, std::move(p), s)); },
            [](Transform* t, Points p, double s, PathType type, PathMode mode) {
                // Path type and mode come as a pair: a call has three arguments or five, and one
                // with only a PathType added fits neither form. The points are this call's own
                // vector, so moving them saves a copy.
                return TweenPtr(tween::movePath(t, std::move(p), s, type, mode));
            })
        .staticFunction(
            "MovePathLocal",
            [](Transform* t, Points p, double s) { return TweenPtr(tween::movePathLocal(t, std::move(p), s)); },
            [](Transform* t, Points p, double s, PathType type, PathMode mode) {
                // Follows the same rule of three or five arguments as MovePath; the short form
                // leaves type and mode to movePathLocal.
                return TweenPtr(tween::movePathLocal(t, std::move(p), s, type, mode));
            })
        .staticFunction(
            "KillAll", [](engine::Engine& e) { return count(runner(e).killAll()); },
            [](engine::Engine& e, bool complete) { return count(runner(e).killAll(complete)); })
        .staticFunction(
            "KillTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).killTweensOf(o)); },
            [](engine::Engine& e, Object* o, bool complete) { return count(runner(e).killTweensOf(o, complete)); })
        .staticFunction("PauseAll", [](engine::Engine& e) { return count(runner(e).pauseAll()); })
        .staticFunction("PlayAll", [](engine::Engine& e) { return count(runner(e).playAll()); })
        .staticFunction("PauseTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).pauseTweensOf(o)); })
        .staticFunction("PlayTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).playTweensOf(o)); })
        .staticProperty("activeCount", [](engine::Engine& e) { return count(runner(e).activeCount()); })
        .staticProperty("playingCount", [](engine::Engine& e) { return count(runner(e).playingCount()); })
        .staticProperty(
            "defaultEase", [](engine::Engine& e) { return runner(e).defaults().ease; },
            [](engine::Engine& e, tween::Ease ease) { runner(e).defaults().ease = ease; })
        .staticProperty(
            "defaultLoopType", [](engine::Engine& e) { return runner(e).defaults().loopType; },
            [](engine::Engine& e, tween::LoopType t) { runner(e).defaults().loopType = t; })
        .staticProperty(
            "defaultAutoPlay", [](engine::Engine& e) { return runner(e).defaults().autoPlay; },
            [](engine::Engine& e, bool on) { runner(e).defaults().autoPlay = on; })
        .staticProperty(
            "defaultAutoKill", [](engine::Engine& e) { return runner(e).defaults().autoKill; },
            [](engine::Engine& e, bool on) { runner(e).defaults().autoKill = on; });
}

} // namespace

// TweenBindings::Register calls this after binding Tween, Tweener and Sequence, with the same
// binder, so Tweens lands in the same module as they do.
void TweenEntryBindings::Register(Binder& binder) { bindEntry(binder); }

} // namespace tween
