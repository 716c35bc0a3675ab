/*
 * Registers the properties of world sprites, cameras and sound sources that clips can write, tying
 * each name to the component's own accessors. The two functions are independent and only add to
 * the catalog they are given, so a catalog holds the sound properties only if addAudioProperties
 * is called as well.
 */
#include "platform/animation/PropertyCatalog.h"
#include "platform/animation/StandardProperties.h"
#include "platform/audio/SoundSource.h"
#include "platform/bundle/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/world/WorldSprite.h"

namespace animation {

void addWorldProperties(PropertyCatalog& c) {
    using engine::Color;
    using render::Camera;
    using world::WorldSprite;
    c.addColor<WorldSprite>(
        "WorldSprite", "color", [](const WorldSprite& r) { return r.color(); },
        [](WorldSprite& r, Color v) { r.setColor(v); });
    c.addNumber<WorldSprite>(
        "WorldSprite", "alpha", [](const WorldSprite& r) { return r.color().a; },
        [](WorldSprite& r, float a) {
            // The current colour is read at the moment of writing, so a red, green or blue set
            // earlier survives: only the alpha changes, say from 1 to 0.5.
            Color v = r.color();
            v.a = a;
            r.setColor(v);
        });
    c.addSprite<WorldSprite>("WorldSprite", "sprite", [](WorldSprite& r, std::shared_ptr<bundle::Sprite> s) {
        r.setSprite(std::move(s));
    });
    // Each axis is a flag of its own, so flipping one leaves the other as it is.
    c.addFlag<WorldSprite>("WorldSprite", "flipX", [](WorldSprite& r, bool on) { r.setFlipX(on); });
    c.addFlag<WorldSprite>("WorldSprite", "flipY", [](WorldSprite& r, bool on) { r.setFlipY(on); });
    c.addVector2<WorldSprite>(
        "WorldSprite", "size", [](const WorldSprite& r) { return r.size(); },
        [](WorldSprite& r, engine::Vector2 v) { r.setSize(v); });
    c.addInteger<WorldSprite>(
        "WorldSprite", "orderInLayer", [](const WorldSprite& r) { return r.orderInLayer(); },
        [](WorldSprite& r, int order) { r.setOrderInLayer(order); });
    c.addNumber<Camera>(
        "Camera", "viewHeight", [](const Camera& cam) { return cam.viewHeight(); },
        [](Camera& cam, float h) { cam.setViewHeight(h); });
    c.addColor<Camera>(
        "Camera", "backgroundColor", [](const Camera& cam) { return cam.backgroundColor(); },
        [](Camera& cam, Color v) { cam.setBackgroundColor(v); });
}

void addAudioProperties(PropertyCatalog& c) {
    using audio::SoundSource;
    // Volume and pitch go to the source just as they arrive; no range is applied here.
    c.addNumber<SoundSource>(
        "SoundSource", "volume", [](const SoundSource& s) { return s.volume(); },
        [](SoundSource& s, float v) { s.setVolume(v); });
    c.addNumber<SoundSource>(
        "SoundSource", "pitch", [](const SoundSource& s) { return s.pitch(); },
        [](SoundSource& s, float v) { s.setPitch(v); });
}

} // namespace animation
