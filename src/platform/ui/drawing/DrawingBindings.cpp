/*
 * Describes the drawing components to the Lua binder, class by class, as properties and functions
 * that forward to the C++ getters and setters. Register hands the binder to bindDrawables, which
 * makes all the declarations. Enumerations cross the boundary as names, translated each way by
 * small helpers; those for the alignment and the scaler mode throw on an unknown name before the
 * component is touched.
 */
#include "platform/ui/drawing/DrawingBindings.h"

#include <memory>
#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/render/BlendMode.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/SettingNames.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/bundle/Sprite.h"
#include "platform/lua/ConvertObject.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextAlign.h"

namespace ui {

using namespace lua;

namespace {

using engine::Vector2;

std::string alignmentOf(const Text& t) { return std::string(textAlignName(t.alignment())); }

void setAlignment(Text& t, const std::string& name) {
    // An unknown name gives an empty result, and throwing on it leaves the old alignment in place.
    const auto align = textAlignFromName(name);
    if (!align) throw std::invalid_argument("no text alignment is named \"" + name + "\"");
    t.setAlignment(*align);
}

std::string scalerModeOf(const CanvasScaler& s) {
    // Any mode other than Fixed reads as "follow-screen", so a new mode needs a name here and in
    // setScalerMode.
    return s.mode() == CanvasScaler::Mode::Fixed ? "fixed" : "follow-screen";
}

// Names must match exactly, capitals included: "Fixed" throws and the mode stays as it was.
void setScalerMode(CanvasScaler& s, const std::string& name) {
    if (name == "fixed") return s.setMode(CanvasScaler::Mode::Fixed);
    if (name == "follow-screen") return s.setMode(CanvasScaler::Mode::FollowScreen);
    throw std::invalid_argument("a canvas scaler's mode is \"fixed\" or \"follow-screen\", not \"" + name + "\"");
}

// One table serves both directions, of for reading and from for writing, so a script can assign
// back the name it read.
const SettingNames<Image::DrawKind> drawKinds{
    {{"simple", Image::DrawKind::Simple}, {"sliced", Image::DrawKind::Sliced}, {"tiled", Image::DrawKind::Tiled}},
    "an image's draw kind"};

void bindDrawables(Binder& binder) {
    ClassBinder<CanvasScaler>(binder, "CanvasScaler", base<UiComponent>())
        .property("mode", &scalerModeOf, &setScalerMode)
        .property("fixedScale", &CanvasScaler::fixedScale, &CanvasScaler::setFixedScale)
        .property("referenceSize", &CanvasScaler::referenceSize, &CanvasScaler::setReferenceSize)
        .property("heightWeight", &CanvasScaler::heightWeight, &CanvasScaler::setHeightWeight);

    // The state tint and visibility are not offered to scripts: controls write them, and Toggle
    // sets its graphic's visibility again each time it shows its state.
    ClassBinder<Drawable>(binder, "Drawable", base<UiComponent>())
        .property("color", &Drawable::color, &Drawable::setColor)
        .property("pointerTarget", &Drawable::pointerTarget, &Drawable::setPointerTarget);

    // Sprite and texture arrive wrapped in Kept, and the setters move the shared pointer inside it
    // into the image, which then holds a share. Assigning one that isn't null empties the other,
    // so after a sprite and then a texture only the texture reads back. The shader property reads
    // "builtin" and throws on every assignment, whatever the name.
    ClassBinder<Image>(binder, "Image", base<Drawable>())
        .property("sprite", &Image::sprite,
                  [](Image& i, lua::Kept<bundle::Sprite> s) { i.setSprite(std::move(s.object)); })
        .property("keepAspect", &Image::keepAspect, &Image::setKeepAspect)
        .property(
            "drawKind", [](const Image& i) { return drawKinds.of(i.drawKind()); },
            [](Image& i, const std::string& name) { i.setDrawKind(drawKinds.from(name)); })
        .property("fillCentre", &Image::fillCentre, &Image::setFillCentre)
        .property("texture", &Image::texture,
                  [](Image& i, lua::Kept<render::Texture> t) { i.setTexture(std::move(t.object)); })
        .property(
            "blendMode", [](const Image& i) { return std::string(render::blendModeName(i.blendMode())); },
            [](Image& i, const std::string& name) { i.setBlendMode(render::checkedBlendMode(name)); })
        .property(
            "shader", [](const Image&) { return std::string("builtin"); },
            [](Image&, const std::string&) { throw std::invalid_argument(render::noCustomShaders()); })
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

    // Declares no property of its own; scripts get only what the UiComponent base offers.
    ClassBinder<ClipArea>(binder, "ClipArea", base<UiComponent>());
}

} // namespace

void DrawingBindings::Register(Binder& binder) {
    bindDrawables(binder);
}

} // namespace ui
