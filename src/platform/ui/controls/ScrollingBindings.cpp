/*
 * Exposes Slider, ScrollTrack and ScrollView to Lua. Properties and functions lead to the classes'
 * own getters and setters, so a script's write gets the same clamping and notifications as a C++
 * call. Enum values cross as strings through the name tables, and Lua functions are wrapped by
 * scriptListener() before they enter the same listener lists that C++ code uses.
 */
#include "platform/ui/controls/ScrollingBindings.h"

#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/LuaFunction.h"
#include "platform/ui/ScriptListeners.h"
#include "platform/ui/SettingNames.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Slider.h"

namespace ui {

using namespace lua;

namespace {

using engine::Vector2;

// The tables have static storage, so the lambdas below can use them without capturing and they
// stay valid for as long as the bindings are called.
const SettingNames<Slider::Axis> sliderAxes{
    {{"horizontal", Slider::Axis::Horizontal}, {"vertical", Slider::Axis::Vertical}}, "a slider's axis"};

const SettingNames<ScrollTrack::Axis> trackAxes{
    {{"horizontal", ScrollTrack::Axis::Horizontal}, {"vertical", ScrollTrack::Axis::Vertical}},
    "a scroll track's axis"};

// The strings are what scripts read from and assign to the edges property, so renaming one changes
// the script interface.
const SettingNames<ScrollView::EdgeMode> edgeModes{{{"spring", ScrollView::EdgeMode::Spring},
                                                    {"stop", ScrollView::EdgeMode::Stop},
                                                    {"open", ScrollView::EdgeMode::Open}},
                                                   "a scroll view's edges"};

void bindSliderAndScrolling(Binder& binder) {
    using Change = UiFloatAction;
    // Slider has one setter for both ends of its range, so minimum and maximum each pass the other
    // end's current value along. A script that moves both ends should use SetRange, which does it
    // in one call without an intermediate range. The remove function wraps the Lua function anew,
    // so a match has to rest on the function itself and not on the identity of the wrapper.
    ClassBinder<Slider>(binder, "Slider", base<Control>())
        .property("minimum", &Slider::minimum, [](Slider& s, float v) { s.setRange(v, s.maximum()); })
        .property("maximum", &Slider::maximum, [](Slider& s, float v) { s.setRange(s.minimum(), v); })
        .function("SetRange", &Slider::setRange)
        .property("value", &Slider::value, &Slider::setValue)
        .function("SetValueQuietly", &Slider::setValueQuietly)
        .property("integerOnly", &Slider::integerOnly, &Slider::setIntegerOnly)
        .property("fraction", &Slider::fraction, &Slider::setFraction)
        .property(
            "axis", [](const Slider& s) { return sliderAxes.of(s.axis()); },
            [](Slider& s, const std::string& name) { s.setAxis(sliderAxes.from(name)); })
        .property("reversed", &Slider::reversed, &Slider::setReversed)
        .property("keyStep", &Slider::keyStep, &Slider::setKeyStep)
        .property("fill", &Slider::fill, &Slider::setFill)
        .property("knob", &Slider::knob, &Slider::setKnob)
        .function("AddChangeListener",
                  [](Slider& s, LuaFunction f) { s.changed().add(scriptListener<Change, float>(f)); })
        .function("RemoveChangeListener",
                  [](Slider& s, LuaFunction f) { s.changed().remove(scriptListener<Change, float>(f)); })
        .function("ClearChangeListeners", [](Slider& s) { s.changed().removeAll(); });

    // Assigning position notifies listeners when the value changes, and a scroll view that follows
    // the track then moves its content. SetPositionQuietly moves only the thumb. The change
    // listeners share their list with the one that ScrollView::follow() adds.
    ClassBinder<ScrollTrack>(binder, "ScrollTrack", base<Control>())
        .property("position", &ScrollTrack::position, &ScrollTrack::setPosition)
        .function("SetPositionQuietly", &ScrollTrack::setPositionQuietly)
        .property("thumbSize", &ScrollTrack::thumbSize, &ScrollTrack::setThumbSize)
        .property(
            "axis", [](const ScrollTrack& t) { return trackAxes.of(t.axis()); },
            [](ScrollTrack& t, const std::string& name) { t.setAxis(trackAxes.from(name)); })
        .property("thumb", &ScrollTrack::thumb, &ScrollTrack::setThumb)
        .function("AddChangeListener",
                  [](ScrollTrack& t, LuaFunction f) { t.changed().add(scriptListener<Change, float>(f)); })
        .function("RemoveChangeListener",
                  [](ScrollTrack& t, LuaFunction f) { t.changed().remove(scriptListener<Change, float>(f)); })
        .function("ClearChangeListeners", [](ScrollTrack& t) { t.changed().removeAll(); });

    using Moved = UiVector2Action;
    // Reading viewport gives the view's own rectangle when none has been set. Assigning
    // scrollPosition also zeroes the velocity, so a script that wants to jump and then fling must
    // set velocity second; with flings off, that speed is dropped at the next update unless the
    // spring is pulling the content back. The properties dragging and contentBounds have no setter
    // and are results of the view's state. Scroll listeners receive the position as a Vector2,
    // while the change listeners of the other two classes receive a single float.
    ClassBinder<ScrollView>(binder, "ScrollView", base<UiComponent>())
        .property("content", &ScrollView::content, &ScrollView::setContent)
        .property("viewport", &ScrollView::viewport, &ScrollView::setViewport)
        .property("scrollsX", &ScrollView::scrollsX, &ScrollView::setScrollsX)
        .property("scrollsY", &ScrollView::scrollsY, &ScrollView::setScrollsY)
        .property(
            "edges", [](const ScrollView& v) { return edgeModes.of(v.edgeMode()); },
            [](ScrollView& v, const std::string& name) { v.setEdgeMode(edgeModes.from(name)); })
        .property("springSeconds", &ScrollView::springSeconds, &ScrollView::setSpringSeconds)
        .property("flings", &ScrollView::flings, &ScrollView::setFlings)
        .property("flingKeep", &ScrollView::flingKeep, &ScrollView::setFlingKeep)
        .property("wheelStep", &ScrollView::wheelStep, &ScrollView::setWheelStep)
        .property("horizontalTrack", &ScrollView::horizontalTrack, &ScrollView::setHorizontalTrack)
        .property("verticalTrack", &ScrollView::verticalTrack, &ScrollView::setVerticalTrack)
        .property("scrollPosition", &ScrollView::scrollPosition, &ScrollView::setScrollPosition)
        .property("velocity", &ScrollView::velocity, &ScrollView::setVelocity)
        .property("dragging", &ScrollView::dragging)
        .property("contentBounds", &ScrollView::contentBounds)
        .function("Stop", &ScrollView::stop)
        .function("AddScrollListener",
                  [](ScrollView& v, LuaFunction f) { v.scrolled().add(scriptListener<Moved, Vector2>(f)); })
        .function("RemoveScrollListener",
                  [](ScrollView& v, LuaFunction f) { v.scrolled().remove(scriptListener<Moved, Vector2>(f)); })
        .function("ClearScrollListeners", [](ScrollView& v) { v.scrolled().removeAll(); });
}

} // namespace

// Binds into whichever module the binder has current, so the caller must select that module first.
void ScrollingBindings::Register(Binder& binder) {
    bindSliderAndScrolling(binder);
}

} // namespace ui
