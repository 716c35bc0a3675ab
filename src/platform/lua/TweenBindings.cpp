/*
 * Exposes the tween library to Lua: the tween classes, a static entry class that creates and
 * controls tweens, and the enumerations they take. Tweens.To works out the value type from its
 * arguments, converts the getter, setter and end value to that type and starts the tween on the
 * engine's TweenRunner, while the other creating functions forward to typed C++ helpers. Created
 * tweens reach scripts as shared pointers to Tween, and the settings return that same pointer so
 * that calls chain. No state is kept here: the runner is looked up from the engine on each use.
 */
#include "platform/lua/TweenBindings.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/ConvertTween.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/lua/Handle.h"
#include "platform/lua/Runtime.h"
#include "platform/tween/PathMode.h"
#include "platform/tween/PathType.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiTweens.h"

namespace lua {

namespace {

using tween::Sequence;
using tween::Tween;
using tween::Tweener;
using TweenPtr = std::shared_ptr<Tween>;
using engine::Vector3;

// Looked up on each call rather than stored, so the bindings of different engines each reach their
// own runner.
tween::TweenRunner& runner(engine::Engine& e) { return tween::TweenRunner::of(e); }

// Counts reach scripts as plain numbers.
int count(std::size_t n) { return static_cast<int>(n); }

// The tween itself, handed back by settings so that they chain: t:SetDelay(1):SetLoops(2).
TweenPtr self(Tween& t) { return t.shared_from_this(); }

// An empty delegate becomes a null Tween::Callback. Wrapping it regardless would give the tween a
// callback that looks set but has nothing to call. Otherwise the lambda owns the delegate for as
// long as the tween keeps the callback.
Tween::Callback callbackOf(kinds::TweenCallback callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)] { callback(); };
}

// Sets one of the tween's callbacks (nil removes it).
template <Tween& (Tween::*Set)(Tween::Callback)>
TweenPtr when(Tween& t, kinds::TweenCallback callback) {
    // The library's setter is a template argument, so each instantiation is a plain function the
    // binder can take by address, as with when<&Tween::whenKilled>. The setter returns a Tween&,
    // which self turns back into the shared pointer.
    return self((t.*Set)(callbackOf(std::move(callback))));
}

// ---- value tweens from a getter and a setter ----

// Which value type a call of Tweens.To tweens: the kind of a getter or setter handle when one is
// given, else the form of the end value (a number tweens a double, a string a string, a value
// table the type of its class).
class ValueKind {
public:
    // Holds stack indices, not values, so it is good only during the bound call whose arguments
    // they point at.
    ValueKind(lua_State* L, int getter, int setter, int end) : L_(L), getter_(getter), setter_(setter), end_(end) {}

    // A handle outranks the end value. With a Getter<float> handle and the end value 5, is<double>
    // finds no match, sees that a handle was given and answers false, so the search goes on until
    // is<float> matches. Without the second test the number 5 would have settled on double. One
    // matching handle is enough; the other argument is then converted to the same type by
    // valueTween.
    template <class T>
    bool is() const {
        if (isKind<kinds::Getter<T>>(getter_) || isKind<kinds::Setter<T>>(setter_)) return true;
        if (handleGiven(getter_) || handleGiven(setter_)) return false;
        return endFits<T>();
    }

private:
    // No delegate kind found for D simply means no match, so a type whose getters and setters have
    // no kind can still be chosen by its end value.
    template <class D>
    bool isKind(int index) const {
        const DelegateKind* kind = findDelegateKind(L_, typeid(D));
        return kind && delegateAt(L_, index, *kind);
    }
    // Plain Lua functions are not handles and leave the choice to the end value. A handle of an
    // unrelated class does count as given, so it makes is answer false for each type and Tweens.To
    // ends in its error.
    bool handleGiven(int index) const { return Handle::at(L_, index) != nullptr; }
    template <class T>
    bool endFits() const {
        // The raw Lua type is compared, without Lua's number and string coercion: the end value
        // "5" tweens a string, not a double. The integer types and float have no branch of their
        // own among the number cases, so a plain number is taken as a double and those types are
        // reached through a typed getter or setter handle.
        const int type = lua_type(L_, end_);
        if constexpr (std::is_same_v<T, double>) {
            return type == LUA_TNUMBER;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return type == LUA_TSTRING;
        } else if constexpr (requires { ValueType<T>::name; }) {
            // The last entry of the field list is the one tableIs looks for in a table without a
            // metatable.
            return type == LUA_TTABLE && tableIs(ValueType<T>::name, ValueType<T>::fields[ValueType<T>::count - 1]);
        } else {
            return false;
        }
    }
    // By its class; a plain table by its last field (so a bare table with "w" reads as a
    // Vector4: a quaternion needs Quaternion.New).
    bool tableIs(const char* className, const char* lastField) const {
        // lua_getmetatable pushes nothing when there is no metatable, which is why this branch
        // pops two values and the one below pops one. With both tables pushed, the registered
        // class is at -1 and the value's own metatable at -2. A table with some other metatable is
        // refused here even if it has the right field, so a value of one class is not mistaken for
        // another with the same field names.
        if (lua_getmetatable(L_, end_)) {
            const int meta = Runtime::of(L_).valueClass(className);
            lua_rawgeti(L_, LUA_REGISTRYINDEX, meta);
            const bool same = lua_rawequal(L_, -1, -2);
            lua_pop(L_, 2);
            return same;
        }
        // Only a table without a metatable gets here, so the lookup cannot run an __index
        // function. One field is asked for; whether the others are present is left to the
        // conversion in valueTween.
        lua_getfield(L_, end_, lastField);
        const bool has = !lua_isnil(L_, -1);
        lua_pop(L_, 1);
        return has;
    }

    lua_State* L_;
    int getter_, setter_, end_;
};

// A tween whose setter can only reach functions of discarded scripts ends (the runner drops it
// quietly on engine::CallbackGone), as one whose getter can, when it next reads.
template <class T>
TweenPtr valueTween(lua_State* L, int getterAt, int setterAt, int endAt, double duration) {
    // Both delegates are converted to the chosen T, so a getter and a setter of different kinds
    // cannot be mixed in one tween.
    auto getter = lua::check<kinds::Getter<T>>(L, getterAt);
    auto setter = lua::check<kinds::Setter<T>>(L, setterAt);
    // Refused before the runner is asked for a tween, so that no later update calls an empty
    // delegate.
    if (!getter || !setter) throw Error("Tweens.To needs a getter and a setter");
    // The lambdas hold their own copies of the delegates, since the stack slots are gone after
    // this call. The end value is converted once, now; changing the script's table later does not
    // move the target.
    return runner(Runtime::of(L).engine()).to<T>([getter] { return getter(); },
                          [setter](T value) {
                              // Asked at each write rather than once at creation, because scripts
                              // can be discarded while the tween is running.
                              if (callsOnlyDiscardedFunctions(setter)) throw engine::CallbackGone(LuaFunction::DiscardedMessage);
                              setter(std::move(value));
                          },
                          lua::check<T>(L, endAt), duration);
}

// In the order they are tried: a bare table's last field tells Color, Rect and RectOffset apart
// before the vectors, the longest vector first.
template <class... T>
TweenPtr valueTweenOf(AnyValue getter, AnyValue setter, AnyValue end, double duration) {
    // The fold below tries the types from left to right, and !made skips the rest after the first
    // match. Both arms of the conditional end in 0 only to give them a common type. For
    // Tweens.To(get, set, 10, 1) with plain Lua functions, double comes first, fits the number 10
    // and makes the tween; none of the other types is tested.
    const ValueKind kind(getter.L, getter.index, setter.index, end.index);
    TweenPtr made;
    ((!made && kind.is<T>() ? (made = valueTween<T>(getter.L, getter.index, setter.index, end.index, duration), 0) : 0), ...);
    // The message names the Lua type of the end value, even when the mismatch came from a getter
    // or setter handle.
    if (!made) throw Error("Tweens.To cannot tween a " + std::string(luaL_typename(end.L, end.index)));
    return made;
}

TweenPtr to(AnyValue getter, AnyValue setter, AnyValue end, double duration) {
    // The list is the full set of types a script can tween. A new one has to be placed with care:
    // a struct whose last field also occurs in a larger struct must come after the larger one, or
    // bare tables of the larger type would be taken for it.
    return valueTweenOf<double, std::string, int, std::uint32_t, std::int64_t, std::uint64_t, float, engine::Color,
                        engine::Rect, engine::RectOffset, engine::Vector4, engine::Quaternion, Vector3, engine::Vector2>(
        getter, setter, end, duration);
}

// ---- classes ----

void bindTween(Binder& binder) {
    // Where a C++ parameter has a default, the binding lists one lambda without it and one with
    // it, so the default value stays defined in the tween library alone. The settings are wrapped
    // in lambdas to return self, which gives scripts a shared pointer instead of a bare reference.
    ClassBinder<Tween>(binder, "Tween")
        .function("Play", &Tween::play)
        .function("Pause", &Tween::pause)
        .function("TogglePause", &Tween::togglePause)
        .function("Restart", [](Tween& t) { t.restart(); }, [](Tween& t, bool includeDelay) { t.restart(includeDelay); })
        .function("Rewind", &Tween::rewind)
        .function("Complete", &Tween::complete)
        .function("Kill", [](Tween& t) { t.kill(); }, [](Tween& t, bool complete) { t.kill(complete); })
        .function("GoTo", [](Tween& t, double at) { t.goTo(at); }, [](Tween& t, double at, bool andPlay) { t.goTo(at, andPlay); })
        .function("SetDelay", [](Tween& t, double s) { return self(t.setDelay(s)); })
        .function("SetLoops", [](Tween& t, int n) { return self(t.setLoops(n)); },
                  [](Tween& t, int n, tween::LoopType type) { return self(t.setLoops(n, type)); })
        .function("SetEase", [](Tween& t, tween::Ease e) { return self(t.setEase(e)); })
        .function("SetSpeed", [](Tween& t, double f) { return self(t.setSpeed(f)); })
        .function("SetUnscaledTime", [](Tween& t) { return self(t.setUnscaledTime()); },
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

    // SetRelative is bound here and not on Tween, so sequences do not offer it; the settings bound
    // on Tween come through the base.
    ClassBinder<Tweener>(binder, "Tweener", base<Tween>())
        .function("SetRelative", [](Tweener& t) { return self(t.setRelative()); },
                  [](Tweener& t, bool on) { return self(t.setRelative(on)); })
        .property("isRelative", &Tweener::isRelative);

    // The adding functions return the sequence, not the tween just added, so s:Append(a):Join(b)
    // keeps building s. Children are accepted as Tween pointers, which lets one sequence be passed
    // to another.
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
            return self(s.insertCallback(at, callbackOf(std::move(c))));
        })
        .property("itemCount", [](const Sequence& s) { return static_cast<double>(s.itemCount()); });
}

// ---- the entry class ----

void bindEntry(Binder& binder) {
    // An empty tag type: the entry class has static members only, and ClassBinder needs a C++ type
    // to bind them under.
    struct Tweens {};
    using engine::Color;
    using engine::Object;
    using engine::Transform;
    using Points = std::vector<Vector3>;
    using tween::PathMode;
    using tween::PathType;
    using tween::RotateMode;
    // The engine::Engine& parameters are not script arguments: a property read such as
    // Tweens.activeCount passes none, and the binder supplies the engine. The creating functions
    // convert to TweenPtr, so overloads returning different tween types share one result type.
    // Where a name has several lambdas the arguments select one: ScaleTo takes a vector or a
    // single number, ColorTo and FadeTo a Drawable or an Outline. The default properties write
    // straight into the runner's defaults, so a change made by one script holds for the whole
    // engine.
    ClassBinder<Tweens>(binder, "Tweens")
        .staticFunction("To", &to)
        .staticFunction("Sequence", [](engine::Engine& e) { return TweenPtr(runner(e).sequence()); })
        .staticFunction("ScaleTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::scaleTo(t, v, s)); },
                        [](Transform* t, float f, double s) { return TweenPtr(tween::scaleTo(t, f, s)); })
        .staticFunction("MoveTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::moveTo(t, v, s)); })
        .staticFunction("MoveLocalTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::moveLocalTo(t, v, s)); })
        .staticFunction("RotateTo", [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::rotateTo(t, v, s)); },
                        [](Transform* t, Vector3 v, double s, RotateMode m) { return TweenPtr(tween::rotateTo(t, v, s, m)); })
        .staticFunction("RotateLocalTo",
                        [](Transform* t, Vector3 v, double s) { return TweenPtr(tween::rotateLocalTo(t, v, s)); },
                        [](Transform* t, Vector3 v, double s, RotateMode m) {
                            // Without a mode, the overload above leaves the choice to the default
                            // of tween::rotateLocalTo.
                            return TweenPtr(tween::rotateLocalTo(t, v, s, m));
                        })
        .staticFunction("MovePath",
                        [](Transform* t, Points p, double s) { return TweenPtr(tween::movePath(t, std::move(p), s)); },
                        [](Transform* t, Points p, double s, PathType type, PathMode mode) {
                            // Type and mode come as a pair: a path call has three or five
                            // arguments, and there is no form with a type alone. The points arrive
                            // as a fresh vector and are moved on, not copied again.
                            return TweenPtr(tween::movePath(t, std::move(p), s, type, mode));
                        })
        .staticFunction("MovePathLocal",
                        [](Transform* t, Points p, double s) { return TweenPtr(tween::movePathLocal(t, std::move(p), s)); },
                        [](Transform* t, Points p, double s, PathType type, PathMode mode) {
                            return TweenPtr(tween::movePathLocal(t, std::move(p), s, type, mode));
                        })
        .staticFunction("AnchorPosTo",
                        [](ui::UiTransform* r, engine::Vector2 v, double s) { return TweenPtr(ui::anchorPosTo(r, v, s)); })
        .staticFunction("ColorTo", [](ui::Drawable* d, Color c, double s) { return TweenPtr(ui::colorTo(d, c, s)); },
                        [](ui::Outline* o, Color c, double s) { return TweenPtr(ui::colorTo(o, c, s)); })
        .staticFunction("FadeTo", [](ui::Drawable* d, float a, double s) { return TweenPtr(ui::fadeTo(d, a, s)); },
                        [](ui::Outline* o, float a, double s) { return TweenPtr(ui::fadeTo(o, a, s)); })
        .staticFunction("KillAll", [](engine::Engine& e) { return count(runner(e).killAll()); },
                        [](engine::Engine& e, bool complete) { return count(runner(e).killAll(complete)); })
        .staticFunction("KillTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).killTweensOf(o)); },
                        [](engine::Engine& e, Object* o, bool complete) { return count(runner(e).killTweensOf(o, complete)); })
        .staticFunction("PauseAll", [](engine::Engine& e) { return count(runner(e).pauseAll()); })
        .staticFunction("PlayAll", [](engine::Engine& e) { return count(runner(e).playAll()); })
        .staticFunction("PauseTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).pauseTweensOf(o)); })
        .staticFunction("PlayTweensOf", [](engine::Engine& e, Object* o) { return count(runner(e).playTweensOf(o)); })
        .staticProperty("activeCount", [](engine::Engine& e) { return count(runner(e).activeCount()); })
        .staticProperty("playingCount", [](engine::Engine& e) { return count(runner(e).playingCount()); })
        .staticProperty("defaultEase", [](engine::Engine& e) { return runner(e).defaults().ease; },
                        [](engine::Engine& e, tween::Ease ease) { runner(e).defaults().ease = ease; })
        .staticProperty("defaultLoopType", [](engine::Engine& e) { return runner(e).defaults().loopType; },
                        [](engine::Engine& e, tween::LoopType t) { runner(e).defaults().loopType = t; })
        .staticProperty("defaultAutoPlay", [](engine::Engine& e) { return runner(e).defaults().autoPlay; },
                        [](engine::Engine& e, bool on) { runner(e).defaults().autoPlay = on; })
        .staticProperty("defaultAutoKill", [](engine::Engine& e) { return runner(e).defaults().autoKill; },
                        [](engine::Engine& e, bool on) { runner(e).defaults().autoKill = on; });
}

// ---- enumerations ----

void bindEnumerations(Binder& binder) {
    // The tag structs in this function are empty and serve only to give each enumeration table its
    // own C++ type; the constants keep the real enum type, which is what the functions above take.
    struct LoopTypes {};
    ClassBinder<LoopTypes>(binder, "LoopType")
        .constant("Restart", tween::LoopType::Restart)
        .constant("Yoyo", tween::LoopType::Yoyo)
        .constant("Incremental", tween::LoopType::Incremental);

    struct Eases {};
    // Named, unlike the other binders here, because the loop adds its constants one at a time
    // instead of in a chain.
    ClassBinder<Eases> eases(binder, "Ease");
    // Relies on the Ease values running from 0 to kEaseCount - 1 without gaps. An ease added to
    // the library that way shows up in scripts by itself, under the name easeName gives it; the
    // other enumerations are listed by hand and need a new line here for each new value.
    for (int i = 0; i < tween::kEaseCount; ++i) {
        const auto ease = static_cast<tween::Ease>(i);
        eases.constant(tween::easeName(ease), ease);
    }

    struct PathTypes {};
    ClassBinder<PathTypes>(binder, "PathType")
        .constant("Linear", tween::PathType::Linear)
        .constant("CatmullRom", tween::PathType::CatmullRom);

    // These are the values for the last argument of the five-argument MovePath and MovePathLocal.
    struct PathModes {};
    ClassBinder<PathModes>(binder, "PathMode")
        .constant("Keep", tween::PathMode::Keep)
        .constant("Face3D", tween::PathMode::Face3D)
        .constant("FaceTopDown", tween::PathMode::FaceTopDown)
        .constant("FaceSide", tween::PathMode::FaceSide);

    // These are the values for the optional fourth argument of RotateTo and RotateLocalTo.
    struct RotateModes {};
    ClassBinder<RotateModes>(binder, "RotateMode")
        .constant("Shortest", tween::RotateMode::Shortest)
        .constant("FullTurns", tween::RotateMode::FullTurns)
        .constant("AddLocal", tween::RotateMode::AddLocal)
        .constant("AddWorld", tween::RotateMode::AddWorld);
}

} // namespace

// Everything goes through the one binder passed in, so the tween classes, the Tweens entry class
// and the enumeration tables its functions need are registered together.
void TweenBindings::Register(Binder& binder) {
    bindTween(binder);
    bindEntry(binder);
    bindEnumerations(binder);
}

} // namespace lua
