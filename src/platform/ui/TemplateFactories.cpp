/*
 * Builds UI components from the JSON settings of a template. registerTemplateFactories() ties each
 * type name to a factory, which adds the component to its object, lets a read function copy the
 * fields into it through their setters, and then closes the field reader with finish(). Readers
 * for kinds with a common base call the base's reader first, so controls, drawables and child
 * layouts share their fields. The transform goes its own way, since it is returned to the caller
 * instead of being added to an object. A value that a reader refuses is thrown as an exception out
 * of the factory.
 */
#include "platform/ui/TemplateFactories.h"

#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Font.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TemplateFields.h"
#include "platform/render/BlendMode.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/layout/FitToContent.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/controls/RadioGroup.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/textinput/TextInput.h"
#include "platform/ui/layout/TileLayout.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Utf8.h"
#include "platform/ui/events/PointerListener.h"

namespace ui {

using nlohmann::json;

namespace {

using Fields = bundle::TemplateFields;

// ---- controls ----

Control::Transition transitionOf(const std::string& name) {
    // Names are compared exactly, so "Tint" is refused just as an unknown word is.
    if (name == "none") return Control::Transition::None;
    if (name == "tint") return Control::Transition::Tint;
    if (name == "sprites") return Control::Transition::Sprites;
    throw std::runtime_error("field \"transition\" must be \"none\", \"tint\" or \"sprites\", not \"" + name + "\"");
}

// Shared by buttons, toggles, text inputs, sliders and scroll tracks. Transition, colours and
// sprites are set only when the template has them; otherwise their setters are not called and the
// control keeps what it was made with.
void readControl(Control& control, Fields& f) {
    control.setInteractable(f.boolean("interactable", true));
    if (f.has("transition")) control.setTransition(transitionOf(f.text("transition", "tint")));
    if (f.has("colors")) {
        Fields c = f.object("colors");
        // Starts from the StateColors defaults, not from the control's current colours: a template
        // that names only "pressed" gets the default for every other entry.
        StateColors colors;
        colors.normal = c.color("normal", colors.normal);
        colors.highlighted = c.color("highlighted", colors.highlighted);
        colors.pressed = c.color("pressed", colors.pressed);
        colors.selected = c.color("selected", colors.selected);
        colors.disabled = c.color("disabled", colors.disabled);
        colors.multiplier = c.number("multiplier", colors.multiplier);
        colors.fadeSeconds = c.number("fadeSeconds", colors.fadeSeconds);
        // The nested object has a field reader of its own, so it needs its own finish(); the one
        // in the factory belongs to the outer settings.
        c.finish();
        control.setColors(colors);
    }
    if (f.has("sprites")) {
        Fields s = f.object("sprites");
        // The four sprites are replaced as a set, so one that the template leaves out does not
        // keep an earlier value of the control.
        StateSprites sprites;
        sprites.highlighted = s.asset<bundle::Sprite>("highlighted");
        sprites.pressed = s.asset<bundle::Sprite>("pressed");
        sprites.selected = s.asset<bundle::Sprite>("selected");
        sprites.disabled = s.asset<bundle::Sprite>("disabled");
        s.finish();
        control.setSprites(std::move(sprites));
    }
    control.setTargetPath(f.text("target", ""));
}

// ---- the factories ----

std::unique_ptr<engine::Transform> makeUiTransform(const json& settings, const bundle::AssetResolver& resolver) {
    // The template builder applies these three itself.
    Fields f(settings, resolver, {"type", "position", "rotation", "scale"});
    // "position" is among the names left to the template builder, so the clash between the two
    // ways of placing the object has to be caught here.
    if (f.has("position") && f.has("anchoredPosition")) {
        throw std::runtime_error("give \"position\" or \"anchoredPosition\", not both");
    }
    auto rect = std::make_unique<UiTransform>();
    // The fallbacks are read from the fresh transform, so omitted fields keep its initial
    // placement. C++ does not fix the order in which these arguments are evaluated, so nothing may
    // depend on which field is read first.
    rect->setPlacement(f.vector2("anchorMin", rect->anchorMin()), f.vector2("anchorMax", rect->anchorMax()),
                       f.vector2("pivot", rect->pivot()), f.vector2("anchoredPosition", rect->anchoredPosition()),
                       f.vector2("sizeDelta", rect->sizeDelta()));
    f.finish();
    return rect;
}

// Wraps a reader for component type T in the signature the registry expects. T has to be named by
// the caller, while Read is deduced. The reader is captured by value, so the returned function can
// outlive this call.
template <class T, class Read>
bundle::ComponentFactoryRegistry::ComponentFactory factory(Read read) {
    return [read](engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
        // Added before its fields are read, so that a field may use the object (native size);
        // the copy is still asleep, and a refused field takes the whole copy away.
        Fields f(settings, resolver);
        read(*object.addComponent<T>(), f);
        f.finish();
    };
}

// All fields are read whatever the render mode, so a plane distance or sorting layer given to a
// screen canvas is stored and counts once the mode changes. No field names a camera: a canvas in
// "camera" mode is drawn as a screen canvas until setCamera() gives it a live one.
void readCanvas(Canvas& c, Fields& f) {
    c.setSortOrder(f.integer("sortOrder", 0));
    c.setRenderMode(f.choice<Canvas::RenderMode>("renderMode",
                                                 {{"screen", Canvas::RenderMode::Screen},
                                                  {"camera", Canvas::RenderMode::Camera},
                                                  {"world", Canvas::RenderMode::World}},
                                                 Canvas::RenderMode::Screen));
    c.setPlaneDistance(f.number("planeDistance", c.planeDistance()));
    // A name that is not a listed sorting layer makes the setter throw std::invalid_argument,
    // which ends the whole read.
    c.setSortingLayer(f.text("sortingLayer", c.sortingLayer()));
    c.setOrderInLayer(f.integer("orderInLayer", 0));
}

void readScaler(CanvasScaler& s, Fields& f) {
    const std::string mode = f.text("mode", "fixed");
    if (mode == "fixed") {
        s.setMode(CanvasScaler::Mode::Fixed);
    } else if (mode == "follow-screen") {
        s.setMode(CanvasScaler::Mode::FollowScreen);
    } else {
        throw std::runtime_error("field \"mode\" must be \"fixed\" or \"follow-screen\", not \"" + mode + "\"");
    }
    // The values of both modes are stored whichever is chosen, so a later setMode() finds them in
    // place.
    s.setFixedScale(f.number("scale", s.fixedScale()));
    s.setReferenceSize(f.vector2("referenceSize", s.referenceSize()));
    s.setHeightWeight(f.number("heightWeight", s.heightWeight()));
}

// Shared by images and text. The fallbacks are the drawable's current values, so a field left out
// changes nothing.
void readDrawable(Drawable& d, Fields& f) {
    d.setColor(f.color("color", d.color()));
    d.setPointerTarget(f.boolean("pointerTarget", d.pointerTarget()));
}

void readImage(Image& image, Fields& f) {
    using Blend = render::BlendMode;
    // Checked before any other field, so that a template asking for its own shader gets the
    // renderer's message about it whatever else is wrong.
    if (f.has("shader") || f.has("material")) throw std::runtime_error(render::noCustomShaders());
    readDrawable(image, f);
    image.setSprite(f.asset<bundle::Sprite>("sprite"));
    image.setKeepAspect(f.boolean("keepAspect", false));
    image.setDrawKind(f.choice<Image::DrawKind>(
        "drawKind",
        {{"simple", Image::DrawKind::Simple}, {"sliced", Image::DrawKind::Sliced}, {"tiled", Image::DrawKind::Tiled}},
        Image::DrawKind::Simple));
    image.setBlendMode(f.choice<Blend>("blendMode",
                                       {{"normal", Blend::Normal},
                                        {"additive", Blend::Additive},
                                        {"multiply", Blend::Multiply},
                                        {"premultiplied", Blend::Premultiplied}},
                                       Blend::Normal));
    image.setFillCentre(f.boolean("fillCentre", true));
    // Has to follow setSprite(), since the native size comes from the sprite. It also needs the
    // object, which is why the factory adds the component before reading.
    if (f.boolean("nativeSize", false)) image.setNativeSize();
}

void readText(Text& text, Fields& f) {
    readDrawable(text, f);
    text.setText(f.text("text", ""));
    text.setFont(f.asset<bundle::Font>("font"));
    // The size is checked before setFontSize() is called, so a too large one is reported with the
    // field's name and the value that was given.
    const int fontSize = f.integer("fontSize", text.fontSize());
    if (fontSize > Text::maxFontSize) {
        throw std::runtime_error("field \"fontSize\" must be a whole number from 1 to " +
                                 std::to_string(Text::maxFontSize) + ", not " + std::to_string(fontSize));
    }
    text.setFontSize(fontSize);
    // The current alignment is turned into its name to serve as the fallback and parsed back
    // below, so a missing field and a written one take the same path.
    const std::string align = f.text("alignment", std::string(textAlignName(text.alignment())));
    const auto parsed = textAlignFromName(align);
    if (!parsed) throw std::runtime_error("field \"alignment\" does not name a place: \"" + align + "\"");
    text.setAlignment(*parsed);
    text.setLineSpacing(f.number("lineSpacing", text.lineSpacing()));
}

void readOutline(Outline& o, Fields& f) {
    o.setColor(f.color("color", o.color()));
    o.setDistance(f.vector2("distance", o.distance()));
}

// These fallbacks are written out here instead of being taken from the group, so changing the
// initial values in UiGroup would not change what templates get.
void readGroup(UiGroup& g, Fields& f) {
    g.setAlpha(f.number("alpha", 1));
    g.setBlocksPointer(f.boolean("blocksPointer", true));
    g.setInteractable(f.boolean("interactable", true));
}

// A button has no fields beyond the shared ones; its click listeners cannot be given in a
// template.
void readButton(Button& b, Fields& f) { readControl(b, f); }

void readToggle(Toggle& t, Fields& f) {
    readControl(t, f);
    // The starting state is set before the path of the graphic that shows it, so setOnQuietly()
    // runs without knowing that path.
    t.setOnQuietly(f.boolean("on", false));
    t.setOnGraphicPath(f.text("onGraphic", ""));
    t.setJoinsAncestorGroup(f.boolean("grouped", false));
}

void readRadioGroup(RadioGroup& g, Fields& f) { g.setAllowNone(f.boolean("allowNone", false)); }

// ---- text input, slider, scrolling ----

void readTextInput(TextInput& t, Fields& f) {
    using K = TextInput::ContentKind;
    readControl(t, f);
    t.setContentKind(f.choice<K>("contentKind",
                                 {{"standard", K::Standard}, {"integer", K::Integer}, {"decimal", K::Decimal},
                                  {"alphanumeric", K::Alphanumeric}, {"name", K::Name}, {"email", K::Email},
                                  {"password", K::Password}, {"pin", K::Pin}},
                                 K::Standard));
    t.setMultiLine(f.boolean("multiLine", false));
    t.setMaxLength(f.integer("maxLength", 0));
    t.setEditable(f.boolean("editable", true));
    // Decoding first makes the length count code points, not bytes: "é" as a single code point
    // takes two bytes in UTF-8 but passes as one character. An empty text is refused, and so is a
    // letter followed by a separate combining accent, which makes two.
    const std::u32string mask = Utf8::decode(f.text("mask", "*"));
    if (mask.size() != 1) throw std::runtime_error("field \"mask\" must be one character");
    t.setMaskCharacter(mask[0]);
    t.setDisplayPath(f.text("display", ""));
    t.setHintPath(f.text("hint", ""));
    // Unlike the selection colour below, the setter is not called at all when the field is
    // missing, so the input's behaviour without an explicit cursor colour stays in force.
    if (f.has("cursorColor")) t.setCursorColor(f.color("cursorColor", {}));
    t.setCursorWidth(f.number("cursorWidth", t.cursorWidth()));
    t.setBlinkSeconds(f.number("blinkSeconds", t.blinkSeconds()));
    t.setSelectionColor(f.color("selectionColor", t.selectionColor()));
    // The value comes last, so the content kind, line mode and maximum length are already in place
    // when the setter sees the text.
    t.setTextQuietly(f.text("value", ""));
}

void readSlider(Slider& s, Fields& f) {
    readControl(s, f);
    s.setAxis(f.choice<Slider::Axis>("axis",
                                     {{"horizontal", Slider::Axis::Horizontal}, {"vertical", Slider::Axis::Vertical}},
                                     Slider::Axis::Horizontal));
    s.setReversed(f.boolean("reversed", false));
    s.setIntegerOnly(f.boolean("integerOnly", false));
    // Read into a variable because it serves twice, as the lower end of the range and as the
    // fallback for the value: minimum 10 and maximum 20 without a value start the slider at 10.
    const float minimum = f.number("minimum", 0);
    s.setRange(minimum, f.number("maximum", 1));
    s.setKeyStep(f.number("keyStep", 0));
    // Range and integer mode are set before this, so the value meets the template's limits and not
    // the slider's initial ones.
    s.setValueQuietly(f.number("value", minimum));
    s.setFillPath(f.text("fill", ""));
    s.setKnobPath(f.text("knob", ""));
}

void readScrollTrack(ScrollTrack& t, Fields& f) {
    readControl(t, f);
    // The fallback here is vertical, whereas a slider falls back to horizontal.
    t.setAxis(f.choice<ScrollTrack::Axis>(
        "axis", {{"horizontal", ScrollTrack::Axis::Horizontal}, {"vertical", ScrollTrack::Axis::Vertical}},
        ScrollTrack::Axis::Vertical));
    t.setThumbSize(f.number("thumbSize", t.thumbSize()));
    t.setPositionQuietly(f.number("position", 0));
    t.setThumbPath(f.text("thumb", ""));
}

void readScrollView(ScrollView& v, Fields& f) {
    using E = ScrollView::EdgeMode;
    v.setContentPath(f.text("content", ""));
    v.setViewportPath(f.text("viewport", ""));
    // The two axes are independent, and without either field the view scrolls vertically only.
    // Giving just "scrollsX" as true therefore lets it scroll both ways; a purely horizontal view
    // must also set "scrollsY" to false.
    v.setScrollsX(f.boolean("scrollsX", false));
    v.setScrollsY(f.boolean("scrollsY", true));
    v.setEdgeMode(f.choice<E>("edges", {{"spring", E::Spring}, {"stop", E::Stop}, {"open", E::Open}}, E::Spring));
    v.setSpringSeconds(f.number("springSeconds", v.springSeconds()));
    v.setFlings(f.boolean("flings", true));
    v.setFlingKeep(f.number("flingKeep", v.flingKeep()));
    v.setWheelStep(f.number("wheelStep", v.wheelStep()));
    v.setHorizontalTrackPath(f.text("horizontalTrack", ""));
    v.setVerticalTrackPath(f.text("verticalTrack", ""));
}

// ---- layouts ----

void readChildLayout(ChildLayout& l, Fields& f) {
    // Shared by line and tile layouts and called before their own fields. Padding and alignment
    // fall back to fixed values, no insets and the top left, whatever the layout held.
    l.setPadding(f.insets("padding", {}));
    const std::string align = f.text("childAlignment", "top-left");
    const auto parsed = textAlignFromName(align);
    if (!parsed) throw std::runtime_error("field \"childAlignment\" does not name a place: \"" + align + "\"");
    l.setChildAlignment(*parsed);
}

void readLineLayout(LineLayout& l, Fields& f) {
    using S = LineLayout::ChildSizing;
    readChildLayout(l, f);
    l.setAxis(f.choice<LineLayout::Axis>(
        "axis", {{"horizontal", LineLayout::Axis::Horizontal}, {"vertical", LineLayout::Axis::Vertical}},
        LineLayout::Axis::Vertical));
    // One number, the gap along a single line; a tile layout's field of the same name is a vector
    // with a gap for each axis.
    l.setSpacing(f.number("spacing", 0));
    // One table serves width and height, so both accept the same words. As a named list its
    // backing array lives to the end of the function, which covers both calls below.
    const std::initializer_list<std::pair<const char*, S>> sizing{
        {"keep", S::Keep}, {"fit", S::Fit}, {"fill", S::Fill}};
    l.setChildWidth(f.choice<S>("childWidth", sizing, S::Keep));
    l.setChildHeight(f.choice<S>("childHeight", sizing, S::Keep));
}

void readTileLayout(TileLayout& l, Fields& f) {
    readChildLayout(l, f);
    l.setCellSize(f.vector2("cellSize", l.cellSize()));
    l.setSpacing(f.vector2("spacing", l.spacing()));
    const int columns = f.integer("columns", 0);
    // Refused before the setter is called, so a negative count is reported with the field's name.
    if (columns < 0) throw std::runtime_error("field \"columns\" must be 0 (as many as fit) or more");
    l.setColumns(columns);
    l.setStretchCells(f.boolean("stretchCells", false));
}

void readFitToContent(FitToContent& fit, Fields& f) {
    using F = FitToContent::Fit;
    const std::initializer_list<std::pair<const char*, F>> fits{
        {"none", F::None}, {"minimum", F::Minimum}, {"preferred", F::Preferred}};
    // Each axis is chosen separately, and an axis that is not named stays at None, so fitting only
    // the height takes a single field.
    fit.setWidth(f.choice<F>("width", fits, F::None));
    fit.setHeight(f.choice<F>("height", fits, F::None));
}

void readLayoutHints(LayoutHints& h, Fields& f) {
    // Each hint is one vector for both axes, so a template that wants to change only the width
    // still has to write the height with it.
    h.setMinimum(f.vector2("minimum", h.minimum()));
    h.setPreferred(f.vector2("preferred", h.preferred()));
    h.setFlexible(f.vector2("flexible", h.flexible()));
    h.setExcluded(f.boolean("excluded", false));
}

} // namespace

// The strings are the type names that templates write, so renaming one here breaks the templates
// that use it. A new component kind needs a read function above and a line here.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addTransform("UiTransform", makeUiTransform);
    registry.addComponent("Canvas", factory<Canvas>(readCanvas));
    registry.addComponent("CanvasScaler", factory<CanvasScaler>(readScaler));
    registry.addComponent("Image", factory<Image>(readImage));
    registry.addComponent("Text", factory<Text>(readText));
    registry.addComponent("Outline", factory<Outline>(readOutline));
    registry.addComponent("UiGroup", factory<UiGroup>(readGroup));
    // No fields to read, but going through factory() still adds the component and runs finish() on
    // its settings.
    registry.addComponent("ClipArea", factory<ClipArea>([](ClipArea&, Fields&) {}));
    registry.addComponent("Button", factory<Button>(readButton));
    registry.addComponent("Toggle", factory<Toggle>(readToggle));
    registry.addComponent("RadioGroup", factory<RadioGroup>(readRadioGroup));
    registry.addComponent("TextInput", factory<TextInput>(readTextInput));
    registry.addComponent("Slider", factory<Slider>(readSlider));
    registry.addComponent("ScrollTrack", factory<ScrollTrack>(readScrollTrack));
    registry.addComponent("ScrollView", factory<ScrollView>(readScrollView));
    registry.addComponent("LineLayout", factory<LineLayout>(readLineLayout));
    registry.addComponent("TileLayout", factory<TileLayout>(readTileLayout));
    registry.addComponent("FitToContent", factory<FitToContent>(readFitToContent));
    registry.addComponent("LayoutHints", factory<LayoutHints>(readLayoutHints));
    registry.addComponent("PointerListener", factory<PointerListener>([](PointerListener&, Fields&) {}));
}

} // namespace ui
