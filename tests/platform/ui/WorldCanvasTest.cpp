// Canvases placed in a camera's space or in the world: where they are drawn, how they sort among
// the world's sprites, and the pointer reaching their controls and the sprites through the
// event system, nearest first.
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/events/PointerListener.h"
#include "platform/world/WorldSprite.h"

namespace {

using engine::Vector2;
using render::QuadItem;
using ui::Canvas;
using ui::UiTransform;

::testing::AssertionResult at(Vector2 got, Vector2 want) {
    if (std::fabs(got.x - want.x) < 1e-2f && std::fabs(got.y - want.y) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", "
                                         << want.y << ")";
}

// The UI test bed's screen canvas (empty) and a camera at the origin showing 7.2 units on the
// 1280 × 720 screen: 100 pixels a unit, world (0, 0) at pixel (640, 360).
class WorldCanvasTest : public ::testing::Test {
protected:
    WorldCanvasTest() {
        engine::GameObject* o = bed.engine().createObject("Camera");
        o->transform()->setPosition({0, 0, -10});
        camera = o->addComponent<render::Camera>();
        camera->setViewHeight(7.2f);
    }
    engine::GameObject* uiObject(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = bed.engine().createObject(name, std::make_unique<UiTransform>());
        if (parent) o->transform()->setParent(parent->transform(), false);
        return o;
    }
    static UiTransform* rect(engine::GameObject* o) { return static_cast<UiTransform*>(o->transform()); }
    // A canvas of 200 × 100 units in the world at one hundredth of a unit each: 2 × 1 units
    // centred at `at`, and a probed image "Play" that fills it.
    Canvas* worldCanvas(const std::string& name, engine::Vector3 at) {
        engine::GameObject* root = uiObject(name);
        Canvas* canvas = root->addComponent<Canvas>();
        // A world canvas is placed by whoever made it (until then it filled the screen).
        canvas->setRenderMode(Canvas::RenderMode::World);
        rect(root)->setPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {at.x, at.y}, {200, 100});
        root->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
        engine::GameObject* play = uiObject(name + "Play", root);
        rect(play)->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        play->addComponent<ui::Image>()->setColor({1, 0, 0, 1});
        play->addComponent<uitest::Probe>(bed.events);
        return canvas;
    }
    world::WorldSprite* sprite(const std::string& name, engine::Vector3 at, int order) {
        engine::GameObject* o = bed.engine().createObject(name);
        o->transform()->setPosition(at);
        auto* r = o->addComponent<world::WorldSprite>();
        r->setSprite(
            std::make_shared<bundle::Sprite>(name, "atlas", 100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255)));
        r->setOrderInLayer(order);
        o->addComponent<uitest::Probe>(bed.events);
        return r;
    }
    const render::Frame& frame() { return render::Graphics::of(bed.engine()).buildFrame(); }
    void click(Vector2 at) {
        bed.router().press(at);
        bed.router().release(at);
    }

    uitest::UiTestBed bed;
    render::Camera* camera = nullptr;
};

TEST_F(WorldCanvasTest, AWorldCanvasIsDrawnThroughTheCameraAndTakesClicks) {
    worldCanvas("Board", {1, 0, 0});
    const render::Frame& f = frame();
    ASSERT_EQ(f.passes.size(), 2u);
    ASSERT_EQ(f.passes[0].end - f.passes[0].begin, 1u) << "drawn by the camera, not on the screen";
    const auto& q = std::get<QuadItem>(f.list.items[f.passes[0].begin]);
    EXPECT_TRUE(at(q.corners[0], {640, 310}));
    EXPECT_TRUE(at(q.corners[2], {840, 410}));
    EXPECT_EQ(f.passes[1].end, f.passes[1].begin) << "the screen canvas is empty";

    click({700, 350});
    EXPECT_EQ(bed.events, (std::vector<std::string>{"BoardPlay:press", "BoardPlay:release", "BoardPlay:click"}));
    bed.events.clear();
    click({600, 350});
    EXPECT_TRUE(bed.events.empty()) << "beside it";
    // Moving the camera moves what the pointer meets.
    camera->transform()->setPosition({1, 0, -10});
    click({600, 350});
    EXPECT_EQ(bed.events.size(), 3u);
    camera->setLayerMask(0);
    bed.events.clear();
    click({600, 350});
    EXPECT_TRUE(bed.events.empty()) << "a camera that does not draw it does not hit it";
}

TEST_F(WorldCanvasTest, CanvasesSortAmongSpritesAndTheNearestTakesThePointer) {
    render::Graphics::of(bed.engine()).sortingLayers().set({"Default", "Top"});
    Canvas* board = worldCanvas("Board", {0, 0, 0});
    sprite("Behind", {0, 0, 0}, -1);
    sprite("Before", {0.9f, 0, 0}, 1);
    // World (0.3, 0) lies on Behind and the board, (0.6, 0) on Before and the board.
    click({670, 360});
    EXPECT_EQ(bed.events.front(), "BoardPlay:press") << "over the sprite of a lower order";
    bed.events.clear();
    click({700, 360});
    EXPECT_EQ(bed.events.front(), "Before:press") << "under the sprite of a higher order";
    board->setSortingLayer("Top");
    bed.events.clear();
    click({700, 360});
    EXPECT_EQ(bed.events.front(), "BoardPlay:press") << "a higher layer beats any order";
    // In drawing order: the board on top.
    std::string order;
    const render::Frame& f = frame();
    for (std::size_t i = f.passes[0].begin; i < f.passes[0].end; ++i) {
        order += std::get<QuadItem>(f.list.items[i]).source->name() + " ";
    }
    EXPECT_EQ(order, "Behind Before BoardPlay ");
    // A screen canvas lies over every camera.
    engine::GameObject* cover = uiObject("Cover", bed.canvas());
    rect(cover)->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover->addComponent<ui::Image>();
    cover->addComponent<uitest::Probe>(bed.events);
    bed.events.clear();
    click({700, 360});
    EXPECT_EQ(bed.events.front(), "Cover:press");
}

TEST_F(WorldCanvasTest, ACameraCanvasFillsItsCamerasViewportAndFollowsIt) {
    camera->setViewport({0.5f, 0, 0.5f, 0.5f}); // 640 × 360 pixels from (640, 0)
    engine::GameObject* root = uiObject("Hud");
    Canvas* hud = root->addComponent<Canvas>();
    hud->setRenderMode(Canvas::RenderMode::Camera);
    hud->setCamera(camera);
    engine::GameObject* corner = uiObject("Corner", root);
    rect(corner)->setPlacement({0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 20});
    corner->addComponent<ui::Image>();
    corner->addComponent<uitest::Probe>(bed.events);
    const render::Frame& f = frame();
    ASSERT_EQ(f.passes[0].end - f.passes[0].begin, 1u);
    const auto& q = std::get<QuadItem>(f.list.items[f.passes[0].begin]);
    EXPECT_TRUE(at(q.corners[0], {650, 10})) << "10 pixels in from the viewport's lower-left corner";
    EXPECT_EQ(q.clip, (engine::Rect{640, 0, 640, 360})) << "kept inside the viewport";
    EXPECT_EQ(rect(root)->size(), (Vector2{640, 360}));
    click({660, 20});
    EXPECT_EQ(bed.events.size(), 3u);
    // The drag copy's road: the screen point in the canvas's own units.
    engine::Vector3 world;
    ASSERT_TRUE(ui::ScreenMapping::screenToWorldInRect(*rect(corner), {700, 50}, nullptr, world));
    EXPECT_TRUE(at({world.x, world.y}, {60, 50}));

    // Without its camera it is a screen canvas of the whole screen.
    bed.engine().destroyImmediate(camera->gameObject());
    EXPECT_EQ(hud->drawnMode(), Canvas::RenderMode::Screen);
    const render::Frame& alone = frame();
    ASSERT_EQ(alone.passes.size(), 1u);
    EXPECT_TRUE(at(std::get<QuadItem>(alone.list.items[0]).corners[0], {10, 10}));
    EXPECT_EQ(rect(root)->size(), (Vector2{1280, 720}));
}

TEST_F(WorldCanvasTest, SpritesPointerListenersHearClicksAndDrags) {
    auto* coin = sprite("Coin", {0, 0, 0}, 0);
    auto* listener = coin->gameObject()->addComponent<ui::PointerListener>();
    std::vector<std::string> heard;
    const auto note = [&](const char* what) {
        return ui::PointerListener::Listener([this, &heard, what](ui::PointerEvent e) {
            heard.push_back(std::string(what) + "@" +
                            std::to_string(static_cast<int>(std::lround(e.hit.worldPosition.x * 100))));
            EXPECT_EQ(e.pressCamera, camera);
        });
    };
    listener->clicked().add(note("click"));
    listener->dragStarted().add(note("start"));
    listener->dragged().add(note("drag"));
    listener->dragEnded().add(note("end"));
    click({660, 360});
    EXPECT_EQ(heard, (std::vector<std::string>{"click@20"})) << "the world point under the pointer, in hundredths";
    heard.clear();
    bed.router().press({640, 360});
    bed.router().move({680, 360});
    bed.router().release({680, 360});
    EXPECT_EQ(heard, (std::vector<std::string>{"start@40", "drag@40", "end@40"}));
}

TEST_F(WorldCanvasTest, AWorldCanvasTextScalesWithTheCamera) {
    Canvas* board = worldCanvas("Board", {0, 0, 0});
    engine::GameObject* label = uiObject("Label", board->gameObject());
    rect(label)->setPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label->addComponent<ui::Text>()->setFontSize(20);
    const auto text = [&] {
        const render::Frame& f = frame();
        for (std::size_t i = f.passes[0].begin; i < f.passes[0].end; ++i) {
            if (const auto* t = std::get_if<render::TextItem>(&f.list.items[i])) return *t;
        }
        return render::TextItem{};
    };
    // A hundredth of a unit per canvas unit, 100 pixels a unit: one pixel per canvas unit.
    EXPECT_NEAR(text().pixelScale, 1, 1e-4);
    EXPECT_TRUE(at(text().corners[1], {540, 410}));
    camera->setViewHeight(3.6f);
    EXPECT_NEAR(text().pixelScale, 2, 1e-4) << "zoomed in twice: drawn twice as large";
}

} // namespace
