/*
 * Exposes the UI classes to Lua scripts by registering their properties and functions with a
 * Binder. UiBindings::Register runs the bind functions in order, and each builds ClassBinder
 * chains that pair a script-side name with a member pointer or a small lambda. The lambdas stand
 * where a C++ signature does not suit a script: enum settings travel as names through the Names
 * tables or hand-written pairs of functions, and an unknown name throws std::invalid_argument
 * before the object is changed. Lua listeners are wrapped afresh on both add and remove, so the
 * function's slot is what ties the two together. Within Register, base classes bound here come
 * before the classes that name them as a base.
 */
#include "platform/lua/UiBindings.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/layout/FitToContent.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/controls/RadioGroup.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextAlign.h"
#include "platform/ui/textinput/TextInput.h"
#include "platform/ui/layout/TileLayout.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Utf8.h"

namespace lua {

namespace {

// A sprite handed from a script to an image, which keeps it while it shows it: the sprite is
// shared with the script's handle.
struct SpriteArgument {
    // Points at the sprite while counting a reference on the owner found at the script's stack
    // index. Empty when the script's value converts to a null sprite, and the image's setter
    // receives it empty in that case.
    std::shared_ptr<bundle::Sprite> sprite;
};

} // namespace

// Sits outside the unnamed namespace because it specialises lua::Convert, and ahead of the bind
// functions because a specialisation must be declared before the first use that would instantiate
// the general template. The user is the sprite property of Image.
template <>
struct Convert<SpriteArgument> {
    // Runs in three steps: the plain Sprite conversion checks the type, a null result returns
    // early, and then the owner is looked up at the same index. The order matters, since the error
    // text below calls sprite->name() and so needs a sprite that is not null.
    static SpriteArgument check(lua_State* L, int index) {
        bundle::Sprite* sprite = Convert<bundle::Sprite*>::check(L, index);
        // A null sprite needs no owner, so it becomes an empty argument instead of an error.
        if (!sprite) return {};
        std::shared_ptr<void> owner = ownerAt(L, index);
        // Without this check an empty owner would go into the constructor below and give a pointer
        // that is not null but keeps nothing alive, so the image could outlast its sprite.
        if (!owner) throw Error("the Sprite " + sprite->name() + " is held by nobody and cannot be shown");
        // This is the aliasing constructor of shared_ptr: get() returns the sprite, while the
        // reference count is the owner's. If the script's handle is the one reference, the count
        // is two once the image stores its own, and the sprite then survives the handle being
        // collected.
        return {std::shared_ptr<bundle::Sprite>(std::move(owner), sprite)};
    }
    // Tests the type alone. A sprite without an owner passes here and is refused later by check().
    static bool is(lua_State* L, int index) { return Convert<bundle::Sprite*>::is(L, index); }
};

namespace {

using namespace ui;
using engine::Vector2;

// ---- names of settings, as templates write them ----

std::string alignmentOf(const Text& t) { return std::string(textAlignName(t.alignment())); }

// The name is resolved before the text is touched, so a failed assignment leaves the old alignment
// in place. The accepted names are those textAlignFromName knows, the same lookup that
// setChildAlignment uses for layouts.
void setAlignment(Text& t, const std::string& name) {
    const auto align = textAlignFromName(name);
    if (!align) throw std::invalid_argument("no text alignment is named \"" + name + "\"");
    t.setAlignment(*align);
}

// Tests for Fixed alone, so another mode added to the enum would read as "follow-screen" until it
// is given a name here and in setScalerMode.
std::string scalerModeOf(const CanvasScaler& s) { return s.mode() == CanvasScaler::Mode::Fixed ? "fixed" : "follow-screen"; }

// Accepts the two strings scalerModeOf returns, so a value read from one scaler can be assigned to
// another. The match is exact, and "Fixed" with a capital throws.
void setScalerMode(CanvasScaler& s, const std::string& name) {
    if (name == "fixed") return s.setMode(CanvasScaler::Mode::Fixed);
    if (name == "follow-screen") return s.setMode(CanvasScaler::Mode::FollowScreen);
    throw std::invalid_argument("a canvas scaler's mode is \"fixed\" or \"follow-screen\", not \"" + name + "\"");
}

// The strings must stay the same as those in setTransition, or a script could read a value that it
// cannot write back. A new enumerator needs a case here and a line there.
std::string transitionOf(const Control& c) {
    switch (c.transition()) {
    case Control::Transition::None: return "none";
    case Control::Transition::Tint: return "tint";
    case Control::Transition::Sprites: return "sprites";
    }
    // Reached when the value matches none of the cases. Leaving a function that returns a value
    // without a return would be undefined behaviour, so a fallback is needed even though the named
    // enumerators return above.
    return "none";
}

// Each branch returns the result of a void call, which ends the function, so the throw is reached
// when no name matched and the control has not been changed.
void setTransition(Control& c, const std::string& name) {
    if (name == "none") return c.setTransition(Control::Transition::None);
    if (name == "tint") return c.setTransition(Control::Transition::Tint);
    if (name == "sprites") return c.setTransition(Control::Transition::Sprites);
    throw std::invalid_argument("a control's transition is \"none\", \"tint\" or \"sprites\", not \"" + name + "\"");
}

// Has no setter beside it: the binding of Control offers state for reading, and scripts influence
// it by other means such as interactable.
std::string stateOf(const Control& c) {
    switch (c.state()) {
    case Control::State::Normal: return "normal";
    case Control::State::Highlighted: return "highlighted";
    case Control::State::Pressed: return "pressed";
    case Control::State::Selected: return "selected";
    case Control::State::Disabled: return "disabled";
    }
    // Fallback for a value outside the cases above, needed for the same reason as in transitionOf.
    return "normal";
}

// A change listener of a toggle calling a Lua function; removable by the same function.
UiToggleAction toggleListener(const LuaFunction& function) {
    // The lambda holds its own copy of the LuaFunction, so the action does not depend on the
    // caller's argument staying alive. Two actions built from one function hold different closures
    // but carry the same slot, and that slot is the identity by which remove() can match what
    // add() stored.
    return UiToggleAction([function](bool on) { function.call(on); }, function.slot());
}

// A widget's listener of kind A calling a Lua function with the event's value; removable by the
// same function.
template <class A, class V>
A listener(const LuaFunction& function) {
    // Neither A nor V can be deduced from the argument, so callers spell out both, as in
    // listener<UiFloatAction, float>(f). V must be a type the action can pass and
    // LuaFunction::call can hand to Lua. Add and remove must use the same A, since both go to the
    // same listener list.
    return A([function](V value) { function.call(value); }, function.slot());
}

// Settings that templates write as names (a content kind, an axis), read and set by the same names.
template <class E>
struct Names {
    // An initializer_list does not own its elements. The tables below are namespace constants
    // filled by aggregate initialisation, which makes the backing array live as long as the table.
    // Giving Names a constructor that takes the list, or assigning a new list later, would leave
    // this member pointing at a dead array.
    std::initializer_list<std::pair<const char*, E>> names;
    // Opens the error sentence built in from(), directly before " is ", so it should be worded as
    // a subject, such as "a slider's axis".
    const char* what;

    // Walks the table in order and returns the first name whose value matches, so if two names
    // shared a value the earlier one would be reported. A value without an entry does not throw
    // here, unlike an unknown name in from().
    std::string of(E value) const {
        for (const auto& [name, v] : names) {
            if (v == value) return name;
        }
        return "";
    }
    // Compares the text exactly, including case. The list of valid names is gathered during the
    // same walk and is thrown away when a match returns early; by the time the loop ends it holds
    // the whole table, ready for the message.
    E from(const std::string& name) const {
        std::string listed;
        for (const auto& [n, v] : names) {
            if (name == n) return v;
            // The separator is left out while the list is still empty. For drawKinds the list
            // grows from "simple" to "simple", "sliced", and asking for "round" ends in: an
            // image's draw kind is "simple", "sliced", not "round".
            listed += std::string(listed.empty() ? "" : ", ") + "\"" + n + "\"";
        }
        throw std::invalid_argument(std::string(what) + " is " + listed + ", not \"" + name + "\"");
    }
};

// Scripts both read and write through this one table, so adding an enumerator to the C++ type
// calls for an entry here; until then of() finds no name for it and from() cannot produce it. The
// same holds for the tables that follow.
const Names<Image::DrawKind> drawKinds{{{"simple", Image::DrawKind::Simple}, {"sliced", Image::DrawKind::Sliced}},
                                       "an image's draw kind"};
// These names are what scripts and templates store, so renaming one makes from() reject existing
// uses of the old name.
const Names<TextInput::ContentKind> contentKinds{
    {{"standard", TextInput::ContentKind::Standard}, {"integer", TextInput::ContentKind::Integer},
     {"decimal", TextInput::ContentKind::Decimal}, {"alphanumeric", TextInput::ContentKind::Alphanumeric},
     {"name", TextInput::ContentKind::Name}, {"email", TextInput::ContentKind::Email},
     {"password", TextInput::ContentKind::Password}, {"pin", TextInput::ContentKind::Pin}},
    "a text input's content kind"};
// Slider, ScrollTrack and LineLayout each have an axis type of their own, so each has its own
// table although the names are the same. It also lets the error message say which kind of object
// was being set.
const Names<Slider::Axis> sliderAxes{{{"horizontal", Slider::Axis::Horizontal}, {"vertical", Slider::Axis::Vertical}}, "a slider's axis"};
const Names<ScrollTrack::Axis> trackAxes{{{"horizontal", ScrollTrack::Axis::Horizontal}, {"vertical", ScrollTrack::Axis::Vertical}},
                                         "a scroll track's axis"};
// Exposed to scripts as the property "edges", while the C++ side calls it the edge mode.
const Names<ScrollView::EdgeMode> edgeModes{
    {{"spring", ScrollView::EdgeMode::Spring}, {"stop", ScrollView::EdgeMode::Stop}, {"open", ScrollView::EdgeMode::Open}},
    "a scroll view's edges"};
const Names<LineLayout::Axis> lineAxes{{{"horizontal", LineLayout::Axis::Horizontal}, {"vertical", LineLayout::Axis::Vertical}},
                                       "a line layout's axis"};
// Serves both childWidth and childHeight of a line layout, so an error names the sizing in general
// and not which of the two was assigned.
const Names<LineLayout::ChildSizing> childSizings{
    {{"keep", LineLayout::ChildSizing::Keep}, {"fit", LineLayout::ChildSizing::Fit}, {"fill", LineLayout::ChildSizing::Fill}},
    "a line layout's child sizing"};
// Shared by the width and height of FitToContent, which are set independently of each other.
const Names<FitToContent::Fit> fits{
    {{"none", FitToContent::Fit::None}, {"minimum", FitToContent::Fit::Minimum}, {"preferred", FitToContent::Fit::Preferred}},
    "a fit to content"};

// The mask is stored as a single character code, and Lua strings are bytes, so it is encoded as
// UTF-8 on the way out. setMask does the reverse.
std::string maskOf(const TextInput& t) { return Utf8::encode(t.maskCharacter()); }

void setMask(TextInput& t, const std::string& mask) {
    // Decoding first makes the length check count characters and not bytes. A bullet, U+2022,
    // takes three bytes in UTF-8 but decodes to one element and is accepted, while "**" decodes to
    // two and is refused. An empty mask is refused as well, which also keeps c[0] below within the
    // string.
    const std::u32string c = Utf8::decode(mask);
    if (c.size() != 1) throw std::invalid_argument("a text input's mask is one character, not \"" + mask + "\"");
    t.setMaskCharacter(c[0]);
}

std::string childAlignmentOf(const ChildLayout& l) { return std::string(textAlignName(l.childAlignment())); }

// Works like setAlignment, with the layout left unchanged when the name is unknown. It takes the
// ChildLayout base, so it serves the line and tile layouts alike.
void setChildAlignment(ChildLayout& l, const std::string& name) {
    const auto align = textAlignFromName(name);
    if (!align) throw std::invalid_argument("no alignment is named \"" + name + "\"");
    l.setChildAlignment(*align);
}

// Turns the size_t of a listener list into the int handed to scripts. The cast does not check the
// range, so it relies on the count fitting an int.
int count(std::size_t n) { return static_cast<int>(n); }

// ---- placement ----

void bindRectangle(Binder& binder) {
    // The size and rect properties have a getter and no setter. Scripts change the rectangle
    // through the anchors, offsets, sizeDelta and positions instead.
    ClassBinder<UiTransform>(binder, "UiTransform", base<engine::Transform>())
        .property("anchorMin", &UiTransform::anchorMin, &UiTransform::setAnchorMin)
        .property("anchorMax", &UiTransform::anchorMax, &UiTransform::setAnchorMax)
        .property("pivot", &UiTransform::pivot, &UiTransform::setPivot)
        .property("sizeDelta", &UiTransform::sizeDelta, &UiTransform::setSizeDelta)
        .property("anchoredPosition", &UiTransform::anchoredPosition, &UiTransform::setAnchoredPosition)
        .property("anchoredPosition3D", &UiTransform::anchoredPosition3D, &UiTransform::setAnchoredPosition3D)
        .property("offsetMin", &UiTransform::offsetMin, &UiTransform::setOffsetMin)
        .property("offsetMax", &UiTransform::offsetMax, &UiTransform::setOffsetMax)
        .property("size", &UiTransform::size)
        .property("rect", &UiTransform::rect)
        .function("GetWorldCorners", [](const UiTransform& r) {
            // The corners are copied, in the order worldCorners() gives them, into a vector that
            // the conversion to Lua can take. The script therefore gets a snapshot, which does not
            // follow the rectangle when it moves later.
            const auto corners = r.worldCorners();
            return std::vector<engine::Vector3>(corners.begin(), corners.end());
        });
}

void bindBase(Binder& binder) {
    // Most of the classes below name UiComponent as their base, directly or through Drawable,
    // Control or ChildLayout, so uiTransform and canvas are declared once here. Both can be read
    // but have no setter.
    ClassBinder<UiComponent>(binder, "UiComponent", base<engine::ScriptComponent>())
        .property("uiTransform", &UiComponent::uiTransform)
        .property("canvas", &UiComponent::canvas);
}

void bindCanvas(Binder& binder) {
    // pixelScale has no setter on the canvas itself; the scale settings that scripts can write
    // belong to CanvasScaler.
    ClassBinder<Canvas>(binder, "Canvas", base<UiComponent>())
        .property("sortOrder", &Canvas::sortOrder, &Canvas::setSortOrder)
        .property("pixelScale", &Canvas::pixelScale);
}

// ---- what the canvas draws ----

void bindDrawables(Binder& binder) {
    // The mode goes through the two free functions above because the member functions deal in an
    // enum, while the other settings bind straight to their members.
    ClassBinder<CanvasScaler>(binder, "CanvasScaler", base<UiComponent>())
        .property("mode", &scalerModeOf, &setScalerMode)
        .property("fixedScale", &CanvasScaler::fixedScale, &CanvasScaler::setFixedScale)
        .property("referenceSize", &CanvasScaler::referenceSize, &CanvasScaler::setReferenceSize)
        .property("heightWeight", &CanvasScaler::heightWeight, &CanvasScaler::setHeightWeight);

    // Holds what Image and Text have in common, so it has to be bound before them and neither
    // repeats color or pointerTarget.
    ClassBinder<Drawable>(binder, "Drawable", base<UiComponent>())
        .property("color", &Drawable::color, &Drawable::setColor)
        .property("pointerTarget", &Drawable::pointerTarget, &Drawable::setPointerTarget);

    // The sprite setter takes a SpriteArgument instead of a raw pointer: by the time the lambda
    // runs, the conversion has found an owner or thrown, and the move passes that reference to the
    // image without another count change. The getter goes through Image::sprite as it is.
    ClassBinder<Image>(binder, "Image", base<Drawable>())
        .property("sprite", &Image::sprite, [](Image& i, SpriteArgument s) { i.setSprite(std::move(s.sprite)); })
        .property("keepAspect", &Image::keepAspect, &Image::setKeepAspect)
        .property("drawKind", [](const Image& i) { return drawKinds.of(i.drawKind()); },
                  [](Image& i, const std::string& name) { i.setDrawKind(drawKinds.from(name)); })
        .property("fillCentre", &Image::fillCentre, &Image::setFillCentre)
        .function("SetNativeSize", &Image::setNativeSize);

    // The text setter takes its string by value and moves it, so the converted Lua string is not
    // copied again at this step. Assigning an unknown alignment name throws from setAlignment.
    ClassBinder<Text>(binder, "Text", base<Drawable>())
        .property("text", &Text::text, [](Text& t, std::string s) { t.setText(std::move(s)); })
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .property("alignment", &alignmentOf, &setAlignment)
        .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing);

    // Extends UiComponent and not Drawable, so it declares a color of its own and has no
    // pointerTarget.
    ClassBinder<Outline>(binder, "Outline", base<UiComponent>())
        .property("color", &Outline::color, &Outline::setColor)
        .property("distance", &Outline::distance, &Outline::setDistance);

    ClassBinder<UiGroup>(binder, "UiGroup", base<UiComponent>())
        .property("alpha", &UiGroup::alpha, &UiGroup::setAlpha)
        .property("blocksPointer", &UiGroup::blocksPointer, &UiGroup::setBlocksPointer)
        .property("interactable", &UiGroup::interactable, &UiGroup::setInteractable);

    // Adds no members of its own. The registration gives scripts the type, with the properties it
    // inherits from UiComponent.
    ClassBinder<ClipArea>(binder, "ClipArea", base<UiComponent>());
}

// ---- what the pointer works ----

void bindControls(Binder& binder) {
    // Base of Button, Toggle, TextInput, Slider and ScrollTrack, so a member added here appears on
    // all five. acceptsInput, state and selected are results to read; interactable, transition and
    // target are the settings a script can write.
    ClassBinder<Control>(binder, "Control", base<UiComponent>())
        .property("interactable", &Control::interactable, &Control::setInteractable)
        .property("acceptsInput", &Control::acceptsInput)
        .property("transition", &transitionOf, &setTransition)
        .property("target", &Control::target, &Control::setTarget)
        .property("state", &stateOf)
        .property("selected", &Control::selected);

    // Listeners here arrive already converted to an EventAction, so add and remove use the
    // argument directly and need no wrapper like toggleListener. ClearClickListeners calls
    // removeAll(), which is not limited to the listeners a script added.
    ClassBinder<Button>(binder, "Button", base<Control>())
        .function("AddClickListener", [](Button& b, kinds::EventAction a) { b.clicked().add(a); })
        .function("RemoveClickListener", [](Button& b, kinds::EventAction a) { b.clicked().remove(a); })
        .function("ClearClickListeners", [](Button& b) { b.clicked().removeAll(); })
        .function("Click", &Button::click)
        .property("clickListenerCount", [](Button& b) { return count(b.clicked().count()); });

    // Add and remove each build a new action from the function they are given, so a script must
    // pass the same Lua function to both. An anonymous function written out again at the remove
    // call is a different function value and does not name the earlier listener.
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
        .property("wheelDelta", &PointerEvent::wheelDelta);
}

// ---- text input, slider, scrolling ----

void bindTextInput(Binder& binder) {
    using Change = UiTextAction;
    // Keeps two separate listener lists, changed() and editEnded(), both carrying a string, so a
    // function added to one must be removed from that same one. The validator getter wraps the
    // stored callback in kinds::InputValidator to give the conversion to Lua a distinct type to
    // work with. selectionStart and selectionEnd have no setters; scripts move the selection with
    // Select and SelectAll.
    ClassBinder<TextInput>(binder, "TextInput", base<Control>())
        .property("text", &TextInput::text, [](TextInput& t, std::string s) { t.setText(s); })
        .function("SetTextQuietly", [](TextInput& t, std::string s) { t.setTextQuietly(s); })
        .property("contentKind", [](const TextInput& t) { return contentKinds.of(t.contentKind()); },
                  [](TextInput& t, const std::string& name) { t.setContentKind(contentKinds.from(name)); })
        .property("multiLine", &TextInput::multiLine, &TextInput::setMultiLine)
        .property("maxLength", &TextInput::maxLength, &TextInput::setMaxLength)
        .property("editable", &TextInput::editable, &TextInput::setEditable)
        .property("maskCharacter", &maskOf, &setMask)
        .property("validator", [](const TextInput& t) { return kinds::InputValidator(t.validator()); }, &TextInput::setValidator)
        .property("display", &TextInput::display, &TextInput::setDisplay)
        .property("hint", &TextInput::hint, &TextInput::setHint)
        .property("cursorWidth", &TextInput::cursorWidth, &TextInput::setCursorWidth)
        .property("blinkSeconds", &TextInput::blinkSeconds, &TextInput::setBlinkSeconds)
        .property("selectionColor", &TextInput::selectionColor, &TextInput::setSelectionColor)
        .property("shownText", &TextInput::shownText)
        .property("editing", &TextInput::editing)
        .function("BeginEdit", &TextInput::beginEdit)
        .function("EndEdit", &TextInput::endEdit)
        .property("cursor", &TextInput::cursor, &TextInput::setCursor)
        .property("selectionStart", &TextInput::selectionStart)
        .property("selectionEnd", &TextInput::selectionEnd)
        .property("selectedText", &TextInput::selectedText)
        .function("Select", &TextInput::select)
        .function("SelectAll", &TextInput::selectAll)
        .function("Undo", &TextInput::undo)
        .function("Redo", &TextInput::redo)
        .property("canUndo", &TextInput::canUndo)
        .property("canRedo", &TextInput::canRedo)
        .property("composition", &TextInput::composition)
        .function("AddChangeListener", [](TextInput& t, LuaFunction f) { t.changed().add(listener<Change, std::string>(f)); })
        .function("RemoveChangeListener", [](TextInput& t, LuaFunction f) { t.changed().remove(listener<Change, std::string>(f)); })
        .function("ClearChangeListeners", [](TextInput& t) { t.changed().removeAll(); })
        .function("AddEndEditListener", [](TextInput& t, LuaFunction f) { t.editEnded().add(listener<Change, std::string>(f)); })
        .function("RemoveEndEditListener", [](TextInput& t, LuaFunction f) { t.editEnded().remove(listener<Change, std::string>(f)); })
        .function("ClearEndEditListeners", [](TextInput& t) { t.editEnded().removeAll(); });
}

void bindSliderAndScrolling(Binder& binder) {
    using Change = UiFloatAction;
    // Setting minimum or maximum alone calls setRange with the other end as it stands. Going from
    // 0 to 1 up to 5 to 10 by assigning minimum first calls setRange(5, 1), with the ends crossed,
    // and then setRange(5, 10). SetRange moves both ends in one call and avoids the step between.
    ClassBinder<Slider>(binder, "Slider", base<Control>())
        .property("minimum", &Slider::minimum, [](Slider& s, float v) { s.setRange(v, s.maximum()); })
        .property("maximum", &Slider::maximum, [](Slider& s, float v) { s.setRange(s.minimum(), v); })
        .function("SetRange", &Slider::setRange)
        .property("value", &Slider::value, &Slider::setValue)
        .function("SetValueQuietly", &Slider::setValueQuietly)
        .property("integerOnly", &Slider::integerOnly, &Slider::setIntegerOnly)
        .property("fraction", &Slider::fraction, &Slider::setFraction)
        .property("axis", [](const Slider& s) { return sliderAxes.of(s.axis()); },
                  [](Slider& s, const std::string& name) { s.setAxis(sliderAxes.from(name)); })
        .property("reversed", &Slider::reversed, &Slider::setReversed)
        .property("keyStep", &Slider::keyStep, &Slider::setKeyStep)
        .property("fill", &Slider::fill, &Slider::setFill)
        .property("knob", &Slider::knob, &Slider::setKnob)
        .function("AddChangeListener", [](Slider& s, LuaFunction f) { s.changed().add(listener<Change, float>(f)); })
        .function("RemoveChangeListener", [](Slider& s, LuaFunction f) { s.changed().remove(listener<Change, float>(f)); })
        .function("ClearChangeListeners", [](Slider& s) { s.changed().removeAll(); });

    // Listeners receive a float, as the slider's do, and are kept in the track's own list. The
    // axis goes through trackAxes, since ScrollTrack::Axis is a different type from the slider's.
    ClassBinder<ScrollTrack>(binder, "ScrollTrack", base<Control>())
        .property("position", &ScrollTrack::position, &ScrollTrack::setPosition)
        .function("SetPositionQuietly", &ScrollTrack::setPositionQuietly)
        .property("thumbSize", &ScrollTrack::thumbSize, &ScrollTrack::setThumbSize)
        .property("axis", [](const ScrollTrack& t) { return trackAxes.of(t.axis()); },
                  [](ScrollTrack& t, const std::string& name) { t.setAxis(trackAxes.from(name)); })
        .property("thumb", &ScrollTrack::thumb, &ScrollTrack::setThumb)
        .function("AddChangeListener", [](ScrollTrack& t, LuaFunction f) { t.changed().add(listener<Change, float>(f)); })
        .function("RemoveChangeListener", [](ScrollTrack& t, LuaFunction f) { t.changed().remove(listener<Change, float>(f)); })
        .function("ClearChangeListeners", [](ScrollTrack& t) { t.changed().removeAll(); });

    using Moved = UiVector2Action;
    // Extends UiComponent and not Control, so it has no interactable, transition or state. Its
    // listeners receive a Vector2, one value for both directions, where a track reports a single
    // float. velocity can be written as well as read, while dragging and contentBounds can only be
    // read.
    ClassBinder<ScrollView>(binder, "ScrollView", base<UiComponent>())
        .property("content", &ScrollView::content, &ScrollView::setContent)
        .property("viewport", &ScrollView::viewport, &ScrollView::setViewport)
        .property("scrollsX", &ScrollView::scrollsX, &ScrollView::setScrollsX)
        .property("scrollsY", &ScrollView::scrollsY, &ScrollView::setScrollsY)
        .property("edges", [](const ScrollView& v) { return edgeModes.of(v.edgeMode()); },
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
        .function("AddScrollListener", [](ScrollView& v, LuaFunction f) { v.scrolled().add(listener<Moved, Vector2>(f)); })
        .function("RemoveScrollListener", [](ScrollView& v, LuaFunction f) { v.scrolled().remove(listener<Moved, Vector2>(f)); })
        .function("ClearScrollListeners", [](ScrollView& v) { v.scrolled().removeAll(); });
}

// ---- layouts ----

void bindLayouts(Binder& binder) {
    // Carries the padding and child alignment that LineLayout and TileLayout inherit, and so is
    // bound ahead of both.
    ClassBinder<ChildLayout>(binder, "ChildLayout", base<UiComponent>())
        .property("padding", &ChildLayout::padding, &ChildLayout::setPadding)
        .property("childAlignment", &childAlignmentOf, &setChildAlignment);

    // childWidth and childHeight are separate settings read through one table, so a layout can,
    // for example, "fill" the width while it uses "keep" for the height.
    ClassBinder<LineLayout>(binder, "LineLayout", base<ChildLayout>())
        .property("axis", [](const LineLayout& l) { return lineAxes.of(l.axis()); },
                  [](LineLayout& l, const std::string& name) { l.setAxis(lineAxes.from(name)); })
        .property("spacing", &LineLayout::spacing, &LineLayout::setSpacing)
        .property("childWidth", [](const LineLayout& l) { return childSizings.of(l.childWidth()); },
                  [](LineLayout& l, const std::string& name) { l.setChildWidth(childSizings.from(name)); })
        .property("childHeight", [](const LineLayout& l) { return childSizings.of(l.childHeight()); },
                  [](LineLayout& l, const std::string& name) { l.setChildHeight(childSizings.from(name)); });

    ClassBinder<TileLayout>(binder, "TileLayout", base<ChildLayout>())
        .property("cellSize", &TileLayout::cellSize, &TileLayout::setCellSize)
        .property("spacing", &TileLayout::spacing, &TileLayout::setSpacing)
        .property("columns", &TileLayout::columns, &TileLayout::setColumns)
        .property("stretchCells", &TileLayout::stretchCells, &TileLayout::setStretchCells);

    // Width and height are chosen separately, so one side can be "preferred" while the other stays
    // "none".
    ClassBinder<FitToContent>(binder, "FitToContent", base<UiComponent>())
        .property("width", [](const FitToContent& f) { return fits.of(f.width()); },
                  [](FitToContent& f, const std::string& name) { f.setWidth(fits.from(name)); })
        .property("height", [](const FitToContent& f) { return fits.of(f.height()); },
                  [](FitToContent& f, const std::string& name) { f.setHeight(fits.from(name)); });

    // Extends UiComponent directly, so it does not bring the padding and alignment of a
    // ChildLayout with it.
    ClassBinder<LayoutHints>(binder, "LayoutHints", base<UiComponent>())
        .property("minimum", &LayoutHints::minimum, &LayoutHints::setMinimum)
        .property("preferred", &LayoutHints::preferred, &LayoutHints::setPreferred)
        .property("flexible", &LayoutHints::flexible, &LayoutHints::setFlexible)
        .property("excluded", &LayoutHints::excluded, &LayoutHints::setExcluded);

    // The frame's pass lays out what changed; a script that needs the result at once forces it.
    ClassBinder<LayoutPass>(binder, "LayoutPass")
        .staticFunction("Rebuild", [](UiTransform* rect) {
            // A null rectangle has to be stopped here, because the next line dereferences it to
            // reach its game object and engine. That engine selects the LayoutPass to use, which
            // is why the script passes a rectangle and nothing else.
            if (!rect) throw std::invalid_argument("LayoutPass.Rebuild takes a UiTransform");
            LayoutPass::of(rect->gameObject()->engine()).rebuild(*rect);
        });
}

} // namespace

// The module is closed around bindCanvas and opened again after it, so UiTransform and Canvas are
// registered outside ModuleName and the other classes inside it. Moving a call across a
// beginModule or endModule changes where scripts find its classes. bindBase comes before the
// functions whose classes extend UiComponent, and bindControls before the text input, slider and
// scroll track that extend Control; a new class should keep to that order, and each beginModule
// needs its endModule.
void UiBindings::Register(Binder& binder) {
    bindRectangle(binder);
    binder.beginModule(ModuleName);
    bindBase(binder);
    binder.endModule();
    bindCanvas(binder);
    binder.beginModule(ModuleName);
    bindDrawables(binder);
    bindControls(binder);
    bindTextInput(binder);
    bindSliderAndScrolling(binder);
    bindLayouts(binder);
    binder.endModule();
}

} // namespace lua
