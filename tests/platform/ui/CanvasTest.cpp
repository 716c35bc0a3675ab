/*
 * Checks how a canvas sizes itself to the screen, places the drawables of its tree and turns
 * screen points into hits and world positions. Each test builds a small tree of objects with
 * UiTransforms under a canvas root, changes the screen or the tree, and then reads back
 * rectangles, placed() or hitTest(). Some changes are followed by a frame, which runs the layout
 * pass, and others are read back at once, because the canvas must bring itself up to date when
 * asked. The canvases lie in screen pixels, with the lower-left corner of the screen at the
 * world's origin.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/UiTransform.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"

using engine::Vector2;
using engine::Vector3;
using ui::Canvas;
using ui::CanvasScaler;
using ui::UiTransform;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    // Objects get a UiTransform from the start instead of a plain transform, which is what makes
    // the unchecked cast in rectOf valid. Pass rectOf only objects made here.
    engine::GameObject* object(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = fx.engine().createObject(name, std::make_unique<UiTransform>());
        if (parent) o->transform()->setParent(parent->transform(), false);
        return o;
    }
    UiTransform* rectOf(engine::GameObject* o) { return static_cast<UiTransform*>(o->transform()); }
    // A child that fills its parent.
    engine::GameObject* filler(engine::GameObject* parent) {
        engine::GameObject* o = object("filler", parent);
        // Anchors at the parent's two opposite corners with no offset and no extra size make the
        // rectangle follow the parent exactly.
        rectOf(o)->setPlacement({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        return o;
    }

    testsupport::EngineFixture fx{testsupport::installPlatformServices};
};

TEST_F(CanvasTest, ScalerGivesPixelsPerUnitAndTheCanvasFillsTheScreen) {
    using Mode = CanvasScaler::Mode;
    // Between width and height the scaler blends the logarithms of the two ratios. Twice as wide
    // and half as high gives 2 and 0.5, which cancel to 1, where a plain average would give 1.25.
    // A quarter towards height with ratios 4 and 1 gives 2^(2 * 0.75) = 2^1.5, about 2.83.
    const struct {
        const char* name;
        Mode mode;
        float fixedScale;
        Vector2 reference;
        float heightWeight;
        Vector2 screen;
        float scale;
    } cases[] = {
        {"fixed 1", Mode::Fixed, 1, {}, 0, {1280, 720}, 1},
        {"fixed 2", Mode::Fixed, 2, {}, 0, {1280, 720}, 2},
        {"by width", Mode::FollowScreen, 1, {800, 600}, 0, {1600, 600}, 2},
        {"by height", Mode::FollowScreen, 1, {800, 600}, 1, {1600, 600}, 1},
        {"halfway: twice as wide, half as high", Mode::FollowScreen, 1, {800, 600}, .5f, {1600, 300}, 1},
        {"halfway: twice the design", Mode::FollowScreen, 1, {800, 600}, .5f, {1600, 1200}, 2},
        {"a quarter towards height", Mode::FollowScreen, 1, {800, 600}, .25f, {3200, 600}, std::exp2(1.5f)},
    };
    for (const auto& c : cases) {
        fx.engine().screen().setResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        engine::GameObject* root = object("Canvas");
        auto* scaler = root->addComponent<CanvasScaler>();
        scaler->setMode(c.mode);
        scaler->setFixedScale(c.fixedScale);
        scaler->setReferenceSize(c.reference);
        scaler->setHeightWeight(c.heightWeight);
        auto* canvas = root->addComponent<Canvas>();
        engine::GameObject* full = filler(root);
        // Applies the scaler's settings at once, so no frame is needed before the checks.
        canvas->refresh();
        EXPECT_NEAR(canvas->pixelScale(), c.scale, 1e-4) << c.name;
        // The root's size is in canvas units: 1280 pixels at scale 2 are 640 units. The child's
        // world corners below are in pixels, so they span the whole screen at any scale.
        EXPECT_NEAR(rectOf(root)->size().x, c.screen.x / c.scale, 1e-2) << c.name;
        EXPECT_NEAR(rectOf(root)->size().y, c.screen.y / c.scale, 1e-2) << c.name;
        const auto corners = rectOf(full)->worldCorners();
        EXPECT_NEAR(corners[0].x, 0, 1e-2) << c.name;
        EXPECT_NEAR(corners[0].y, 0, 1e-2) << c.name;
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2) << c.name;
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2) << c.name;
        // The engine is shared by the cases, so each canvas goes before the next one is set up.
        fx.engine().destroyImmediate(root);
    }
}

TEST_F(CanvasTest, AScreenResizeLaysTheTreeOutAgainByTheNextFrame) {
    engine::GameObject* root = object("Canvas");
    root->addComponent<Canvas>();
    engine::GameObject* panel = filler(root);
    engine::GameObject* corner = object("corner", panel);
    rectOf(corner)->setPlacement({1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});  // the upper-right corner
    fx.frame();
    EXPECT_EQ(rectOf(corner)->worldCorners()[2], (Vector3{1280, 720, 0}));
    // Only the resolution changes here; nothing touches the canvas, which has to notice by itself
    // during the next frame. The 50 by 50 corner piece then reaches from (750, 550) to (800, 600).
    fx.engine().screen().setResolution(800, 600);
    fx.frame();
    EXPECT_EQ(rectOf(panel)->size(), (Vector2{800, 600}));
    EXPECT_EQ(rectOf(corner)->worldCorners()[2], (Vector3{800, 600, 0}));
    EXPECT_EQ(rectOf(corner)->worldCorners()[0], (Vector3{750, 550, 0}));
}

TEST_F(CanvasTest, TheCanvasPutsBackAPlacementWrittenFromOutside) {
    engine::GameObject* root = object("Canvas");
    auto* scaler = root->addComponent<CanvasScaler>();
    scaler->setFixedScale(2);
    auto* canvas = root->addComponent<Canvas>();
    canvas->refresh();
    // Overwrites the scale of 2 that refresh() has just set.
    root->transform()->setLocalScale({1, 1, 1});  // as a window manager resets its canvas object
    fx.frame();
    EXPECT_EQ(root->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(CanvasTest, ACanvasInsideAnotherCanvasesTreeLeavesItsRectangleAlone) {
    engine::GameObject* root = object("Canvas");
    auto* outer = root->addComponent<Canvas>();
    engine::GameObject* window = object("Window", root);
    // A size unlike the screen's, so that a nested canvas that wrongly filled the screen would
    // show up.
    rectOf(window)->setSizeDelta({300, 200});
    window->addComponent<Canvas>();
    window->addComponent<ui::Image>();
    fx.frame();
    EXPECT_EQ(rectOf(window)->size(), (Vector2{300, 200}));
    EXPECT_EQ(Canvas::onScreen(fx.engine()), std::vector<Canvas*>{outer});
    EXPECT_EQ(outer->placed().size(), 1u) << "its drawables belong to the outer canvas";
}

TEST_F(CanvasTest, ThePlacementIsRebuiltOnlyAfterAChange) {
    engine::GameObject* root = object("Canvas");
    auto* canvas = root->addComponent<Canvas>();
    engine::GameObject* item = object("item", root);
    item->addComponent<ui::Image>();
    // This first read brings the placement up to date, so the count taken next is a settled
    // baseline.
    EXPECT_EQ(canvas->placed().size(), 1u);
    const auto rebuilds = canvas->rebuildCount();
    canvas->hitTest({640, 360});
    fx.frame();
    canvas->placed();
    EXPECT_EQ(canvas->rebuildCount(), rebuilds) << "nothing changed";

    // The rows build on each other: each starts from the tree the previous one left, and
    // `drawables` is the total expected after it. No frame runs in between, so placed() itself
    // must see the change. Destroying the item has to stay last, since the other rows use its
    // pointer; the second image is then the one left.
    const struct {
        const char* change;
        std::function<void()> apply;
        std::size_t drawables;
    } changes[] = {
        {"moved", [&] { rectOf(item)->setAnchoredPosition({10, 0}); }, 1},
        {"scaled", [&] { item->transform()->setLocalScale({2, 2, 2}); }, 1},
        {"deactivated", [&] { item->setActive(false); }, 0},
        {"activated", [&] { item->setActive(true); }, 1},
        {"image disabled", [&] { item->getComponent<ui::Image>()->setEnabled(false); }, 0},
        {"image enabled", [&] { item->getComponent<ui::Image>()->setEnabled(true); }, 1},
        {"second image added", [&] { object("second", root)->addComponent<ui::Image>(); }, 2},
        {"moved out of the canvas", [&] { item->transform()->setParent(nullptr); }, 1},
        {"moved back in", [&] { item->transform()->setParent(root->transform()); }, 2},
        {"destroyed", [&] { fx.engine().destroyImmediate(item); }, 1},
    };
    for (const auto& c : changes) {
        c.apply();
        EXPECT_EQ(canvas->placed().size(), c.drawables) << c.change;
    }
}

// Moves of many rectangles in one frame are placed and told to the canvas once, at the layout pass:
// the canvas is rebuilt once, and shows and hits every rectangle where it was moved last.
TEST_F(CanvasTest, ManyMovesInAFrameRebuildThePlacementOnce) {
    engine::GameObject* root = object("Canvas");
    auto* canvas = root->addComponent<Canvas>();
    std::vector<UiTransform*> items;
    for (int i = 0; i < 20; ++i) {
        // Each item gets a parent of its own, so the moves are spread over twenty branches and not
        // over siblings.
        engine::GameObject* holder = object("holder", root);
        engine::GameObject* item = object("item", holder);
        rectOf(item)->setSizeDelta({10, 10});
        item->addComponent<ui::Image>();
        items.push_back(rectOf(item));
    }
    fx.frame();
    canvas->placed();
    const auto rebuilds = canvas->rebuildCount();
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->setAnchoredPosition({float(round * 10), float(i) * 20 - 200});
    }
    fx.frame();
    // placed() is read before the rebuild count, so a rebuild that waits until someone asks is
    // counted too.
    ASSERT_EQ(canvas->placed().size(), items.size());
    EXPECT_EQ(canvas->rebuildCount(), rebuilds + 1) << "one rebuild for a hundred moves";
    // The screen's centre is the canvas's origin (screen y grows upward): item 3 sits at (40, -140).
    const ui::PlacedDrawable* hit = canvas->hitTest({640 + 40, 360 - 140});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->drawable->transform(), items[3]);

    // Moved between frames, without a frame after: the next hit test sees the move.
    items[5]->setAnchoredPosition({-300, 0});
    hit = canvas->hitTest({640 - 300, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->drawable->transform(), items[5]);
}

// The drag copy follows the pointer through this conversion.
TEST_F(CanvasTest, ScreenPointsMeetTheRectanglesPlane) {
    engine::GameObject* root = object("Canvas");
    root->addComponent<Canvas>()->refresh();
    engine::GameObject* flat = object("flat", root);
    flat->transform()->setLocalPosition({0, 0, 5});
    engine::GameObject* tilted = object("tilted", root);
    tilted->transform()->setLocalEulerAngles({0, 45, 0});  // turned about the vertical axis
    engine::GameObject* edgeOn = object("edgeOn", root);
    edgeOn->transform()->setLocalEulerAngles({0, 90, 0});

    Vector3 world;
    ASSERT_TRUE(ui::ScreenMapping::screenToWorldInRect(*rectOf(flat), {100, 200}, nullptr, world));
    EXPECT_EQ(world, (Vector3{100, 200, 5}));
    ASSERT_TRUE(ui::ScreenMapping::screenToWorldInRect(*rectOf(tilted), {650, 360}, nullptr, world));
    // On a plane turned by 45 degrees, going 10 sideways goes 10 in depth as well. The absolute
    // value leaves open which side turns towards the viewer.
    EXPECT_NEAR(std::fabs(world.z), 10, 1e-3) << "10 pixels right of the centre lies 10 off the screen";
    EXPECT_NEAR(tilted->transform()->inverseTransformPoint(world).z, 0, 1e-3) << "on the rectangle's plane";
    // Turned by 90 degrees, the plane runs along the line of sight, so the line through the pixel
    // never meets it and the call reports failure.
    EXPECT_FALSE(ui::ScreenMapping::screenToWorldInRect(*rectOf(edgeOn), {650, 360}, nullptr, world));
    engine::GameObject* cameraHost = fx.engine().createObject("camera");
    ASSERT_TRUE(ui::ScreenMapping::screenToWorldInRect(*rectOf(flat), {100, 200}, cameraHost->transform(), world))
        << "a screen canvas lies on the screen whatever camera the press came through";
    // `world` held the tilted rectangle's point until now, so this match proves that the call with
    // a camera wrote its own result.
    EXPECT_EQ(world, (Vector3{100, 200, 5}));

    // The rectangle keeps its default size, which reaches 50 pixels from the centre each way. A
    // point exactly on the edge counts as inside, and one pixel further does not.
    EXPECT_TRUE(ui::ScreenMapping::rectContainsScreenPoint(*rectOf(flat), {640 + 50, 360 - 50}, nullptr)) << "corner";
    EXPECT_FALSE(ui::ScreenMapping::rectContainsScreenPoint(*rectOf(flat), {640 + 51, 360}, nullptr));
}

} // namespace
