/*
 * Registers the UI properties that clips can write, each under a component name and a property
 * name. addUiProperties passes one catalog through three helpers, for rectangles, for drawables,
 * and for groups and sliders. Vectors, numbers, integers and colours are given with a reader and a
 * writer, while sprites, texts and flags have a writer only.
 */
#include "platform/animation/PropertyCatalog.h"
#include "platform/animation/StandardProperties.h"
#include "platform/bundle/Sprite.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"

namespace animation {

namespace {

using engine::Color;
using engine::Vector2;

void addRectangle(PropertyCatalog& c) {
    using ui::UiTransform;
    // A rectangle is reached through the object's transform, so it gets a finder of its own. The
    // cast gives null for an object whose transform is not a UiTransform.
    c.setFinder("UiTransform",
                [](engine::GameObject& go) -> engine::Object* { return dynamic_cast<UiTransform*>(go.transform()); });
    c.addVector2<UiTransform>(
        "UiTransform", "anchoredPosition", [](const UiTransform& t) { return t.anchoredPosition(); },
        [](UiTransform& t, Vector2 v) { t.setAnchoredPosition(v); });
    c.addVector2<UiTransform>(
        "UiTransform", "sizeDelta", [](const UiTransform& t) { return t.sizeDelta(); },
        [](UiTransform& t, Vector2 v) { t.setSizeDelta(v); });
    c.addVector2<UiTransform>(
        "UiTransform", "anchorMin", [](const UiTransform& t) { return t.anchorMin(); },
        [](UiTransform& t, Vector2 v) { t.setAnchorMin(v); });
    c.addVector2<UiTransform>(
        "UiTransform", "anchorMax", [](const UiTransform& t) { return t.anchorMax(); },
        [](UiTransform& t, Vector2 v) { t.setAnchorMax(v); });
    c.addVector2<UiTransform>(
        "UiTransform", "pivot", [](const UiTransform& t) { return t.pivot(); },
        [](UiTransform& t, Vector2 v) { t.setPivot(v); });
}

// An image's or text's colour, and its alpha alone.
template <class D>
void addTint(PropertyCatalog& c, const char* component) {
    c.addColor<D>(
        component, "color", [](const D& d) { return d.color(); }, [](D& d, Color v) { d.setColor(v); });
    c.addNumber<D>(
        component, "alpha", [](const D& d) { return d.color().a; },
        [](D& d, float a) {
            // Alpha has no setter of its own here, so the colour is read, changed and set whole:
            // red 1, green 0.5, blue 0 at alpha 1 becomes the same colour at alpha 0.25 when 0.25
            // is written. The order of writes matters, because writing color after alpha replaces
            // the alpha too.
            Color v = d.color();
            v.a = a;
            d.setColor(v);
        });
}

void addDrawables(PropertyCatalog& c) {
    using ui::Image;
    using ui::Text;
    addTint<Image>(c, "Image");
    c.addSprite<Image>("Image", "sprite",
                       [](Image& i, std::shared_ptr<bundle::Sprite> s) { i.setSprite(std::move(s)); });
    addTint<Text>(c, "Text");
    c.addText<Text>("Text", "text", [](Text& t, std::string s) { t.setText(std::move(s)); });
    // Registered as an integer, so the setter receives whole sizes, unlike the line spacing below,
    // which takes fractions.
    c.addInteger<Text>(
        "Text", "fontSize", [](const Text& t) { return t.fontSize(); }, [](Text& t, int size) { t.setFontSize(size); });
    c.addNumber<Text>(
        "Text", "lineSpacing", [](const Text& t) { return t.lineSpacing(); },
        [](Text& t, float s) { t.setLineSpacing(s); });
    // Outline shares the template because it too has color and setColor, which is all addTint asks
    // of a type.
    addTint<ui::Outline>(c, "Outline");
    c.addVector2<ui::Outline>(
        "Outline", "distance", [](const ui::Outline& o) { return o.distance(); },
        [](ui::Outline& o, Vector2 d) { o.setDistance(d); });
}

void addGroupAndSlider(PropertyCatalog& c) {
    using ui::Slider;
    using ui::UiGroup;
    c.addNumber<UiGroup>(
        "UiGroup", "alpha", [](const UiGroup& g) { return g.alpha(); }, [](UiGroup& g, float a) { g.setAlpha(a); });
    // The two switches are registered apart, so a clip can stop a group from being interactable
    // and leave its pointer blocking as it was.
    c.addFlag<UiGroup>("UiGroup", "interactable", [](UiGroup& g, bool on) { g.setInteractable(on); });
    c.addFlag<UiGroup>("UiGroup", "blocksPointer", [](UiGroup& g, bool on) { g.setBlocksPointer(on); });
    // Quietly: the change listeners are scripts, and the write pass calls none.
    c.addNumber<Slider>(
        "Slider", "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValueQuietly(v); });
}

} // namespace

void addUiProperties(PropertyCatalog& c) {
    addRectangle(c);
    addDrawables(c);
    addGroupAndSlider(c);
}

} // namespace animation
