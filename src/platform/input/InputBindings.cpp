/*
 * Publishes the input service to scripts as static classes: keys, mouse, touches, application
 * state and the back key here, gestures and pads through two functions defined elsewhere. The
 * bound functions hold no input state: each finds the InputService of the calling engine and reads
 * its snapshot or changes its listener lists. Script functions become native listeners through one
 * ScriptListeners object, which Register hands to the runtime before anything is bound, since the
 * bound lambdas keep a reference to it.
 */
#include "platform/input/InputBindings.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/InputArguments.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptListeners.h"
#include "platform/lua/ClassBinder.h"

namespace input {

// Bound in files of their own, to keep each short to compile.
void bindGestures(lua::Binder& binder, ScriptListeners& listeners);
void bindPads(lua::Binder& binder, ScriptListeners& listeners);

namespace {

using E = engine::Engine;
using lua::ClassBinder;
using lua::LuaFunction;

InputService& of(E& e) { return InputService::of(e); }

// Empty tags: ClassBinder needs a C++ type for each script class, and these classes have only
// constants and static members. Touch needs no tag, as scripts read real instances of it.
struct KeyTableClass {};
struct KeyboardClass {};
struct MouseClass {};
struct TouchesClass {};
struct BackKeyClass {};
struct AppEventsClass {};

void bindKeys(lua::Binder& binder, ScriptListeners& listeners) {
    ClassBinder<KeyTableClass> table(binder, "KeyTable");
    // Each key becomes a constant holding its enum number, the same number that key listeners get
    // as their second argument.
    for (Key key : allKeys()) table.constant(keyName(key), static_cast<int>(key));
    table
        .staticFunction("NameOf",
                        [](int number) -> std::optional<std::string> {
                            // A number that is no key gives an empty optional instead of an error,
                            // so a script can test any number.
                            const auto key = keyFromNumber(number);
                            return key ? std::optional<std::string>(keyName(*key)) : std::nullopt;
                        })
        .staticFunction("Names", [] {
            std::vector<std::string> names;
            for (Key key : allKeys()) names.push_back(keyName(key));
            return names;
        });

    // Wraps a script function as a KeyListener that calls it with the key's name and number. The
    // lambda holds listeners by reference, and the Add functions below hold copies of the lambda,
    // so the ScriptListeners object must outlive the bindings.
    const auto keyListener = [&listeners](const LuaFunction& f) {
        return listeners.make<KeyListener>(
            f, [](const LuaFunction& fn, Key k) { fn.call(keyName(k), static_cast<int>(k)); });
    };
    ClassBinder<KeyboardClass>(binder, "Keyboard")
        .staticFunction("Held", [](E& e, KeyArg k) { return of(e).keyboard().held(k.value); })
        .staticFunction("Pressed", [](E& e, KeyArg k) { return of(e).keyboard().pressed(k.value); })
        .staticFunction("Released", [](E& e, KeyArg k) { return of(e).keyboard().released(k.value); })
        .staticProperty("anyHeld", [](E& e) { return of(e).keyboard().anyHeld(); })
        .staticProperty("anyPressed", [](E& e) { return of(e).keyboard().anyPressed(); })
        .staticProperty("typed", [](E& e) { return of(e).keyboard().typed(); })
        .staticFunction("AddDownListener",
                        [keyListener](E& e, LuaFunction f) {
                            // A null function adds nothing. Removal takes the script function
                            // itself, not a handle: ScriptListeners::same makes the value that -=
                            // looks for.
                            if (f) of(e).keyDownListeners() += keyListener(f);
                        })
        .staticFunction("RemoveDownListener",
                        [](E& e, LuaFunction f) { of(e).keyDownListeners() -= ScriptListeners::same<KeyListener>(f); })
        .staticFunction("AddUpListener",
                        [keyListener](E& e, LuaFunction f) {
                            if (f) of(e).keyUpListeners() += keyListener(f);
                        })
        .staticFunction("RemoveUpListener",
                        [](E& e, LuaFunction f) { of(e).keyUpListeners() -= ScriptListeners::same<KeyListener>(f); });
}

void bindPointer(lua::Binder& binder) {
    ClassBinder<MouseClass>(binder, "Mouse")
        .staticFunction("Held", [](E& e, MouseButtonArg b) { return of(e).mouse().held(b.value); })
        .staticFunction("Pressed", [](E& e, MouseButtonArg b) { return of(e).mouse().pressed(b.value); })
        .staticFunction("Released", [](E& e, MouseButtonArg b) { return of(e).mouse().released(b.value); })
        .staticProperty("position", [](E& e) { return of(e).mouse().position(); })
        .staticProperty("wheel", [](E& e) { return of(e).mouse().wheel(); });

    ClassBinder<Touch>(binder, "Touch")
        .property("id", [](Touch& t) { return t.id; })
        .property("position", [](Touch& t) { return t.position; })
        .property("delta", [](Touch& t) { return t.delta; })
        .property("start", [](Touch& t) { return t.start; })
        .property("phase", [](Touch& t) { return fingerPhaseName(t.phase); });

    // Lists what the touch snapshot holds, which takes in fingers lifted or cancelled this frame,
    // so count can be above the number of fingers still down.
    ClassBinder<TouchesClass>(binder, "Touches")
        .staticProperty("count", [](E& e) { return static_cast<int>(of(e).touches().touches().size()); })
        .staticFunction("List", [](E& e) { return of(e).touches().touches(); });
}

void bindApplicationState(lua::Binder& binder, ScriptListeners& listeners) {
    // Focus and pause share this wrapper: both tell the script function one bool, true for focus
    // gained or for paused.
    const auto flagListener = [&listeners](const LuaFunction& f) {
        return listeners.make<AppStateListener>(f, [](const LuaFunction& fn, bool on) { fn.call(on); });
    };
    using Same = ScriptListeners;
    ClassBinder<AppEventsClass>(binder, "AppEvents")
        .staticProperty("focused", [](E& e) { return of(e).focused(); })
        .staticProperty("paused", [](E& e) { return of(e).paused(); })
        .staticFunction("AddFocusListener",
                        [flagListener](E& e, LuaFunction f) {
                            if (f) of(e).focusListeners() += flagListener(f);
                        })
        .staticFunction("RemoveFocusListener",
                        [](E& e, LuaFunction f) { of(e).focusListeners() -= Same::same<AppStateListener>(f); })
        .staticFunction("AddPauseListener",
                        [flagListener](E& e, LuaFunction f) {
                            if (f) of(e).pauseListeners() += flagListener(f);
                        })
        .staticFunction("RemovePauseListener",
                        [](E& e, LuaFunction f) { of(e).pauseListeners() -= Same::same<AppStateListener>(f); });

    ClassBinder<BackKeyClass>(binder, "BackKey")
        .staticFunction(
            "SetHandler",
            [&listeners](E& e, LuaFunction f) {
                // The back key has one handler, so this replaces the former one where the Add
                // functions append. A null function sets an empty BackHandler, after which
                // hasHandler is false.
                of(e).backChain().setHandler(
                    f ? listeners.make<BackHandler>(f, [](const LuaFunction& fn) { fn.call(); }) : BackHandler{});
            })
        .staticProperty("hasHandler", [](E& e) { return !of(e).backChain().handler().empty(); })
        .staticProperty(
            "escapeIsBack", [](E& e) { return of(e).escapeIsBack(); },
            [](E& e, bool on) { of(e).setEscapeIsBack(on); });
}

} // namespace

void InputBindings::Register(lua::Binder& binder) {
    // The runtime takes ownership and gives back a plain pointer. A local ScriptListeners would be
    // gone when Register returns, while the bound lambdas still refer to it.
    ScriptListeners* listeners = binder.runtime().keep(std::make_unique<ScriptListeners>(binder.runtime().engine()));
    bindKeys(binder, *listeners);
    bindPointer(binder);
    bindApplicationState(binder, *listeners);
    bindGestures(binder, *listeners);
    bindPads(binder, *listeners);
}

} // namespace input
