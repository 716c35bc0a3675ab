#include "platform/animation/PropertyCatalog.h"
#include "platform/animation/StandardProperties.h"
#include "platform/audio/SoundSource.h"
#include "platform/bundle/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/world/SpriteRenderer.h"

namespace animation {

void addWorldProperties(PropertyCatalog& c) {
    using engine::Color;
    using render::Camera;
    using world::SpriteRenderer;
    c.addColor<SpriteRenderer>(
        "SpriteRenderer", "color", [](const SpriteRenderer& r) { return r.color(); },
        [](SpriteRenderer& r, Color v) { r.setColor(v); });
    c.addNumber<SpriteRenderer>(
        "SpriteRenderer", "alpha", [](const SpriteRenderer& r) { return r.color().a; },
        [](SpriteRenderer& r, float a) {
            Color v = r.color();
            v.a = a;
            r.setColor(v);
        });
    c.addSprite<SpriteRenderer>("SpriteRenderer", "sprite", [](SpriteRenderer& r, std::shared_ptr<bundle::Sprite> s) {
        r.setSprite(std::move(s));
    });
    c.addFlag<SpriteRenderer>("SpriteRenderer", "flipX", [](SpriteRenderer& r, bool on) { r.setFlipX(on); });
    c.addFlag<SpriteRenderer>("SpriteRenderer", "flipY", [](SpriteRenderer& r, bool on) { r.setFlipY(on); });
    c.addVector2<SpriteRenderer>(
        "SpriteRenderer", "size", [](const SpriteRenderer& r) { return r.size(); },
        [](SpriteRenderer& r, engine::Vector2 v) { r.setSize(v); });
    c.addInteger<SpriteRenderer>(
        "SpriteRenderer", "orderInLayer", [](const SpriteRenderer& r) { return r.orderInLayer(); },
        [](SpriteRenderer& r, int order) { r.setOrderInLayer(order); });
    c.addNumber<Camera>(
        "Camera", "viewHeight", [](const Camera& cam) { return cam.viewHeight(); },
        [](Camera& cam, float h) { cam.setViewHeight(h); });
    c.addColor<Camera>(
        "Camera", "backgroundColor", [](const Camera& cam) { return cam.backgroundColor(); },
        [](Camera& cam, Color v) { cam.setBackgroundColor(v); });
}

void addAudioProperties(PropertyCatalog& c) {
    using audio::SoundSource;
    c.addNumber<SoundSource>(
        "SoundSource", "volume", [](const SoundSource& s) { return s.volume(); },
        [](SoundSource& s, float v) { s.setVolume(v); });
    c.addNumber<SoundSource>(
        "SoundSource", "pitch", [](const SoundSource& s) { return s.pitch(); },
        [](SoundSource& s, float v) { s.setPitch(v); });
}

} // namespace animation
