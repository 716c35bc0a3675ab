#include "platform/lua/UiBindings.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAlign.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"

namespace lua {

namespace {

// A sprite handed from a script to an image, which keeps it while it shows it: the sprite is
// shared with the script's handle.
struct SpriteArgument {
    std::shared_ptr<bundle::Sprite> sprite;
};

} // namespace

template <>
struct Convert<SpriteArgument> {
    static SpriteArgument check(lua_State* L, int index) {
        bundle::Sprite* sprite = Convert<bundle::Sprite*>::check(L, index);
        if (!sprite) return {};
        std::shared_ptr<void> owner = ownerAt(L, index);
        if (!owner) throw Error("the Sprite " + sprite->name() + " is held by nobody and cannot be shown");
        return {std::shared_ptr<bundle::Sprite>(std::move(owner), sprite)};
    }
    static bool is(lua_State* L, int index) { return Convert<bundle::Sprite*>::is(L, index); }
};

namespace {

using namespace ui;
using engine::Vector2;

// ---- names of settings, as templates write them ----

std::string alignmentOf(const Text& t) { return std::string(textAlignName(t.alignment())); }

void setAlignment(Text& t, const std::string& name) {
    const auto align = textAlignFromName(name);
    if (!align) throw std::invalid_argument("no text alignment is named \"" + name + "\"");
    t.setAlignment(*align);
}

std::string scalerModeOf(const CanvasScaler& s) { return s.mode() == CanvasScaler::Mode::Fixed ? "fixed" : "follow-screen"; }

void setScalerMode(CanvasScaler& s, const std::string& name) {
    if (name == "fixed") return s.setMode(CanvasScaler::Mode::Fixed);
    if (name == "follow-screen") return s.setMode(CanvasScaler::Mode::FollowScreen);
    throw std::invalid_argument("a canvas scaler's mode is \"fixed\" or \"follow-screen\", not \"" + name + "\"");
}

std::string transitionOf(const Control& c) {
    switch (c.transition()) {
    case Control::Transition::None: return "none";
    case Control::Transition::Tint: return "tint";
    case Control::Transition::Sprites: return "sprites";
    }
    return "none";
}

void setTransition(Control& c, const std::string& name) {
    if (name == "none") return c.setTransition(Control::Transition::None);
    if (name == "tint") return c.setTransition(Control::Transition::Tint);
    if (name == "sprites") return c.setTransition(Control::Transition::Sprites);
    throw std::invalid_argument("a control's transition is \"none\", \"tint\" or \"sprites\", not \"" + name + "\"");
}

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
    return UiToggleAction([function](bool on) { function.call(on); }, function.slot());
}

int count(std::size_t n) { return static_cast<int>(n); }

// ---- placement ----

void bindRectangle(Binder& binder) {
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
            const auto corners = r.worldCorners();
            return std::vector<engine::Vector3>(corners.begin(), corners.end());
        });
}

void bindBase(Binder& binder) {
    ClassBinder<UiComponent>(binder, "UiComponent", base<engine::ScriptComponent>())
        .property("uiTransform", &UiComponent::uiTransform)
        .property("canvas", &UiComponent::canvas);
}

void bindCanvas(Binder& binder) {
    ClassBinder<Canvas>(binder, "Canvas", base<UiComponent>())
        .property("sortOrder", &Canvas::sortOrder, &Canvas::setSortOrder)
        .property("pixelScale", &Canvas::pixelScale);
}

// ---- what the canvas draws ----

void bindDrawables(Binder& binder) {
    ClassBinder<CanvasScaler>(binder, "CanvasScaler", base<UiComponent>())
        .property("mode", &scalerModeOf, &setScalerMode)
        .property("fixedScale", &CanvasScaler::fixedScale, &CanvasScaler::setFixedScale)
        .property("referenceSize", &CanvasScaler::referenceSize, &CanvasScaler::setReferenceSize)
        .property("heightWeight", &CanvasScaler::heightWeight, &CanvasScaler::setHeightWeight);

    ClassBinder<Drawable>(binder, "Drawable", base<UiComponent>())
        .property("color", &Drawable::color, &Drawable::setColor)
        .property("pointerTarget", &Drawable::pointerTarget, &Drawable::setPointerTarget);

    ClassBinder<Image>(binder, "Image", base<Drawable>())
        .property("sprite", &Image::sprite, [](Image& i, SpriteArgument s) { i.setSprite(std::move(s.sprite)); })
        .property("keepAspect", &Image::keepAspect, &Image::setKeepAspect)
        .function("SetNativeSize", &Image::setNativeSize);

    ClassBinder<Text>(binder, "Text", base<Drawable>())
        .property("text", &Text::text, [](Text& t, std::string s) { t.setText(std::move(s)); })
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .property("alignment", &alignmentOf, &setAlignment)
        .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing);

    ClassBinder<Outline>(binder, "Outline", base<UiComponent>())
        .property("color", &Outline::color, &Outline::setColor)
        .property("distance", &Outline::distance, &Outline::setDistance);

    ClassBinder<UiGroup>(binder, "UiGroup", base<UiComponent>())
        .property("alpha", &UiGroup::alpha, &UiGroup::setAlpha)
        .property("blocksPointer", &UiGroup::blocksPointer, &UiGroup::setBlocksPointer)
        .property("interactable", &UiGroup::interactable, &UiGroup::setInteractable);

    ClassBinder<ClipArea>(binder, "ClipArea", base<UiComponent>());
}

// ---- what the pointer works ----

void bindControls(Binder& binder) {
    ClassBinder<Control>(binder, "Control", base<UiComponent>())
        .property("interactable", &Control::interactable, &Control::setInteractable)
        .property("acceptsInput", &Control::acceptsInput)
        .property("transition", &transitionOf, &setTransition)
        .property("target", &Control::target, &Control::setTarget)
        .property("state", &stateOf)
        .property("selected", &Control::selected);

    ClassBinder<Button>(binder, "Button", base<Control>())
        .function("AddClickListener", [](Button& b, kinds::EventAction a) { b.clicked().add(a); })
        .function("RemoveClickListener", [](Button& b, kinds::EventAction a) { b.clicked().remove(a); })
        .function("ClearClickListeners", [](Button& b) { b.clicked().removeAll(); })
        .function("Click", &Button::click)
        .property("clickListenerCount", [](Button& b) { return count(b.clicked().count()); });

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
        .property("dragObject", &PointerEvent::dragObject);
}

} // namespace

void UiBindings::Register(Binder& binder) {
    bindRectangle(binder);
    binder.beginModule(ModuleName);
    bindBase(binder);
    binder.endModule();
    bindCanvas(binder);
    binder.beginModule(ModuleName);
    bindDrawables(binder);
    bindControls(binder);
    binder.endModule();
}

} // namespace lua
