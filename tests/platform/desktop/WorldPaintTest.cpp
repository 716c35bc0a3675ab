// The world as the front end draws it with the software renderer: blend modes, layers and
// orders, cameras with viewports and masks, a render target on a UI image, textures made at run
// time, and the draw calls it takes.
#include "WorldScene.h"

#include <gtest/gtest.h>

#include "platform/desktop/FrontEnd.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/world/WorldSprite.h"
#include "support/TempDir.h"

namespace {

using desktoptest::pixelIs;
using desktoptest::WorldScene;

class WorldPaintTest : public ::testing::Test {
protected:
    // Runs one engine frame first, so that changes a test has just made are in the frame that
    // buildFrame() then collects; the screen draws that and hands back its pixels.
    desktop::Picture shoot() {
        scene.fx.frame();
        screen.draw(render::Graphics::of(scene.engine()).buildFrame());
        return screen.picture();
    }
    // Describes the latest draw only, so read it after the shoot() it is meant for.
    const desktop::Painter::FrameStats& stats() { return screen.painter().lastFrame(); }

    WorldScene scene;
    desktop::FontLibrary fonts;
    // Members are built in the order they are declared: fonts has to stay above screen, whose
    // initializer uses it.
    desktop::SoftwareScreen screen{WorldScene::width, WorldScene::height, fonts};
};

TEST_F(WorldPaintTest, EveryProbeOfTheSceneShowsWhatItShould) {
    const desktop::Picture p = shoot();
    for (const auto& probe : WorldScene::probes) EXPECT_TRUE(pixelIs(p, probe.x, probe.y, probe.want, 3)) << probe.what;
    EXPECT_EQ(stats().passes, 4u) << "the render target, two cameras, the screen canvas";
    EXPECT_EQ(stats().clears, 3u) << "each camera's viewport";
}

TEST_F(WorldPaintTest, ATextureSetByPixelsShowsItsLatestPixels) {
    shoot();
    // Counted after a first shot, which has already uploaded what the scene needs; from here a
    // rise can only come from changed pixels.
    const std::size_t uploads = screen.painter().textures().uploadCount();
    shoot();
    EXPECT_EQ(screen.painter().textures().uploadCount(), uploads) << "unchanged pixels are not uploaded again";
    // Two changes before one shot cost a single upload. The fill gives the magenta expected at
    // (285, 205), setPixel the white corner.
    scene.drawn->fill({1, 0, 1, 1});
    scene.drawn->setPixel(0, 0, {1, 1, 1, 1});
    const desktop::Picture p = shoot();
    EXPECT_EQ(screen.painter().textures().uploadCount(), uploads + 1);
    EXPECT_TRUE(pixelIs(p, 285, 205, {255, 0, 255}));
    EXPECT_TRUE(pixelIs(p, 270, 190, {255, 255, 255})) << "its top-left pixel at the sprite's top-left";
}

TEST_F(WorldPaintTest, DrawsOfOneTextureAndBlendModeGoTogether) {
    // Only the main camera and ten sprites of one atlas, some additive.
    for (auto* c : {scene.side, scene.mini}) c->setEnabled(false);
    // Whatever else the main camera would draw has to go, or it would add to the exact counts of
    // submissions and quads below.
    for (const char* name :
         {"Normal", "Additive", "Multiply", "Premultiplied", "Straight", "Tinted", "Over", "Under", "Painted"}) {
        scene.engine().destroyImmediate(scene.engine().find(name));
    }
    scene.engine().destroyImmediate(scene.engine().find("Canvas"));
    std::vector<world::WorldSprite*> sprites;
    for (int i = 0; i < 10; ++i)
        sprites.push_back(scene.sprite("S" + std::to_string(i), 20 + 28 * i, 120, 10, {255, 255, 255, 255}));
    shoot();
    EXPECT_EQ(stats().submissions, 1u) << "one atlas, one blend mode, one clip: one draw call";
    EXPECT_EQ(stats().quads, 10u);
    // Sprites 0, 2, 4, 6 and 8 turn additive and the odd ones stay as they were. All still share
    // one order, so the painter may regroup them: five and five, two draw calls.
    for (int i = 0; i < 10; i += 2) sprites[static_cast<std::size_t>(i)]->setBlendMode(render::BlendMode::Additive);
    shoot();
    EXPECT_EQ(stats().submissions, 2u) << "of equal place, sorted into a run per blend mode";
    // Now each sprite has its own order, 0 to 9, which must be kept. Neighbours differ in blend
    // mode, so no two can be joined.
    for (int i = 0; i < 10; ++i) sprites[static_cast<std::size_t>(i)]->setOrderInLayer(i);
    shoot();
    EXPECT_EQ(stats().submissions, 10u) << "orders that alternate the blend modes keep them apart";
    // These shots went straight to the screen without a FrontEnd, so Graphics still holds its zero
    // count.
    EXPECT_EQ(render::Graphics::of(scene.engine()).drawn().drawCalls, 0u) << "only the front end tells what it drew";
}

TEST_F(WorldPaintTest, ARenderTargetIsReadBackThroughTheFrontEnd) {
    desktop::FrontEndOptions options;
    options.width = WorldScene::width;
    options.height = WorldScene::height;
    desktop::FrontEnd front(scene.engine(), options);
    // No frame is run here: the read itself has to bring the target's pixels up to date, with the
    // front end alive to do it.
    render::Graphics::of(scene.engine()).readBack(*scene.target);
    // The target's 40 × 40 pixels, top row first: the dot in the top-left quarter.
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // One probe inside the dot, one to its right and one below it; a picture flipped top to bottom
    // would fail at (10, 10).
    EXPECT_EQ(scene.target->pixel(10, 10), red);
    EXPECT_EQ(scene.target->pixel(30, 10), green);
    EXPECT_EQ(scene.target->pixel(10, 30), green);
    // Read again after the dot moved: what the camera shows now.
    scene.engine().find("Dot")->transform()->setPosition({-5.2f, -4.9f, 0});
    // Without this second read the pixels would be those from before the move. The dot went left:
    // (15, 10) is now background and (5, 10) is covered.
    render::Graphics::of(scene.engine()).readBack(*scene.target);
    EXPECT_EQ(scene.target->pixel(15, 10), green);
    EXPECT_EQ(scene.target->pixel(5, 10), red);
    // Encoding and decoding again shows that the PNG is made from the pixels just read back.
    const auto png = render::Texture::decode("back", scene.target->encodePng());
    EXPECT_EQ(png->pixel(5, 10), red) << "written as PNG with what was drawn";
}

TEST_F(WorldPaintTest, TheFrontEndTellsGraphicsWhatItDrewAndWritesItsStats) {
    testsupport::TempDir dir;
    desktop::FrontEndOptions options;
    options.width = WorldScene::width;
    options.height = WorldScene::height;
    options.statsFile = dir.file("stats.tsv");
    {
        // The inner block destroys the front end before the stats file is read, so anything it
        // writes on closing is there.
        desktop::FrontEnd front(scene.engine(), options);
        for (long frame = 1; frame <= 2; ++frame) {
            front.beginFrame(frame);
            scene.fx.frame();
            front.endFrame(frame);
        }
        const auto& drawn = render::Graphics::of(scene.engine()).drawn();
        // The figures are those of the last frame ended, not a sum over both.
        EXPECT_EQ(drawn.frame, 2);
        EXPECT_GT(drawn.drawCalls, 3u);
        EXPECT_EQ(drawn.passes, 4u);
    }
    const std::string stats = engine::FileSystem::readFile(dir.file("stats.tsv"));
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: the header, then the row of frame 1.
    EXPECT_EQ(stats.rfind("frame\tdraw_calls\tquads\ttexts\tpasses\tclears\n1\t", 0), 0u) << stats;
    // The newline in front ties the 2 to the first column; a 2 among the counts would not match.
    EXPECT_NE(stats.find("\n2\t"), std::string::npos) << stats;
}

} // namespace
