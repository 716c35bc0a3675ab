// The gestures for scripts: Engine.Gestures (listeners and thresholds) and Engine.Gesture (what a
// listener gets).
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/InputArguments.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptListeners.h"
#include "platform/lua/ClassBinder.h"

namespace input {

namespace {

using E = engine::Engine;
using Object = engine::GameObject*;
using lua::LuaFunction;

// Looked up from the engine at each call, so the functions bound below keep no pointer to a set.
GestureSet& gestures(E& e) { return InputService::of(e).gestures(); }

// Has no data: it only gives the binder a type to hang the static members of Gestures on.
struct GesturesClass {};

// A threshold above 0: anything else would recognise every touch, or none.
template <class T>
T checkedAbove0(T value, const char* name) {
    // Written as !(value > 0) and not as value <= 0, so that NaN is refused too. The throw comes
    // before the setter's assignment, so the old threshold stays: slop = 0 raises "Gestures.slop
    // must be above 0" and changes nothing.
    if (!(value > 0)) throw std::invalid_argument(std::string("Gestures.") + name + " must be above 0");
    return value;
}

} // namespace

void bindGestures(lua::Binder& binder, ScriptListeners& listeners) {
    // Each property has a getter and no setter, and kind and phase go out as their names: a pan
    // that starts reads "pan" and "began".
    lua::ClassBinder<Gesture>(binder, "Gesture")
        .property("kind", [](Gesture& g) { return gestureKindName(g.kind); })
        .property("phase", [](Gesture& g) { return gesturePhaseName(g.phase); })
        .property("position", [](Gesture& g) { return g.position; })
        .property("start", [](Gesture& g) { return g.start; })
        .property("delta", [](Gesture& g) { return g.delta; })
        .property("translation", [](Gesture& g) { return g.translation; })
        .property("scale", [](Gesture& g) { return g.scale; })
        .property("angle", [](Gesture& g) { return g.angle; })
        .property("taps", [](Gesture& g) { return g.taps; })
        .property("object", [](Gesture& g) { return g.object; });

    // Copied into the AddListener functions but holding listeners by reference, which must
    // therefore live as long as those functions can be called.
    const auto listener = [&listeners](const LuaFunction& f) {
        return listeners.make<GestureListener>(f, [](const LuaFunction& fn, const Gesture& g) { fn.call(g); });
    };
    // Gives removeListener() a value to compare with the stored listeners, as it takes them out
    // with -=.
    const auto same = [](const LuaFunction& f) { return ScriptListeners::same<GestureListener>(f); };
    lua::ClassBinder<GesturesClass>(binder, "Gestures")
        .staticFunction(
            "AddListener",
            [listener](E& e, GestureKindArg kind, LuaFunction f) {
                // A missing function adds nothing. nullptr as the object makes the listener
                // global.
                if (f) gestures(e).addListener(kind.value, listener(f), nullptr);
            },
            [listener](E& e, Object on, GestureKindArg kind, LuaFunction f) {
                // A missing object must stop here: passed on as nullptr, it would make a global
                // listener out of one meant for an object.
                if (on && f) gestures(e).addListener(kind.value, listener(f), on);
            })
        .staticFunction(
            "RemoveListener",
            [same](E& e, GestureKindArg kind, LuaFunction f) {
                gestures(e).removeListener(kind.value, same(f), nullptr);
            },
            [same](E& e, Object on, GestureKindArg kind, LuaFunction f) {
                // Without this check, a missing object would take the function off the global
                // listeners.
                if (on) gestures(e).removeListener(kind.value, same(f), on);
            })
        .staticFunction(
            "ClearListeners", [](E& e) { gestures(e).clearListeners(nullptr); },
            [](E& e, Object on) {
                // Without this check, a missing object would clear the global listeners.
                if (on) gestures(e).clearListeners(on);
            })
        .staticFunction(
            "ListenerCount", [](E& e) { return static_cast<int>(gestures(e).listenerCount(nullptr)); },
            [](E& e, Object on) { return on ? static_cast<int>(gestures(e).listenerCount(on)) : 0; })
        .staticProperty(
            "slop", [](E& e) { return gestures(e).settings().slop; },
            [](E& e, float v) { gestures(e).settings().slop = checkedAbove0(v, "slop"); })
        .staticProperty(
            "longPressSeconds", [](E& e) { return gestures(e).settings().longPressSeconds; },
            [](E& e, double v) { gestures(e).settings().longPressSeconds = checkedAbove0(v, "longPressSeconds"); })
        .staticProperty(
            "doubleTapSeconds", [](E& e) { return gestures(e).settings().doubleTapSeconds; },
            [](E& e, double v) { gestures(e).settings().doubleTapSeconds = checkedAbove0(v, "doubleTapSeconds"); })
        .staticProperty(
            "doubleTapDistance", [](E& e) { return gestures(e).settings().doubleTapDistance; },
            [](E& e, float v) { gestures(e).settings().doubleTapDistance = checkedAbove0(v, "doubleTapDistance"); })
        .staticProperty(
            "rotateDegrees", [](E& e) { return gestures(e).settings().rotateDegrees; },
            [](E& e, float v) { gestures(e).settings().rotateDegrees = checkedAbove0(v, "rotateDegrees"); });
}

} // namespace input
