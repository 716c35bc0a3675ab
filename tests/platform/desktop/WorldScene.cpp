/*
 * Builds one fixed world of cameras, sprites, a UI image and two textures, and lists the pixel
 * colours a rendering of it must show. The constructor sets the resolution, then adds the cameras,
 * then the things they see. Sprites are placed by picture pixel and turned into world points, so a
 * probe's coordinates can be read directly against the constructor line that covers that pixel.
 * The target texture links two steps: the third camera draws into it and the UI image shows it.
 */
#include "WorldScene.h"

#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/world/WorldSprite.h"
#include "support/ServiceSetUp.h"

namespace desktoptest {

namespace {

// The world point at the picture's pixel (x, y) for a camera at `centre` of 100 pixels a unit
// whose viewport's centre is the pixel (cx, cy).
engine::Vector3 worldAt(int x, int y, engine::Vector3 centre, int cx, int cy) {
    // Pixel rows count downwards and world y counts upwards, hence cy - y but x - cx. With the
    // centre (0, 0) at pixel (160, 120), pixel (40, 60) becomes (-1.2, 0.6).
    return {centre.x + static_cast<float>(x - cx) / 100, centre.y + static_cast<float>(cy - y) / 100, 0};
}

render::Camera* camera(engine::Engine& e, const char* name, engine::Vector3 at, float viewHeight,
                       engine::Color background) {
    engine::GameObject* o = e.createObject(name);
    o->transform()->setPosition({at.x, at.y, -10});
    auto* c = o->addComponent<render::Camera>();
    c->setViewHeight(viewHeight);
    c->setBackgroundColor(background);
    return c;
}

} // namespace

// The wanted values follow from the grey 0.4 × 255 = 102. Additive green would be 255 + 102 and is
// capped at 255; multiplied blue is 64 × 0.4, rounded to 26. With alpha 128 the premultiplied red
// is 128 + 102 × 0.498 = 179, and drawn as straight it is 128 × 0.502 + 51 = 115.
const std::vector<WorldScene::Probe> WorldScene::probes = {
    {"normal", 40, 60, {128, 255, 64}},
    {"additive: the grey 102 plus the colour", 100, 60, {230, 255, 166}},
    {"multiply: the grey times the colour", 160, 60, {51, 102, 26}},
    {"premultiplied: colour + grey × (1 - alpha)", 220, 60, {179, 115, 51}},
    {"premultiplied pixels drawn as straight ones", 280, 110, {115, 83, 51}},
    {"tinted red", 40, 160, {255, 0, 0}},
    {"the higher order in the layer on top", 100, 160, {255, 0, 0}},
    {"the lower order beside it", 100 - 15, 160, {0, 255, 0}},
    {"the main camera's background", 10, 230, {102, 102, 102}},
    {"the side camera's background", 315, 55, {0, 0, 255}},
    {"the side camera sees layer 0", 260, 30, {255, 255, 0}},
    {"the side camera leaves layer 3 out", 300, 30, {0, 0, 255}},
    {"the render target's red dot, in its top-left quarter, on a UI image", 150, 150, {255, 0, 0}},
    {"the render target's green background to the right", 170, 150, {0, 255, 0}},
    {"and below", 150, 170, {0, 255, 0}},
    {"a texture set by pixels", 280, 200, {0, 255, 255}},
};

WorldScene::WorldScene() : fx(testsupport::installPlatformServices) {
    engine().screen().setResolution(width, height);
    const engine::Color grey{0.4f, 0.4f, 0.4f, 1};
    main = camera(engine(), "Main", {0, 0, 0}, 2.4f, grey);
    // The main camera shows only x from -1.6 to 1.6 and y from -1.2 to 1.2, so worlds around (5,
    // 5) and (-5, -5) stay out of its picture.
    side = camera(engine(), "Side", {5, 5, 0}, 0.6f, {0, 0, 1, 1});
    // The viewport is in fractions of the screen with y counted from the bottom: pixels 240 to 320
    // across and the top 60 rows.
    side->setViewport({0.75f, 0.75f, 0.25f, 0.25f});
    side->setDepth(1);
    // Clears bit 3 and leaves the other bits set, so the sprite on layer 3 must not show here.
    side->setLayerMask(~(1u << 3));
    mini = camera(engine(), "Mini", {-5, -5, 0}, 0.4f, {0, 1, 0, 1});
    target = std::make_shared<render::Texture>("minimap", 40, 40, true);
    mini->setTargetTexture(target);

    sprite("Normal", 40, 60, 40, {128, 255, 64, 255});
    sprite("Additive", 100, 60, 40, {128, 255, 64, 255}, render::BlendMode::Additive);
    sprite("Multiply", 160, 60, 40, {128, 255, 64, 255}, render::BlendMode::Multiply);
    sprite("Premultiplied", 220, 60, 40, {128, 64, 0, 128}, render::BlendMode::Premultiplied);
    sprite("Straight", 280, 110, 20, {128, 64, 0, 128});
    sprite("Tinted", 40, 160, 40, {255, 255, 255, 255})->setColor({1, 0, 0, 1});
    // Over covers x from 90 to 110 and Under from 80 to 120, so pixel 85 shows Under alone. Over
    // is created first, so its place on top rests on its order and not on being added last.
    sprite("Over", 100, 160, 20, {255, 0, 0, 255})->setOrderInLayer(1);
    sprite("Under", 100, 160, 40, {0, 255, 0, 255});

    // The side camera's world: its viewport's centre (280, 30) shows (5, 5).
    for (const auto& [name, x, rgba, layer] :
         {std::tuple{"Seen", 260, std::array<std::uint8_t, 4>{255, 255, 0, 255}, 0},
          std::tuple{"Masked", 300, std::array<std::uint8_t, 4>{255, 0, 255, 255}, 3}}) {
        // The pixel (0, 0) is only a placeholder; the next line moves the sprite into the side
        // camera's world.
        auto* r = sprite(name, 0, 0, 20, rgba);
        r->transform()->setPosition(worldAt(x, 30, {5, 5, 0}, 280, 30));
        r->gameObject()->setLayer(layer);
    }
    // The render target's world: a red dot in the top-left quarter of green, shown on a 40 × 40
    // image at (160, 160) (upside down or mirrored it would show elsewhere).
    sprite("Dot", 0, 0, 20, {255, 0, 0, 255})->transform()->setPosition({-5.1f, -4.9f, 0});
    engine::GameObject* canvas = engine().createObject("Canvas", std::make_unique<ui::UiTransform>());
    canvas->addComponent<ui::Canvas>();
    engine::GameObject* minimap = engine().createObject("Minimap", std::make_unique<ui::UiTransform>());
    minimap->transform()->setParent(canvas->transform(), false);
    // The position counts from the canvas's bottom-left corner, so pixel row 160 becomes 240 - 160
    // = 80. The image covers pixels 140 to 180 both ways, which puts the probe (150, 150) in its
    // top-left quarter.
    static_cast<ui::UiTransform*>(minimap->transform())
        ->setPlacement({0, 0}, {0, 0}, {0.5f, 0.5f}, {160, height - 160}, {40, 40});
    minimap->addComponent<ui::Image>()->setTexture(target);

    drawn = std::make_shared<render::Texture>("drawn", 20, 20);
    drawn->fill({0, 1, 1, 1});
    // The sprite's own pixels are black, so cyan at the probe can only come from the texture set
    // on it.
    auto* painted = sprite("Painted", 280, 200, 20, {0, 0, 0, 255});
    painted->setTexture(drawn);
}

WorldScene::~WorldScene() = default;

// The side lengths used are even, so a sprite centred on a pixel coordinate has its edges on whole
// pixels: 40 wide at x 40 covers 20 to 60. The returned component belongs to its object and is for
// further setting up only.
world::WorldSprite* WorldScene::sprite(const std::string& name, int x, int y, int sideLength,
                                          std::array<std::uint8_t, 4> rgba, render::BlendMode blend) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < sideLength * sideLength; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    engine::GameObject* o = engine().createObject(name);
    o->transform()->setPosition(worldAt(x, y, {0, 0, 0}, width / 2, height / 2));
    auto* r = o->addComponent<world::WorldSprite>();
    r->setSprite(std::make_shared<bundle::Sprite>(name, "scene", sideLength, sideLength, std::move(pixels)));
    r->setBlendMode(blend);
    return r;
}

} // namespace desktoptest
