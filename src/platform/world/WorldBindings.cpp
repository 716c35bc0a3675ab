#include "platform/world/WorldBindings.h"

#include <stdexcept>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/lua/ConvertObject.h"
#include "platform/render/Texture.h"
#include "platform/lua/ClassBinder.h"
#include "platform/render/BlendMode.h"
#include "platform/world/SpriteRenderer.h"

namespace world {

using namespace lua;

namespace {

using Kind = SpriteRenderer::DrawKind;

std::string kindName(const SpriteRenderer& r) {
    switch (r.drawKind()) {
    case Kind::Simple: return "simple";
    case Kind::Sliced: return "sliced";
    case Kind::Tiled: return "tiled";
    }
    return "simple";
}

void setKind(SpriteRenderer& r, const std::string& name) {
    if (name == "simple") return r.setDrawKind(Kind::Simple);
    if (name == "sliced") return r.setDrawKind(Kind::Sliced);
    if (name == "tiled") return r.setDrawKind(Kind::Tiled);
    throw std::invalid_argument("a sprite renderer's draw kind is \"simple\", \"sliced\" or \"tiled\", not \"" + name +
                                "\"");
}

void bindRenderer(Binder& binder) {
    ClassBinder<SpriteRenderer>(binder, "SpriteRenderer", base<engine::ScriptComponent>())
        .constant("pixelsPerUnit", SpriteRenderer::pixelsPerUnit)
        .property("sprite", &SpriteRenderer::sprite,
                  [](SpriteRenderer& r, lua::Kept<bundle::Sprite> s) { r.setSprite(std::move(s.object)); })
        .property("texture", &SpriteRenderer::texture,
                  [](SpriteRenderer& r, lua::Kept<render::Texture> t) { r.setTexture(std::move(t.object)); })
        .property("color", &SpriteRenderer::color, &SpriteRenderer::setColor)
        .property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::setFlipX)
        .property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::setFlipY)
        .property("drawKind", &kindName, &setKind)
        .property("size", &SpriteRenderer::size, &SpriteRenderer::setSize)
        .property("fillCentre", &SpriteRenderer::fillCentre, &SpriteRenderer::setFillCentre)
        .property(
            "blendMode", [](const SpriteRenderer& r) { return std::string(render::blendModeName(r.blendMode())); },
            [](SpriteRenderer& r, const std::string& name) { r.setBlendMode(render::checkedBlendMode(name)); })
        .property("sortingLayer", &SpriteRenderer::sortingLayer, &SpriteRenderer::setSortingLayer)
        .property("orderInLayer", &SpriteRenderer::orderInLayer, &SpriteRenderer::setOrderInLayer)
        .property("pointerTarget", &SpriteRenderer::pointerTarget, &SpriteRenderer::setPointerTarget)
        .property(
            "shader", [](const SpriteRenderer&) { return std::string("builtin"); },
            [](SpriteRenderer&, const std::string&) { throw std::invalid_argument(render::noCustomShaders()); });
}

} // namespace

void WorldBindings::Register(Binder& binder) { bindRenderer(binder); }

} // namespace world
