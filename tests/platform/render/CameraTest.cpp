/*
 * Checks how a camera maps between world, screen and viewport points, and what its view reports
 * about scale, bounds and visible layers. The numbers rest on one rule: pixels per unit are the
 * height of the camera's pixel rectangle divided by its view height. That rectangle is a share of
 * the screen, or of a render target when one is set. The last test covers the order in which
 * Graphics lists the cameras to draw.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"
#include "support/ServiceSetUp.h"

namespace {

using engine::Vector3;
using render::Camera;

::testing::AssertionResult near(Vector3 got, Vector3 want) {
    // The limits are strict and apply to each axis on its own. A NaN makes a comparison false, so
    // it counts as a mismatch.
    if (std::fabs(got.x - want.x) < 1e-3f && std::fabs(got.y - want.y) < 1e-3f && std::fabs(got.z - want.z) < 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    // Each call adds a further camera to the same engine and leaves the earlier ones in place. The
    // turn is in degrees about z, positive to the left.
    Camera* camera(Vector3 at, float turn = 0) {
        engine::GameObject* o = fx.engine().createObject("Camera");
        o->transform()->setPosition(at);
        o->transform()->setLocalEulerAngles({0, 0, turn});
        return o->addComponent<Camera>();
    }
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
};

// On the default 1280 × 720 screen.
TEST_F(CameraTest, WorldScreenAndViewportPointsConvertBothWays) {
    struct Case {
        const char* label;
        Vector3 at;
        float turn;
        float viewHeight;
        engine::Rect viewport;
        Vector3 world;
        Vector3 screen; // where the world point is drawn, z its distance
        Vector3 viewport01;
    };
    // The scale is 720 / 10 = 72 pixels a unit in the first rows, so (1, 5) lands at (640 + 72,
    // 360 + 360). The lower-right quarter is 640 × 360 pixels with its centre at (960, 180) and 36
    // pixels a unit, which puts x 1 at 996, or 356 of 640 within the viewport. With the camera
    // turned left by 90°, world x points down the screen: 360 - 72 = 288.
    const Case cases[] = {
        {"centre", {0, 0, -10}, 0, 10, {0, 0, 1, 1}, {0, 0, 0}, {640, 360, 10}, {0.5f, 0.5f, 10}},
        {"72 pixels a unit", {0, 0, -10}, 0, 10, {0, 0, 1, 1}, {1, 5, 2}, {712, 720, 12}, {712 / 1280.0f, 1, 12}},
        {"moved camera", {3, -2, 0}, 0, 7.2f, {0, 0, 1, 1}, {4, -2, 0}, {740, 360, 0}, {740 / 1280.0f, 0.5f, 0}},
        {"lower-right quarter",
         {0, 0, -10},
         0,
         10,
         {0.5f, 0, 0.5f, 0.5f},
         {1, 0, 0},
         {996, 180, 10},
         {356 / 640.0f, 0.5f, 10}},
        {"turned a quarter left", {0, 0, -10}, 90, 10, {0, 0, 1, 1}, {1, 0, 0}, {640, 288, 10}, {0.5f, 0.4f, 10}},
        {"zoomed in", {0, 0, -10}, 0, 2, {0, 0, 1, 1}, {-1, 0, 0}, {280, 360, 10}, {280 / 1280.0f, 0.5f, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Camera* cam = camera(c.at, c.turn);
        cam->setViewHeight(c.viewHeight);
        cam->setViewport(c.viewport);
        EXPECT_TRUE(near(cam->worldToScreen(c.world), c.screen));
        EXPECT_TRUE(near(cam->worldToViewport(c.world), c.viewport01));
        // A screen point's z is the distance from the camera, so the way back gives the camera's z
        // plus that distance: -10 + 12 = 2 for the second row.
        EXPECT_TRUE(near(cam->screenToWorld(c.screen), {c.world.x, c.world.y, c.at.z + c.screen.z}));
        EXPECT_TRUE(near(cam->viewportToWorld(c.viewport01), {c.world.x, c.world.y, c.at.z + c.screen.z}));
        EXPECT_TRUE(near(cam->viewportToScreen(c.viewport01), c.screen));
        EXPECT_TRUE(near(cam->screenToViewport(c.screen), c.viewport01));
    }
}

TEST_F(CameraTest, TheViewSpansItsHeightAndTheViewportsShape) {
    Camera* cam = camera({10, 0, -10});
    cam->setViewHeight(4);
    cam->setViewport({0, 0, 0.25f, 1}); // 320 × 720 pixels
    const render::CameraView v = cam->view();
    // 720 pixels over a height of 4 units make 180 a unit. The left edge then lies half the width,
    // 160 pixels, to the left of the camera's x of 10.
    EXPECT_FLOAT_EQ(v.pixelsPerUnit, 180);
    EXPECT_FLOAT_EQ(v.worldBounds.width, 320 / 180.0f);
    EXPECT_FLOAT_EQ(v.worldBounds.height, 4);
    EXPECT_FLOAT_EQ(v.worldBounds.x, 10 - 160 / 180.0f);

    // Turned by 90°, the view's width spans the world's y.
    Camera* turned = camera({0, 0, -10}, 90);
    turned->setViewport({0, 0, 0.25f, 1});
    turned->setViewHeight(4);
    EXPECT_NEAR(turned->view().worldBounds.width, 4, 1e-4);
    EXPECT_NEAR(turned->view().worldBounds.height, 320 / 180.0f, 1e-4);

    // A viewport partly off the screen is cut to what lies on it.
    cam->setViewport({0.75f, -0.5f, 0.5f, 1});
    // The viewport asks for x 960 to 1600 and y -360 to 360; the screen leaves 960 to 1280 and 0
    // to 360.
    EXPECT_EQ(cam->view().pixelRect, (engine::Rect{960, 0, 320, 360}));
    cam->setViewport({1.5f, 0, 1, 1});
    // A viewport that starts at one and a half screen widths has no part on the screen, which
    // gives an empty view and not an error.
    EXPECT_TRUE(cam->view().empty());
    EXPECT_THROW(cam->setViewHeight(0), std::invalid_argument);
    EXPECT_THROW(cam->setViewHeight(-1), std::invalid_argument);
}

TEST_F(CameraTest, ACameraOfARenderTargetMeasuresByTheTarget) {
    Camera* cam = camera({0, 0, -10});
    cam->setTargetTexture(std::make_shared<render::Texture>("minimap", 200, 100, true));
    EXPECT_EQ(cam->view().pixelRect, (engine::Rect{0, 0, 200, 100}));
    // The target's 100 pixels show 10 units, so a unit is 10 pixels, counted from the target's
    // centre at (100, 50).
    EXPECT_TRUE(near(cam->worldToScreen({1, 0, 0}), {110, 50, 10}));
    try {
        // Made without the last argument, this texture is no render target, and the camera must
        // refuse it with a message that names it.
        cam->setTargetTexture(std::make_shared<render::Texture>("avatar", 4, 4));
        ADD_FAILURE() << "a texture that is no render target was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("texture avatar is none"), std::string::npos) << e.what();
    }
}

TEST_F(CameraTest, TheLayerMaskPicksLayersByTheirBits) {
    Camera* cam = camera({0, 0, -10});
    cam->setLayerMask((1u << 0) | (1u << 5));
    const render::CameraView v = cam->view();
    EXPECT_TRUE(v.sees(0));
    EXPECT_TRUE(v.sees(5));
    EXPECT_FALSE(v.sees(4));
    EXPECT_FALSE(v.sees(31));
    EXPECT_FALSE(v.sees(40)) << "layers outside 0..31 only for cameras that draw every layer";
    cam->setLayerMask(0xFFFFFFFFu);
    // The view taken earlier keeps the old mask, so a new one is asked for after the change.
    EXPECT_TRUE(cam->view().sees(40));
    EXPECT_TRUE(cam->view().sees(31));
}

TEST_F(CameraTest, CamerasDrawTargetsFirstThenByDepthThenAsMade) {
    Camera* late = camera({0, 0, 0});
    late->setDepth(1);
    Camera* first = camera({0, 0, 0});
    first->setDepth(-1);
    Camera* tie = camera({0, 0, 0});
    tie->setDepth(1);
    Camera* target = camera({0, 0, 0});
    target->setDepth(5);
    target->setTargetTexture(std::make_shared<render::Texture>("t", 8, 8, true));
    Camera* off = camera({0, 0, 0});
    off->setEnabled(false);
    // The target goes first although its depth of 5 is the highest. After it comes depth -1, then
    // the two of depth 1 in the order they were made; the disabled camera is left out.
    EXPECT_EQ(render::Graphics::of(fx.engine()).drawingCameras(), (std::vector<Camera*>{target, first, late, tie}));
    // Destroying the object takes its camera off the list at once, without a frame in between. The
    // pointer must not be used after this.
    fx.engine().destroyImmediate(late->gameObject());
    EXPECT_EQ(render::Graphics::of(fx.engine()).drawingCameras(), (std::vector<Camera*>{target, first, tie}));
}

} // namespace
