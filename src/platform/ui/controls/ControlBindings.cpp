/*
 * Exposes the controls, the radio group, pointer events and pointer listeners to Lua. Enums cross
 * as lower-case strings through small converters. Lua functions are wrapped as listeners when they
 * are added, and wrapped again when they are removed, so removal relies on the wrappers comparing
 * by the function and not by the wrapper object. The pointer listener functions are generated from
 * one template, once for each kind of event.
 */
#include "platform/ui/controls/ControlBindings.h"

#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/LuaFunction.h"
#include "platform/ui/UiKinds.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/RadioGroup.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScriptListeners.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/events/PointerListener.h"

namespace ui {

using namespace lua;

namespace {

using engine::Vector2;

// The names here must match those setTransition accepts, so that a script can read the value, keep
// it and write it back.
std::string transitionOf(const Control& c) {
    switch (c.transition()) {
    case Control::Transition::None: return "none";
    case Control::Transition::Tint: return "tint";
    case Control::Transition::Sprites: return "sprites";
    }
    // Reached only by a value outside the enum; it gives the function a result on every path.
    return "none";
}

// The comparison is exact, so "Tint" is refused. An unknown name throws before the control is
// touched, which leaves its transition as it was.
void setTransition(Control& c, const std::string& name) {
    if (name == "none") return c.setTransition(Control::Transition::None);
    if (name == "tint") return c.setTransition(Control::Transition::Tint);
    if (name == "sprites") return c.setTransition(Control::Transition::Sprites);
    throw std::invalid_argument("a control's transition is \"none\", \"tint\" or \"sprites\", not \"" + name + "\"");
}

// Gives the state last shown, not one worked out on the spot. After a group above turns
// interaction off, it can still read "normal" until the control's next update, while acceptsInput
// is already false.
std::string stateOf(const Control& c) {
    switch (c.state()) {
    case Control::State::Normal: return "normal";
    case Control::State::Highlighted: return "highlighted";
    case Control::State::Pressed: return "pressed";
    case Control::State::Selected: return "selected";
    case Control::State::Disabled: return "disabled";
    }
    return "normal";
}

// A change listener of a toggle calling a Lua function; removable by the same function.
UiToggleAction toggleListener(const LuaFunction& function) {
    // The lambda holds its own copy of the function, so it does not depend on the caller's
    // argument. The slot passed beside it identifies the function: a listener built later from the
    // same function can then match this one on removal, though the two lambdas are separate
    // objects.
    return UiToggleAction([function](bool on) { function.call(on); }, function.slot());
}

int count(std::size_t n) { return static_cast<int>(n); }

void bindControls(Binder& binder) {
    // acceptsInput, state and selected are given a getter only, because the control derives the
    // first two and the event system decides the third. A write to transition goes through the
    // converter above, so a wrong name raises an error.
    ClassBinder<Control>(binder, "Control", base<UiComponent>())
        .property("interactable", &Control::interactable, &Control::setInteractable)
        .property("acceptsInput", &Control::acceptsInput)
        .property("transition", &transitionOf, &setTransition)
        .property("target", &Control::target, &Control::setTarget)
        .property("state", &stateOf)
        .property("selected", &Control::selected);

    // Click calls the same method as a pointer click, so a script cannot trigger the listeners of
    // a button that does not accept input.
    ClassBinder<Button>(binder, "Button", base<Control>())
        .function("AddClickListener", [](Button& b, kinds::EventAction a) { b.clicked().add(a); })
        .function("RemoveClickListener", [](Button& b, kinds::EventAction a) { b.clicked().remove(a); })
        .function("ClearClickListeners", [](Button& b) { b.clicked().removeAll(); })
        .function("Click", &Button::click)
        .property("clickListenerCount", [](Button& b) { return count(b.clicked().count()); });

    // Adding and removing each build a fresh listener from the Lua function and leave the matching
    // to the slot set in toggleListener.
    ClassBinder<Toggle>(binder, "Toggle", base<Control>())
        .property("on", &Toggle::on, &Toggle::setOn)
        .function("SetOnQuietly", &Toggle::setOnQuietly)
        .function("AddChangeListener", [](Toggle& t, LuaFunction f) { t.valueChanged().add(toggleListener(f)); })
        .function("RemoveChangeListener", [](Toggle& t, LuaFunction f) { t.valueChanged().remove(toggleListener(f)); })
        .function("ClearChangeListeners", [](Toggle& t) { t.valueChanged().removeAll(); })
        .property("changeListenerCount", [](Toggle& t) { return count(t.valueChanged().count()); })
        .property("onGraphic", &Toggle::onGraphic, &Toggle::setOnGraphic)
        .property("group", &Toggle::group, &Toggle::setGroup);

    ClassBinder<RadioGroup>(binder, "RadioGroup", base<UiComponent>())
        .property("allowNone", &RadioGroup::allowNone, &RadioGroup::setAllowNone);

    // What pointer handlers receive; scripts can make one to call a handler themselves.
    ClassBinder<PointerEvent>(binder, "PointerEvent")
        .constructor([] { return std::make_shared<PointerEvent>(); })
        .property("position", &PointerEvent::position)
        .property("delta", &PointerEvent::delta)
        .property("pressPosition", &PointerEvent::pressPosition)
        .property("pressObject", &PointerEvent::pressObject)
        .property("dragObject", &PointerEvent::dragObject)
        .property("wheelDelta", &PointerEvent::wheelDelta)
        .property("worldPosition", [](const PointerEvent& e) { return e.hit.worldPosition; })
        .property("camera", [](const PointerEvent& e) {
            // The event holds a const pointer to a more general type. The cast gives null when
            // there is no camera or when it is not a render::Camera, and constness is dropped so
            // that the result has the plain pointer type.
            return const_cast<render::Camera*>(dynamic_cast<const render::Camera*>(e.pressCamera));
        });
}

// The listeners of one kind of pointer event, as Add/Remove/Clear functions taking Lua functions.
template <auto List>
void bindListeners(ClassBinder<PointerListener>& c, const std::string& kind) {
    using L = PointerListener::Listener;
    // List is a template argument, so the lambdas need no capture and each instantiation is tied
    // to one listener list at compile time. The kind only forms the names: "Press" gives
    // AddPressListener, RemovePressListener and ClearPressListeners.
    c.function("Add" + kind + "Listener",
               [](PointerListener& p, LuaFunction f) { (p.*List)().add(scriptListener<L, PointerEvent>(f)); })
        .function("Remove" + kind + "Listener",
                  [](PointerListener& p, LuaFunction f) { (p.*List)().remove(scriptListener<L, PointerEvent>(f)); })
        .function("Clear" + kind + "Listeners", [](PointerListener& p) { (p.*List)().removeAll(); });
}

void bindPointerListener(Binder& binder) {
    // One binder object is passed to every call below, so all kinds of event end up on the same
    // Lua class. A new kind needs one more line here, with its list accessor and its name.
    ClassBinder<PointerListener> c(binder, "PointerListener", base<engine::ScriptComponent>());
    bindListeners<&PointerListener::pressed>(c, "Press");
    bindListeners<&PointerListener::released>(c, "Release");
    bindListeners<&PointerListener::clicked>(c, "Click");
    bindListeners<&PointerListener::dragStarted>(c, "DragStart");
    bindListeners<&PointerListener::dragged>(c, "Drag");
    bindListeners<&PointerListener::dragEnded>(c, "DragEnd");
    bindListeners<&PointerListener::dropped>(c, "Drop");
}

} // namespace

void ControlBindings::Register(Binder& binder) {
    bindControls(binder);
    bindPointerListener(binder);
}

} // namespace ui
