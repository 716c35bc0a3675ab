/*
 * Checks how sprites placed in the world are drawn, ordered, culled and hit by the pointer, and
 * how templates fill in their fields. Tests create renderers on named objects, change them, and
 * then read the result from a freshly built frame, so each change shows in the next call of
 * quads() or names() without stepping the engine. The expected pixels all follow from the
 * fixture's camera, at 100 pixels a unit with y growing upwards. Raycasts go through the same
 * Graphics object but work straight from pixel positions.
 */
#include "platform/world/WorldSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestMedia.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/HitShape.h"
#include "platform/render/Texture.h"
#include "platform/world/SpriteWorld.h"
#include "support/EngineFixture.h"
#include "support/ServiceSetUp.h"

namespace {

using engine::Vector2;
using render::QuadItem;
using world::WorldSprite;

// Every sprite gets the same name "s" and opaque white pixels, four bytes each, so a 50 × 100 one
// holds 20000 bytes. Tests therefore tell renderers apart by their objects' names.
std::shared_ptr<bundle::Sprite> sprite(int w, int h, const std::string& atlas = "atlas") {
    return std::make_shared<bundle::Sprite>("s", atlas, w, h,
                                            std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
}

::testing::AssertionResult at(Vector2 got, Vector2 want) {
    // A hundredth of a pixel is allowed for float rounding in the camera's transform. A NaN
    // coordinate fails the comparison and is reported as a mismatch.
    if (std::fabs(got.x - want.x) < 1e-2f && std::fabs(got.y - want.y) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", "
                                         << want.y << ")";
}

// A camera at the origin showing 7.2 units on the default 1280 × 720 screen: 100 pixels a unit,
// world (0, 0) at pixel (640, 360).
class WorldSpriteTest : public ::testing::Test {
protected:
    WorldSpriteTest() {
        engine::GameObject* o = fx.engine().createObject("Camera");
        o->transform()->setPosition({0, 0, -10});
        camera = o->addComponent<render::Camera>();
        camera->setViewHeight(7.2f);
    }
    // The sprite may be null, which gives a renderer with nothing to draw.
    WorldSprite* renderer(const std::string& name, std::shared_ptr<bundle::Sprite> s, engine::Vector3 at = {}) {
        engine::GameObject* o = fx.engine().createObject(name);
        o->transform()->setPosition(at);
        auto* r = o->addComponent<WorldSprite>();
        r->setSprite(std::move(s));
        return r;
    }
    std::vector<QuadItem> quads() {
        // Builds a new frame on every call and reads the half-open range of its first pass, in
        // drawing order. Items that are not quads are skipped, since get_if gives null for them.
        const render::Frame& frame = render::Graphics::of(fx.engine()).buildFrame();
        std::vector<QuadItem> out;
        for (std::size_t i = frame.passes[0].begin; i < frame.passes[0].end; ++i) {
            if (const auto* q = std::get_if<QuadItem>(&frame.list.items[i])) out.push_back(*q);
        }
        return out;
    }
    std::string names() {
        std::string out;
        // The source is the object that drew the quad, so the result is a list such as
        // "Grass,Far,Shadow" from back to front.
        for (const auto& q : quads()) out += (out.empty() ? "" : ",") + q.source->name();
        return out;
    }

    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    render::Camera* camera = nullptr;
};

TEST_F(WorldSpriteTest, ASpriteIsDrawnAtItsPixelSizeAroundItsPivot) {
    auto* r = renderer("Hero", sprite(50, 100), {1, 0, 0});
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    // 50 × 100 pixels are 0.5 × 1 units; the centre pivot sits at (1, 0): pixel (740, 360).
    EXPECT_TRUE(at(q[0].corners[0], {715, 310}));
    EXPECT_TRUE(at(q[0].corners[2], {765, 410}));
    EXPECT_EQ(q[0].uv[1], (Vector2{0, 0})) << "the sprite's top-left at the upper-left corner";
    EXPECT_EQ(q[0].sprite, r->sprite());

    // The object's scale and turn carry the picture; flips mirror it about the pivot.
    r->transform()->setLocalScale({2, 1, 1});
    r->transform()->setLocalEulerAngles({0, 0, 90});
    q = quads();
    // Scale comes before the turn: the corner at (-0.25, -0.5) units becomes (-0.5, -0.5), and a
    // quarter turn to the left takes it to (0.5, -0.5). That is 50 pixels right of and 50 below
    // (740, 360).
    EXPECT_TRUE(at(q[0].corners[0], {790, 310})) << "lower-left goes to the lower right when turned left";
    r->transform()->setLocalEulerAngles({0, 0, 0});
    r->transform()->setLocalScale({1, 1, 1});
    r->setFlipX(true);
    q = quads();
    EXPECT_TRUE(at(q[0].corners[0], {765, 310})) << "the left edge drawn at the right";
    // A flip moves the corners and leaves the texture coordinates as they were; changing both
    // would cancel the mirroring out.
    EXPECT_EQ(q[0].uv[0], (Vector2{0, 1})) << "with the picture's left";
}

TEST_F(WorldSpriteTest, ThePivotComesFromTheBundleAndATextureIsCentred) {
    // A 40 × 20 sprite standing on its feet: the pivot at its bottom middle.
    auto feet = bundle::Sprite::decodePng("feet", "atlas", testmedia::png(40, 20), R"({"pivot": [0.5, 0]})");
    auto* r = renderer("Standing", feet, {0, -1, 0});
    // The object at (0, -1) puts the pivot at pixel (640, 260). The picture reaches 20 pixels to
    // each side of it and 20 up.
    EXPECT_TRUE(at(quads()[0].corners[0], {620, 260}));
    EXPECT_TRUE(at(quads()[0].corners[2], {660, 280}));
    r->setFlipY(true);
    EXPECT_TRUE(at(quads()[0].corners[0], {620, 260})) << "flipped about the pivot: hanging from it";
    // The bottom edge lies on the pivot and stays put, while the top edge goes from 280 to 240.
    EXPECT_TRUE(at(quads()[0].corners[1], {620, 240}));

    auto texture = std::make_shared<render::Texture>("avatar", 20, 20);
    r->setTexture(texture);
    EXPECT_EQ(r->sprite(), nullptr) << "a texture takes the sprite's place";
    // Undone before the corner is checked: a texture is centred on the object, and with the flip
    // corner 0 would be at y 270 instead of 250.
    r->setFlipY(false);
    const auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texture, texture);
    EXPECT_EQ(q[0].sprite, nullptr);
    EXPECT_TRUE(at(q[0].corners[0], {630, 250}));
    // It works both ways: setting a sprite lets go of the texture, so a renderer shows one or the
    // other.
    r->setSprite(feet);
    EXPECT_EQ(r->texture(), nullptr);
}

TEST_F(WorldSpriteTest, SlicedAndTiledFillTheirSizeInWorldUnits) {
    auto frame = sprite(40, 40);
    auto* r = renderer("Panel", frame);
    r->setDrawKind(WorldSprite::DrawKind::Tiled);
    r->setSize({1, 0.6f}); // 2.5 × 1.5 tiles of 0.4 units
    // Partial tiles count as quads of their own: 2.5 across needs 3 columns and 1.5 up needs 2
    // rows, which makes 6.
    EXPECT_EQ(quads().size(), 6u);
    r->setDrawKind(WorldSprite::DrawKind::Sliced);
    EXPECT_EQ(quads().size(), 1u) << "a sprite without borders draws whole";
    // The size of 1 × 0.6 units is 100 × 60 pixels, so the upper right lies 50 and 30 from the
    // centre.
    EXPECT_TRUE(at(quads()[0].corners[2], {690, 390})) << "over its size";
    r->setDrawKind(WorldSprite::DrawKind::Simple);
    EXPECT_TRUE(at(quads()[0].corners[2], {660, 380})) << "simple keeps the picture's own size";
    EXPECT_THROW(r->setSize({-1, 1}), std::invalid_argument);
}

TEST_F(WorldSpriteTest, NamedLayersComeBeforeTheOrderInALayer) {
    render::Graphics::of(fx.engine()).sortingLayers().set({"Ground", "Default", "Sky"});
    auto* cloud = renderer("Cloud", sprite(10, 10));
    cloud->setSortingLayer("Sky");
    cloud->setOrderInLayer(-100);
    auto* grass = renderer("Grass", sprite(10, 10));
    grass->setSortingLayer("Ground");
    grass->setOrderInLayer(100);
    auto* hero = renderer("Hero", sprite(10, 10));
    auto* shadow = renderer("Shadow", sprite(10, 10));
    shadow->setOrderInLayer(-1);
    auto* far = renderer("Far", sprite(10, 10), {0, 0, 5});
    far->setOrderInLayer(-1);
    // Layers are compared first, so Grass with order 100 still comes before Cloud with order -100.
    // Far and Shadow share layer and order; Far is drawn first because it is farther from the
    // camera, although it was created later.
    EXPECT_EQ(names(), "Grass,Far,Shadow,Hero,Cloud");
    EXPECT_THROW(hero->setSortingLayer("Water"), std::invalid_argument);
    // The refused name leaves the renderer on the layer it had.
    EXPECT_EQ(hero->sortingLayer(), "Default");
    // A layer dropped from the list sorts as Default.
    render::Graphics::of(fx.engine()).sortingLayers().set({"Default", "Ground"});
    // Cloud's layer is gone, so its order of -100 now puts it first within Default, and Grass
    // moves to the end with Ground listed last.
    EXPECT_EQ(names(), "Cloud,Far,Shadow,Hero,Grass");
}

TEST_F(WorldSpriteTest, OnlyWhatTheCameraSeesAndItsMaskHoldsIsDrawn) {
    renderer("Near", sprite(10, 10), {6.3f, 0, 0}); // its left edge just inside the view's right edge
    // The view is 12.8 units wide and so ends at x 6.4. A 10-pixel sprite is 0.1 units wide: here
    // its left edge is at 6.45, while that of the one before is at 6.25.
    renderer("Beyond", sprite(10, 10), {6.5f, 0, 0});
    auto* masked = renderer("Masked", sprite(10, 10));
    masked->gameObject()->setLayer(4);
    auto* off = renderer("Off", sprite(10, 10));
    off->setEnabled(false);
    auto* hidden = renderer("Hidden", sprite(10, 10));
    hidden->gameObject()->setActive(false);
    renderer("None", nullptr);
    // Clears bit 4 alone, the bit of the layer given to Masked.
    camera->setLayerMask(~(1u << 4));
    EXPECT_EQ(names(), "Near");
    camera->setLayerMask(0xFFFFFFFFu);
    // Full layer mask or not, a disabled renderer, an inactive object and a renderer without a
    // sprite stay undrawn.
    EXPECT_EQ(names(), "Near,Masked");
    // Drawn inside the camera's viewport only.
    camera->setViewport({0.5f, 0, 0.5f, 1});
    // The right half of a 1280 × 720 screen starts at x 640 and is 640 wide.
    for (const auto& q : quads()) EXPECT_EQ(q.clip, (engine::Rect{640, 0, 640, 720})) << q.source->name();
}

TEST_F(WorldSpriteTest, RenderersOfEqualPlaceKeepTheirOrderWhenOneGoes) {
    std::vector<WorldSprite*> all;
    for (const char* name : {"A", "B", "C", "D"}) all.push_back(renderer(name, sprite(10, 10)));
    EXPECT_EQ(names(), "A,B,C,D");
    fx.engine().destroyImmediate(all[1]->gameObject());
    // Creation order decides between equals and has to survive a removal. Filling the gap with the
    // last renderer would give "A,D,C".
    EXPECT_EQ(names(), "A,C,D");
    EXPECT_EQ(world::SpriteWorld::of(fx.engine()).count(), 3u);
    renderer("E", sprite(10, 10));
    EXPECT_EQ(names(), "A,C,D,E");
}

// A round outline of radius 0.2 around its object's position.
class Round : public engine::ScriptComponent, public render::HitShape {
public:
    bool containsWorldPoint(Vector2 w) const override {
        // Only x and y count, and a point exactly on the outline is a hit.
        const auto p = transform()->position();
        return std::hypot(w.x - p.x, w.y - p.y) <= 0.2f;
    }
};

TEST_F(WorldSpriteTest, ThePointerHitsTheTopmostRectangleOrTheObjectsOwnShape) {
    auto* back = renderer("Back", sprite(100, 100));
    auto* front = renderer("Front", sprite(40, 40), {0.3f, 0, 0});
    front->setOrderInLayer(1);
    render::Graphics& g = render::Graphics::of(fx.engine());
    // Pixel (680, 360) is world (0.4, 0): inside both.
    ASSERT_TRUE(g.raycast({680, 360}));
    EXPECT_EQ(g.raycast({680, 360})->object, front->gameObject());
    // Pixel 600 is world x -0.4: within Back, which spans -0.5 to 0.5, but left of Front, which
    // begins at 0.1.
    EXPECT_EQ(g.raycast({600, 360})->object, back->gameObject());
    front->setPointerTarget(false);
    EXPECT_EQ(g.raycast({680, 360})->object, back->gameObject())
        << "a renderer that is no pointer target lets it through";
    front->setPointerTarget(true);
    // A shape of its own replaces the rectangle: its corner (0.48, 0.18) lies outside the circle.
    front->gameObject()->addComponent<Round>();
    // The point is 0.18 off Front's centre in both directions, about 0.25 away. That is inside its
    // rectangle of 0.2 to each side but outside the circle of radius 0.2, so the ray goes on to
    // Back.
    EXPECT_EQ(g.raycast({688, 378})->object, back->gameObject());
    EXPECT_EQ(g.raycast({675, 365})->object, front->gameObject()) << "(0.35, 0.05) is inside it";
}

TEST_F(WorldSpriteTest, TemplatesGiveCamerasAndWorldSpritesTheirFields) {
    const auto& registry = bundle::ComponentFactoryRegistry::of(fx.engine());
    const bundle::AssetResolver resolver("art", bundle::BundleRegistry::of(fx.engine()));
    // Looks up the factory registered for the type and lets it fill a new object from the JSON. A
    // factory that refuses its template throws out of this call, which the last part of the test
    // relies on.
    const auto make = [&](const char* type, const char* json) {
        engine::GameObject* o = fx.engine().createObject(type);
        (*registry.component(type))(*o, nlohmann::json::parse(json), resolver);
        return o;
    };
    auto* cam = make("Camera", R"({"type": "Camera", "viewHeight": 3, "viewport": [0, 0.5, 1, 0.5], "depth": 2,
                                   "clearMode": "nothing", "backgroundColor": [1, 0, 0], "layerMask": 8})")
                    ->getComponent<render::Camera>();
    EXPECT_EQ(cam->viewHeight(), 3);
    EXPECT_EQ(cam->viewport(), (engine::Rect{0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(cam->depth(), 2);
    EXPECT_EQ(cam->clearMode(), render::Camera::ClearMode::Nothing);
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(cam->backgroundColor(), (engine::Color{1, 0, 0, 1}));
    // A mask of 8 is bit 3 alone, so this camera draws just the objects on layer 3.
    EXPECT_EQ(cam->layerMask(), 8u);
    EXPECT_EQ(make("Camera", R"({"type": "Camera"})")->getComponent<render::Camera>()->layerMask(), 0xFFFFFFFFu)
        << "every layer";

    // "Front" has to be on the list before the template is read, as a layer name that is not
    // listed is refused.
    render::Graphics::of(fx.engine()).sortingLayers().set({"Default", "Front"});
    auto* r = make("WorldSprite",
                   R"({"type": "WorldSprite", "color": [0, 1, 0, 0.5], "flipX": true, "drawKind": "tiled",
                       "size": [2, 1], "blendMode": "multiply", "sortingLayer": "Front", "orderInLayer": -3,
                       "pointerTarget": false})")
                  ->getComponent<WorldSprite>();
    EXPECT_EQ(r->color(), (engine::Color{0, 1, 0, 0.5f}));
    EXPECT_TRUE(r->flipX());
    EXPECT_EQ(r->drawKind(), WorldSprite::DrawKind::Tiled);
    EXPECT_EQ(r->size(), (Vector2{2, 1}));
    EXPECT_EQ(r->blendMode(), render::BlendMode::Multiply);
    EXPECT_EQ(r->sortingLayer(), "Front");
    EXPECT_EQ(r->orderInLayer(), -3);
    EXPECT_FALSE(r->pointerTarget());
    // A bad template must fail with a message that helps its writer: it names the field or the
    // value at fault, or lists the choices. A key that is not known, such as "flip", is refused
    // too instead of being skipped.
    const struct {
        const char* type;
        const char* json;
        const char* error;
    } refused[] = {
        {"WorldSprite", R"({"type": "WorldSprite", "sortingLayer": "Sky"})", "no sorting layer is named \"Sky\""},
        {"WorldSprite", R"({"type": "WorldSprite", "shader": "Glow"})", "custom shaders are not offered"},
        {"WorldSprite", R"({"type": "WorldSprite", "drawKind": "mosaic"})", "\"simple\", \"sliced\", \"tiled\""},
        {"WorldSprite", R"({"type": "WorldSprite", "flip": true})", "\"flip\""},
        {"Camera", R"({"type": "Camera", "viewHeight": 0})", "viewHeight must be a number above 0"},
        {"Camera", R"({"type": "Camera", "viewport": [0, 0, 1]})", "\"viewport\""},
    };
    for (const auto& c : refused) {
        try {
            make(c.type, c.json);
            ADD_FAILURE() << c.json << " was taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

} // namespace
