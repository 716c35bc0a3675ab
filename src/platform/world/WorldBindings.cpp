/*
 * Exposes WorldSprite to scripts as a class with readable and writable properties, most of them
 * bound straight to its getters and setters. The two enums cross the border as words: kindName and
 * setKind translate the draw kind, and the render layer's helpers translate the blend mode.
 * Sprites and textures arrive as kept handles, whose shared pointer is moved into the component so
 * that it shares ownership.
 */
#include "platform/world/WorldBindings.h"

#include <stdexcept>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/lua/ConvertObject.h"
#include "platform/render/Texture.h"
#include "platform/lua/ClassBinder.h"
#include "platform/render/BlendMode.h"
#include "platform/world/WorldSprite.h"

namespace world {

using namespace lua;

namespace {

using Kind = WorldSprite::DrawKind;

std::string kindName(const WorldSprite& r) {
    switch (r.drawKind()) {
    case Kind::Simple: return "simple";
    case Kind::Sliced: return "sliced";
    case Kind::Tiled: return "tiled";
    }
    // Reached only by a value outside the three enumerators; it gives every path a result.
    return "simple";
}

// Names match exactly, case included: "sliced" is taken, while "Sliced" throws and leaves the
// current kind as it was.
void setKind(WorldSprite& r, const std::string& name) {
    if (name == "simple") return r.setDrawKind(Kind::Simple);
    if (name == "sliced") return r.setDrawKind(Kind::Sliced);
    if (name == "tiled") return r.setDrawKind(Kind::Tiled);
    throw std::invalid_argument("a sprite renderer's draw kind is \"simple\", \"sliced\" or \"tiled\", not \"" + name +
                                "\"");
}

// Reading size before one was set gives the picture's own size, and writing it fixes the value
// from then on. The shader property reads as "builtin" but refuses every write, even of that same
// word.
void bindRenderer(Binder& binder) {
    ClassBinder<WorldSprite>(binder, "WorldSprite", base<engine::ScriptComponent>())
        .constant("pixelsPerUnit", WorldSprite::pixelsPerUnit)
        .property("sprite", &WorldSprite::sprite,
                  [](WorldSprite& r, lua::Kept<bundle::Sprite> s) { r.setSprite(std::move(s.object)); })
        .property("texture", &WorldSprite::texture,
                  [](WorldSprite& r, lua::Kept<render::Texture> t) { r.setTexture(std::move(t.object)); })
        .property("color", &WorldSprite::color, &WorldSprite::setColor)
        .property("flipX", &WorldSprite::flipX, &WorldSprite::setFlipX)
        .property("flipY", &WorldSprite::flipY, &WorldSprite::setFlipY)
        .property("drawKind", &kindName, &setKind)
        .property("size", &WorldSprite::size, &WorldSprite::setSize)
        .property("fillCentre", &WorldSprite::fillCentre, &WorldSprite::setFillCentre)
        .property(
            "blendMode", [](const WorldSprite& r) { return std::string(render::blendModeName(r.blendMode())); },
            [](WorldSprite& r, const std::string& name) { r.setBlendMode(render::checkedBlendMode(name)); })
        .property("sortingLayer", &WorldSprite::sortingLayer, &WorldSprite::setSortingLayer)
        .property("orderInLayer", &WorldSprite::orderInLayer, &WorldSprite::setOrderInLayer)
        .property("pointerTarget", &WorldSprite::pointerTarget, &WorldSprite::setPointerTarget)
        .property(
            "shader", [](const WorldSprite&) { return std::string("builtin"); },
            [](WorldSprite&, const std::string&) { throw std::invalid_argument(render::noCustomShaders()); });
}

} // namespace

void WorldBindings::Register(Binder& binder) { bindRenderer(binder); }

} // namespace world
