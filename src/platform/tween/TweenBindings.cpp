/*
 * Describes tweens, tweeners, sequences, their enumerations and their callback kinds to a Lua
 * binder. Settings run the C++ setter and then hand the script a shared_ptr to the same tween,
 * taken through self. Callbacks coming from scripts pass through callbackOf before a tween or
 * sequence gets them. Register runs the steps one after another on one binder and leaves the entry
 * class to TweenEntryBindings; no state is kept here between calls.
 */
#include "platform/tween/TweenBindings.h"

#include <memory>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/tween/ConvertTween.h"
#include "platform/tween/PathMode.h"
#include "platform/tween/PathType.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/TweenEntryBindings.h"
#include "platform/tween/TweenKinds.h"

namespace tween {

using namespace lua;

namespace {

using TweenPtr = std::shared_ptr<Tween>;

// The tween itself, handed back by settings so that they chain: t:SetDelay(1):SetLoops(2).
TweenPtr self(Tween& t) { return t.shared_from_this(); }

// Turns a script's delegate into the callback type that Tween stores. An exception thrown by the
// delegate is not caught here and travels on to whoever runs the callback.
Tween::Callback callbackOf(kinds::TweenCallback callback) {
    // An empty delegate must become an empty callback. Wrapped in the lambda below it would look
    // like a set one, and the tween would call a delegate that holds nothing.
    if (!callback) return nullptr;
    // The lambda owns the delegate by move, so the delegate lives as long as the callback made
    // from it.
    return [callback = std::move(callback)] { callback(); };
}

// Sets one of the tween's callbacks (nil removes it).
template <Tween& (Tween::*Set)(Tween::Callback)>
TweenPtr when(Tween& t, kinds::TweenCallback callback) {
    // Set is a template argument, so each when<...> is a plain function with nothing to capture
    // and can be bound by address. The setter's Tween& goes through self because scripts need a
    // handle that shares ownership.
    return self((t.*Set)(callbackOf(std::move(callback))));
}

// ---- classes ----

void bindTween(Binder& binder) {
    // A pointer to a member function does not carry its default arguments, so calls with an
    // optional argument are bound as two lambdas, one for each argument count. Kill() leaves the
    // choice to the default of Tween::kill, while Kill(true) passes it explicitly. A new optional
    // argument needs a further lambda here before scripts can use it.
    ClassBinder<Tween>(binder, "Tween")
        .function("Play", &Tween::play)
        .function("Pause", &Tween::pause)
        .function("TogglePause", &Tween::togglePause)
        .function(
            "Restart", [](Tween& t) { t.restart(); }, [](Tween& t, bool includeDelay) { t.restart(includeDelay); })
        .function("Rewind", &Tween::rewind)
        .function("Complete", &Tween::complete)
        .function(
            "Kill", [](Tween& t) { t.kill(); }, [](Tween& t, bool complete) { t.kill(complete); })
        .function(
            "GoTo", [](Tween& t, double at) { t.goTo(at); },
            [](Tween& t, double at, bool andPlay) { t.goTo(at, andPlay); })
        .function("SetDelay", [](Tween& t, double s) { return self(t.setDelay(s)); })
        .function(
            "SetLoops", [](Tween& t, int n) { return self(t.setLoops(n)); },
            [](Tween& t, int n, LoopType type) { return self(t.setLoops(n, type)); })
        .function("SetEase", [](Tween& t, Ease e) { return self(t.setEase(e)); })
        .function("SetSpeed", [](Tween& t, double f) { return self(t.setSpeed(f)); })
        .function(
            "SetUnscaledTime", [](Tween& t) { return self(t.setUnscaledTime()); },
            [](Tween& t, bool on) { return self(t.setUnscaledTime(on)); })
        .function("SetAutoKill", [](Tween& t, bool on) { return self(t.setAutoKill(on)); })
        .function("SetTarget", [](Tween& t, engine::Object* target) { return self(t.setTarget(target)); })
        .function("WhenStarted", &when<&Tween::whenStarted>)
        .function("WhenUpdated", &when<&Tween::whenUpdated>)
        .function("WhenLoopDone", &when<&Tween::whenLoopDone>)
        .function("WhenCompleted", &when<&Tween::whenCompleted>)
        .function("WhenKilled", &when<&Tween::whenKilled>)
        .property("isActive", &Tween::isActive)
        .property("isPlaying", &Tween::isPlaying)
        .property("isComplete", &Tween::isComplete)
        .property("hasStarted", &Tween::hasStarted)
        .property("isNested", &Tween::isNested)
        .property("elapsed", &Tween::elapsed)
        .property("delay", &Tween::delay)
        .property("duration", &Tween::duration)
        .property("fullDuration", &Tween::fullDuration)
        .property("loops", &Tween::loops)
        .property("loopType", &Tween::loopType)
        .property("ease", &Tween::ease)
        .property("completedLoops", [](const Tween& t) { return static_cast<double>(t.completedLoops()); })
        .property("speed", &Tween::speed)
        .property("unscaledTime", &Tween::usesUnscaledTime)
        .property("autoKill", &Tween::autoKill)
        .property("target", &Tween::target);

    // Names Tween as its base, so the settings and properties bound above are not listed again.
    // SetRelative() uses the C++ default; SetRelative(false) passes the flag.
    ClassBinder<Tweener>(binder, "Tweener", base<Tween>())
        .function("SetRelative", [](Tweener& t) { return self(t.setRelative()); },
                  [](Tweener& t, bool on) { return self(t.setRelative(on)); })
        .property("isRelative", &Tweener::isRelative);

    // Child tweens arrive as shared_ptr and are moved on, so the sequence receives its own share
    // of them. In Insert and InsertCallback the time comes before the item.
    ClassBinder<Sequence>(binder, "Sequence", base<Tween>())
        .function("Append", [](Sequence& s, TweenPtr t) { return self(s.append(std::move(t))); })
        .function("Prepend", [](Sequence& s, TweenPtr t) { return self(s.prepend(std::move(t))); })
        .function("Insert", [](Sequence& s, double at, TweenPtr t) { return self(s.insert(at, std::move(t))); })
        .function("Join", [](Sequence& s, TweenPtr t) { return self(s.join(std::move(t))); })
        .function("AppendInterval", [](Sequence& s, double seconds) { return self(s.appendInterval(seconds)); })
        .function("PrependInterval", [](Sequence& s, double seconds) { return self(s.prependInterval(seconds)); })
        .function("AppendCallback",
                  [](Sequence& s, kinds::TweenCallback c) { return self(s.appendCallback(callbackOf(std::move(c)))); })
        .function("InsertCallback", [](Sequence& s, double at, kinds::TweenCallback c) {
            // A nil callback is not turned away here: insertCallback receives an empty
            // Tween::Callback along with the time.
            return self(s.insertCallback(at, callbackOf(std::move(c))));
        })
        .property("itemCount", [](const Sequence& s) { return static_cast<double>(s.itemCount()); });
}

// ---- enumerations ----

void bindEnumerations(Binder& binder) {
    // An empty local struct gives ClassBinder a distinct C++ type to hang the constants on. No
    // object of it is made, and scripts see the name given as a string, not the struct's.
    struct LoopTypes {};
    ClassBinder<LoopTypes>(binder, "LoopType")
        .constant("Restart", LoopType::Restart)
        .constant("Yoyo", LoopType::Yoyo)
        .constant("Incremental", LoopType::Incremental);

    struct Eases {};
    ClassBinder<Eases> eases(binder, "Ease");
    // Relies on the eases being numbered from 0 to kEaseCount - 1 without gaps, since each index
    // is cast straight to Ease. Names come from easeName, so an ease added to both is bound with
    // no change here.
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        eases.constant(easeName(ease), ease);
    }

    struct PathTypes {};
    ClassBinder<PathTypes>(binder, "PathType")
        .constant("Linear", PathType::Linear)
        .constant("CatmullRom", PathType::CatmullRom);

    struct PathModes {};
    // These are the values that the long forms of MovePath and MovePathLocal take as their last
    // argument, after a PathType.
    ClassBinder<PathModes>(binder, "PathMode")
        .constant("Keep", PathMode::Keep)
        .constant("Face3D", PathMode::Face3D)
        .constant("FaceTopDown", PathMode::FaceTopDown)
        .constant("FaceSide", PathMode::FaceSide);

    struct RotateModes {};
    ClassBinder<RotateModes>(binder, "RotateMode")
        .constant("Shortest", RotateMode::Shortest)
        .constant("FullTurns", RotateMode::FullTurns)
        .constant("AddLocal", RotateMode::AddLocal)
        .constant("AddWorld", RotateMode::AddWorld);
}

// ---- callback kinds ----

template <class T>
void bindGetterSetter(Binder& binder, const std::string& typeName) {
    // The type name is only a suffix: "float" yields Getter_float and Setter_float under Core. It
    // is not checked against T, so the caller must keep the two in step.
    DelegateFactory::RegisterAt<kinds::Getter<T>>(binder, "Core", "Getter_" + typeName);
    DelegateFactory::RegisterAt<kinds::Setter<T>>(binder, "Core", "Setter_" + typeName);
}

// Each value type needs its own line, as the templates are instantiated here and scripts can only
// name kinds that were registered.
void bindKinds(Binder& binder) {
    DelegateFactory::Register<kinds::TweenCallback>(binder, "TweenCallback");
    bindGetterSetter<int>(binder, "int");
    bindGetterSetter<std::uint32_t>(binder, "uint");
    // The suffix "long" stands for a fixed 64-bit integer, whatever width the C++ long has on the
    // platform.
    bindGetterSetter<std::int64_t>(binder, "long");
    bindGetterSetter<std::uint64_t>(binder, "ulong");
    bindGetterSetter<float>(binder, "float");
    bindGetterSetter<double>(binder, "double");
    bindGetterSetter<std::string>(binder, "string");
    bindGetterSetter<engine::Vector2>(binder, "Vector2");
    bindGetterSetter<engine::Vector3>(binder, "Vector3");
    bindGetterSetter<engine::Vector4>(binder, "Vector4");
    bindGetterSetter<engine::Quaternion>(binder, "Quaternion");
    bindGetterSetter<engine::Color>(binder, "Color");
    bindGetterSetter<engine::Rect>(binder, "Rect");
    bindGetterSetter<engine::RectOffset>(binder, "RectOffset");
}

} // namespace

// No module is opened or chosen here, so the caller must have made the tween module current on the
// binder first.
void TweenBindings::Register(Binder& binder) {
    bindTween(binder);
    TweenEntryBindings::Register(binder);
    bindEnumerations(binder);
    bindKinds(binder);
}

} // namespace tween
