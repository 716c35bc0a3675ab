// The world as a game meets it through the runner: cameras, sprite renderers, sorting layers,
// canvases in the world, render targets and textures made at run time, set up by the game's
// scripts (and a template), drawn into screenshots, clicked through input files.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "TestMedia.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

using Rgb = std::array<int, 3>;

// What every game of these tests shares: an atlas of 20 × 20 sprites of one colour each, a
// camera helper and a sprite helper. The screen is 320 × 180; a camera of view height 1.8 shows
// 100 pixels a unit, world (0, 0) at the middle of its viewport.
constexpr const char* kHelpers = R"(
art = nil
function camera(name, x, y, viewport, background)
    local o = Engine.GameObject.New(name)
    o.transform.position = Vector3.New(x, y, -10)
    local c = o:AddComponent("Camera")
    c.viewHeight = 1.8
    c.viewport = viewport or Rect.New(0, 0, 1, 1)
    c.backgroundColor = background or Color.New(0.25, 0.25, 0.25, 1)
    return c
end
function sprite(name, asset, x, y)
    local o = Engine.GameObject.New(name)
    o.transform.position = Vector3.New(x, y, 0)
    local r = o:AddComponent("WorldSprite")
    r.sprite = art:LoadAsset(asset)
    return r
end
function openArt()
    art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art")
end
)";

// The constructor writes the sprites and helpers, a test may add its own sources, and play() then
// builds and runs the lot. Pictures can be read once play() has returned, because it waits for the
// runner to end.
class WorldRunTest : public ::testing::Test {
protected:
    WorldRunTest() {
        // Colours are packed with red in the highest byte and alpha in the lowest, so 0xffff00ff
        // is opaque yellow.
        const struct {
            const char* name;
            std::uint32_t rgba;
        } colours[] = {{"red", 0xff0000ffu}, {"green", 0x00ff00ffu}, {"blue", 0x0000ffffu}, {"yellow", 0xffff00ffu}};
        // At 100 pixels a unit a sprite of 20 pixels is 0.2 units wide and reaches 10 pixels to
        // each side of its centre. The pixel positions checked in the tests follow from this.
        for (const auto& c : colours)
            dir.write(std::string("src/art/") + c.name + ".png", testmedia::png(20, 20, c.rgba));
        dir.write("src/lua/World.lua", kHelpers);
    }
    // Builds the game whose Main.lua is `main` (World.lua's helpers loaded first) and runs it.
    Result play(const std::string& main, const std::string& args) {
        // Main.lua is written anew on each call, so one test can play several games one after
        // another in the same folder. Sources a test adds must be on disk before this call, since
        // the build happens here.
        dir.write("src/lua/Main.lua", "require 'World'\n" + main);
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        // ASSERT cannot be used in a function that returns a value. After a failed build the game
        // is still run, and the build's output is kept in the failure message.
        EXPECT_EQ(built.status, 0) << built.output;
        return run("env -u DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") +
                   " --persistent " + dir.file("p") + " --jvm none --size 320x180 --fixed-delta 0.02 " + args);
    }
    // Starts with a space so that several of these can be joined to one argument string; each file
    // name is paired with the frame that follows it.
    std::string shot(const std::string& file, int frame) {
        return " --screenshot " + dir.file(file) + " --screenshot-frame " + std::to_string(frame);
    }
    std::shared_ptr<bundle::Sprite> picture(const std::string& file) {
        return bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(dir.file(file)));
    }
    // Compares red, green and blue and ignores alpha. The tolerance takes up rounding, as 0.25 *
    // 255 is 63.75 and not a whole number. It returns an AssertionResult so that a failure names
    // the pixel and the colour found. The point must lie inside the picture, as nothing here
    // checks it.
    static ::testing::AssertionResult pixelIs(const bundle::Sprite& p, int x, int y, Rgb want, int tolerance = 3) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width()) + static_cast<std::size_t>(x)) * 4;
        const Rgb got{p.pixels()[i], p.pixels()[i + 1], p.pixels()[i + 2]};
        for (int c = 0; c < 3; ++c) {
            if (std::abs(got[c] - want[c]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << got[0] << "," << got[1] << "," << got[2];
            }
        }
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir dir;
};

// The grey is the default background of the camera helper: 0.25 of 255, rounded to 64.
const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, grey{64, 64, 64};

TEST_F(WorldRunTest, TwoCamerasWithViewportsAndALayerMaskThatHidesAnObjectFromOne) {
    // A layer mask has one bit for each layer. -1 has all bits set, and taking 2 ^ 8 = 256 away
    // gives -257, which clears bit 8 alone. The left camera keeps the mask it was made with, so
    // both objects should appear in its half.
    const Result r = play(R"(
function Main()
    openArt()
    camera("Left", 0, 0, Rect.New(0, 0, 0.5, 1), Color.New(0.5, 0, 0, 1))
    local right = camera("Right", 0, 0, Rect.New(0.5, 0, 0.5, 1), Color.New(0, 0, 0.5, 1))
    right.layerMask = -1 - 2 ^ 8     -- every layer but 8
    sprite("Both", "green", -0.4, 0.4)
    sprite("LeftOnly", "yellow", 0.4, -0.4).gameObject.layer = 8
    print("cameras " .. #Engine.Camera.AllDrawing())
end
)",
                          "--frames 8" + shot("cameras.png", 8));
    ASSERT_EQ(r.status, 0) << r.output;
    // The script counts the cameras that draw, so a camera that was never set up shows here before
    // any pixel is looked at.
    EXPECT_NE(r.output.find("INFO cameras 2"), std::string::npos) << r.output;
    const auto p = picture("cameras.png");
    // Each camera shows 1.6 × 1.8 units in its half; world (0, 0) at (80, 90) and (240, 90).
    EXPECT_TRUE(pixelIs(*p, 40, 50, green)) << "the left camera draws layer 0";
    // Worked from the right camera's middle: 240 - 40 = 200 across and 90 - 40 = 50 down, because
    // world y points up and picture y points down.
    EXPECT_TRUE(pixelIs(*p, 200, 50, green)) << "so does the right one";
    EXPECT_TRUE(pixelIs(*p, 120, 130, yellow)) << "the left camera draws layer 8";
    // The yellow sprite would stand at 240 + 40 = 280 across and 90 + 40 = 130 down, so the
    // camera's own background of 0.5 blue, 128, must be seen there.
    EXPECT_TRUE(pixelIs(*p, 280, 130, {0, 0, 128})) << "the right camera's mask leaves it out";
    EXPECT_TRUE(pixelIs(*p, 5, 175, {128, 0, 0})) << "each camera clears its own viewport";
    EXPECT_TRUE(pixelIs(*p, 315, 5, {0, 0, 128}));
}

TEST_F(WorldRunTest, NamedLayersComeBeforeTheOrderInALayer) {
    // The layer names are listed from back to front. The orders are set against them on purpose:
    // the front sprite has -5 and the back one 100, so sorting by order first would turn the
    // picture round.
    const Result r = play(R"(
function Main()
    openArt()
    Engine.SortingLayers.Set({"Back", "Default", "Front"})
    camera("Main", 0, 0)
    local top = sprite("Top", "red", 0, 0)
    top.sortingLayer = "Front"
    top.orderInLayer = -5
    sprite("Middle", "green", 0.05, 0).orderInLayer = 10
    local bottom = sprite("Bottom", "blue", -0.05, 0)
    bottom.sortingLayer = "Back"
    bottom.orderInLayer = 100
    -- within one layer the higher order wins
    sprite("Low", "blue", 1, 0.5).orderInLayer = 1
    sprite("High", "yellow", 1.05, 0.5).orderInLayer = 2
end
)",
                          "--frames 8" + shot("layers.png", 8));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto p = picture("layers.png");
    // All three sprites cover this point: red spans 150 to 170 across, green 155 to 175 and blue
    // 145 to 165.
    EXPECT_TRUE(pixelIs(*p, 160, 90, red)) << "the front layer over orders of 10 and 100";
    EXPECT_TRUE(pixelIs(*p, 173, 90, green)) << "the default layer over the back one";
    EXPECT_TRUE(pixelIs(*p, 147, 90, blue));
    // Low spans 250 to 270 across and High 255 to 275, so they overlap at 262, while at 253 there
    // is only Low.
    EXPECT_TRUE(pixelIs(*p, 262, 40, yellow)) << "order 2 over order 1";
    EXPECT_TRUE(pixelIs(*p, 253, 40, blue));
    EXPECT_TRUE(pixelIs(*p, 5, 5, grey));
}

TEST_F(WorldRunTest, AButtonOnAWorldCanvasAndASpriteAreClickedThroughAnInputFile) {
    // A canvas of 200 × 100 units at 0.005 world units each: 1 × 0.5 units at the origin, the
    // pixels 110..210 across and 65..115 down.
    dir.write("src/board/Board.template", R"({"name": "Board",
        "transform": {"type": "UiTransform", "sizeDelta": [200, 100], "position": [0, 0, 0],
                      "scale": [0.005, 0.005, 1]},
        "components": [{"type": "Canvas", "renderMode": "world"}],
        "children": [{"name": "Play",
                      "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "sizeDelta": [0, 0]},
                      "components": [{"type": "Image", "color": [0.8, 0.8, 0.8, 1]},
                                     {"type": "Button", "transition": "none"}]}]})");
    // Each press and release has a frame of its own. The first pair hits the middle of the button
    // and the second an empty corner. The third hits the coin, whose world position (1, 0.5) is
    // pixel 160 + 100 = 260 across and 90 - 50 = 40 down.
    dir.write("clicks.txt",
              "10 press 160 90\n11 release 160 90\n"
              "12 press 20 20\n13 release 20 20\n"
              "14 press 260 40\n15 release 260 40\n");
    // Frame 9 is the last one before the first press, and frame 16 comes after the last release,
    // so the two pictures enclose all the clicks.
    const Result r =
        play(R"(
function Main()
    openArt()
    camera("Main", 0, 0)
    local board = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/board")
    local play = board:LoadAsset("Board.template"):Spawn().transform:Find("Play")
    play:GetComponent("Button"):AddClickListener(function()
        print("play clicked")
        play:GetComponent("Image").color = Color.New(0, 1, 0, 1)
    end)
    local coin = sprite("Coin", "yellow", 1, 0.5)
    coin.gameObject:AddComponent("PointerListener"):AddClickListener(function(e)
        print(string.format("coin clicked at %.2f, %.2f through %s", e.worldPosition.x, e.worldPosition.y,
                            e.camera.gameObject.name))
    end)
end
)",
             "--frames 16 --input " + dir.file("clicks.txt") + shot("before.png", 9) + shot("after.png", 16));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto clicked = r.output.find("INFO play clicked\n");
    ASSERT_NE(clicked, std::string::npos) << r.output;
    // The second search starts 20 characters on, past the 18 of the line already found, so it can
    // only meet another click.
    EXPECT_EQ(r.output.find("play clicked", clicked + 20), std::string::npos) << "the press beside it clicks nothing\n"
                                                                              << r.output;
    // The listener gets the point in world units, worked back from pixel (260, 40), and the camera
    // through which the sprite was hit.
    EXPECT_NE(r.output.find("INFO coin clicked at 1.00, 0.50 through Main"), std::string::npos) << r.output;
    // The button's grey of 0.8 is 204. The click handler paints it green, so the later picture
    // proves that the handler ran and that its change was drawn.
    EXPECT_TRUE(pixelIs(*picture("before.png"), 160, 90, {204, 204, 204}));
    // The board begins at pixel 110, so 100 is just outside its left edge.
    EXPECT_TRUE(pixelIs(*picture("before.png"), 100, 90, grey)) << "beside the board";
    EXPECT_TRUE(pixelIs(*picture("after.png"), 160, 90, green));
}

TEST_F(WorldRunTest, ARenderTargetIsShownOnAUiImageAndReadBackByTheScript) {
    // A 256 × 256 image at the canvas's top-left corner: 64 × 64 pixels on the quarter-size screen.
    dir.write("src/hud/Minimap.template", R"({"name": "Minimap",
        "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                      "anchoredPosition": [0, 0],
                      "sizeDelta": [256, 256]},
        "components": [{"type": "Image"}]})");
    // A view of 0.64 units over 64 pixels keeps 100 pixels a unit, so the dot lies 16 pixels left
    // of and above the target's middle, at (16, 16). The script waits two steps so that the camera
    // has drawn into the target, and it reads the target back before it asks for a pixel or writes
    // the PNG.
    const Result r = play(R"(
function Main()
    openArt()
    local target = Engine.Texture.CreateRenderTarget(64, 64)
    local mini = camera("Mini", 10, 0, nil, Color.New(0, 1, 0, 1))
    mini.viewHeight = 0.64
    mini.targetTexture = target
    sprite("Dot", "red", 10 - 0.16, 0.16)       -- in the target's top-left quarter
    local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
    local hud = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/hud")
    hud:LoadAsset("Minimap.template"):Spawn(layer1):GetComponent("Image").texture = target
    coroutine.start(function()
        coroutine.step(2)
        target:ReadBack()
        target:WritePng(Engine.Application.persistentDir .. "/minimap.png")
        local p = target:GetPixel(16, 16)
        print(string.format("minimap pixel %d,%d,%d", p.r * 255, p.g * 255, p.b * 255))
    end)
end
)",
                          "--frames 10" + shot("minimap.png", 10));
    ASSERT_EQ(r.status, 0) << r.output;
    // The dot is in the top-left quarter, so red at (16, 16) also shows that GetPixel counts rows
    // from the top. Counted from the bottom, the same numbers would give the green background.
    EXPECT_NE(r.output.find("INFO minimap pixel 255,0,0"), std::string::npos) << r.output;
    const auto p = picture("minimap.png");
    EXPECT_TRUE(pixelIs(*p, 16, 16, red)) << "the dot, on the image";
    // The image covers 64 screen pixels with 64 target pixels, so target positions can be checked
    // on the screen unchanged.
    EXPECT_TRUE(pixelIs(*p, 48, 16, green));
    EXPECT_TRUE(pixelIs(*p, 16, 48, green));
    EXPECT_TRUE(pixelIs(*p, 200, 100, {0, 0, 0})) << "no camera draws the screen: the front end's black";
    // The script's persistent folder is the `p` folder that play() passes to the runner.
    const auto written =
        bundle::Sprite::decodePng("written", "", engine::FileSystem::readFile(dir.file("p/minimap.png")));
    // The width is checked first because pixelIs works out its byte positions from it.
    ASSERT_EQ(written->width(), 64);
    EXPECT_TRUE(pixelIs(*written, 16, 16, red)) << "the PNG the script wrote";
    EXPECT_TRUE(pixelIs(*written, 48, 48, green));
}

TEST_F(WorldRunTest, TexturesFromDownloadedPngBytesAndFromPixelsAreShown) {
    dir.write("src/hud/Drawn.template", R"({"name": "Drawn",
        "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                      "anchoredPosition": [0, 0],
                      "sizeDelta": [256, 256]},
        "components": [{"type": "Image"}]})");
    // A downloaded avatar, fetched as bytes: a 40 × 40 magenta PNG.
    dir.write("p/avatar.png", testmedia::png(40, 40, 0xff00ffffu));
    // The coroutine waits for the fetch to finish before it reads the bytes. The second decode is
    // given text that is no picture; it raises a Lua error, which pcall catches, so the script can
    // print the message.
    const Result r = play(R"(
function Main()
    camera("Main", 0, 0)
    local layer1 = Engine.GameObject.Find("Canvas").transform:Find("layer1")
    local hud = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/hud")
    local image = hud:LoadAsset("Drawn.template"):Spawn(layer1):GetComponent("Image")
    local drawn = Engine.Texture.Create(16, 16, Color.New(0, 0, 1, 1))
    for y = 0, 7 do for x = 0, 7 do drawn:SetPixel(x, y, Color.New(1, 1, 0, 1)) end end
    image.texture = drawn
    coroutine.start(function()
        local www = Engine.WebFetch.New("file://" .. Engine.Application.persistentDir .. "/avatar.png")
        coroutine.www(www)
        local avatar = Engine.Texture.Decode(www.bytes)
        Engine.GameObject.New("Avatar"):AddComponent("WorldSprite").texture = avatar
        print("avatar " .. avatar.width .. "x" .. avatar.height)
        local ok, err = pcall(Engine.Texture.Decode, "<html>gone</html>")
        print("bad bytes: " .. err)
    end)
end
)",
                          "--frames 12" + shot("textures.png", 12));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO avatar 40x40"), std::string::npos) << r.output;
    // The message must follow the printed prefix directly, so an error with a script position in
    // front of it would fail.
    EXPECT_NE(r.output.find("INFO bad bytes: texture bytes do not decode: neither PNG nor JPEG"), std::string::npos)
        << r.output;
    const auto p = picture("textures.png");
    EXPECT_TRUE(pixelIs(*p, 160, 90, {255, 0, 255})) << "the avatar on a sprite renderer, 40 pixels at 100 a unit";
    // The avatar spans 140 to 180 across and 70 to 110 down around the middle. 18 pixels out is
    // still inside it, and 22 pixels out is past its edge.
    EXPECT_TRUE(pixelIs(*p, 160 + 18, 90 - 18, {255, 0, 255}));
    EXPECT_TRUE(pixelIs(*p, 160 + 22, 90, grey)) << "beside it";
    // The 16 × 16 texture over 64 × 64 pixels: its yellow top-left quarter, blue elsewhere.
    EXPECT_TRUE(pixelIs(*p, 12, 12, yellow, 8));
    // The script fills columns and rows 0 to 7 of 16. Enlarged four times, that is a yellow square
    // of 32 pixels, so 12 lies inside it and 52 beyond it. The wider tolerance of 8 allows for the
    // stretching.
    EXPECT_TRUE(pixelIs(*p, 52, 12, blue, 8));
    EXPECT_TRUE(pixelIs(*p, 12, 52, blue, 8));
}

TEST_F(WorldRunTest, StatsWriteEachFramesDrawCallsAndScriptsReadTheLastOnes) {
    // Five red sprites and one additive blue one make six quads. The red ones share a texture and
    // a blend mode and go out in one draw call, and the change of blend mode starts a second.
    const Result r = play(R"(
function Main()
    openArt()
    camera("Main", 0, 0)
    for i = 1, 5 do sprite("S" .. i, "red", i * 0.1, 0) end
    sprite("Added", "blue", 0, 0.5).blendMode = "additive"
    coroutine.start(function()
        coroutine.step(3)
        print("frame " .. Engine.Time.frameCount .. " reads the draw calls of frame " .. Engine.Graphics.drawnFrame ..
              ": " ..
              Engine.Graphics.drawCalls .. " for " .. Engine.Graphics.drawnQuads .. " quads")
    end)
end
)",
                          "--frames 10 --stats " + dir.file("stats.tsv"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string stats = engine::FileSystem::readFile(dir.file("stats.tsv"));
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with the header line and that its first row is frame 1.
    EXPECT_EQ(stats.rfind("frame\tdraw_calls\tquads\ttexts\tpasses\tclears\n1\t", 0), 0u) << stats;
    // After Main: the camera's pass with two runs (normal and additive), and the screen canvas's.
    EXPECT_NE(stats.find("\n9\t2\t6\t0\t2\t1\n"), std::string::npos) << stats;
    // While scripts run, their own frame is not drawn yet, so frame 8 can only read the numbers of
    // frame 7.
    EXPECT_NE(r.output.find("INFO frame 8 reads the draw calls of frame 7: 2 for 6 quads"), std::string::npos)
        << r.output;
    // A stats file that cannot be opened must end the run with status 2 and a message naming the
    // path.
    const Result bad = play("function Main() end", "--frames 6 --stats /nonexistent/dir/stats.tsv");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("stats file '/nonexistent/dir/stats.tsv' cannot be written"), std::string::npos)
        << bad.output;
}

} // namespace

// A run that draws every frame (--stats) keeps its picture and draws again only what changed; a
// run that draws one frame only (its screenshot's) draws it whole. Their pictures of a frame must
// be the same file, byte for byte, for frames where an image moved, a text changed, a colour
// changed, a sprite was hidden or destroyed, the camera moved, and where nothing changed.
TEST_F(WorldRunTest, PicturesOfTheKeptScreenAreThoseOfAWholeRepaint) {
    // One step runs in each of the frames 7 to 12, while 6, 13 and 14 change nothing. The image is
    // translucent, so painting it again over its old picture would show as a darker or stronger
    // colour. Its new place, 333.5 by 190.25 canvas units, falls between pixels on the
    // quarter-size screen, which tests the edges of the repainted area.
    const std::string main = R"(
local function box(name, x, y)
    local o = Engine.GameObject.NewWithTransform(name, "UiTransform", {anchorMin = Vector2.New(0, 0),
        anchorMax = Vector2.New(0, 0), pivot = Vector2.New(0, 0), anchoredPosition = Vector2.New(x, y),
        sizeDelta = Vector2.New(90, 50)})
    o.transform:SetParent(Engine.GameObject.Find("Canvas").transform:Find("layer1"), false)
    return o
end
function Main()
    openArt()
    local cam = camera("Main", 0, 0)
    local red, blue = sprite("Red", "red", -0.3, 0.2), sprite("Blue", "blue", 0.4, -0.1)
    sprite("Green", "green", 0.1, 0.3)
    local image = box("Image", 300, 200):AddComponent("Image", {sprite = art:LoadAsset("yellow")})
    image.color = Color.New(1, 1, 1, 0.7)
    local label = box("Label", 500, 500):AddComponent("Text", {text = "one", fontSize = 40})
    local steps = {
        [7] = function() image.transform.anchoredPosition = Vector2.New(333.5, 190.25) end,
        [8] = function() label.text = "two" end,
        [9] = function() image.color = Color.New(0.2, 1, 1, 0.5) end,
        [10] = function() red.gameObject.active = false end,
        [11] = function() Engine.Object.Destroy(blue.gameObject) end,
        [12] = function() cam.transform.position = Vector3.New(0.17, 0.05, -10) end,
    }
    UpdateBeat:Add(function()
        local step = steps[Engine.Time.frameCount]
        if step then step() end
    end)
end
)";
    std::string shots;
    for (int f = 6; f <= 14; ++f) shots += shot("kept" + std::to_string(f) + ".png", f);
    // A single run takes all nine pictures, so each frame builds on what was kept from the one
    // before it.
    const Result kept = play(main, "--frames 14 --stats " + dir.file("stats.tsv") + shots);
    ASSERT_EQ(kept.status, 0) << kept.output;
    for (int f = 6; f <= 14; ++f) {
        SCOPED_TRACE(f);
        const std::string file = "whole" + std::to_string(f) + ".png";
        // Each comparison picture comes from a fresh run that ends on the frame it shows. The
        // fixed time step makes both runs reach that frame in the same state.
        const Result whole = play(main, "--frames " + std::to_string(f) + shot(file, f));
        ASSERT_EQ(whole.status, 0) << whole.output;
        const std::string picture = engine::FileSystem::readFile(dir.file("kept" + std::to_string(f) + ".png"));
        // Two empty files would also be equal, so the picture is first shown to have content.
        EXPECT_FALSE(picture.empty());
        // Comparing inside EXPECT_TRUE keeps the bytes of two PNG files out of the failure
        // message.
        EXPECT_TRUE(picture == engine::FileSystem::readFile(dir.file(file))) << "frame " << f << " differs";
        // Equal pictures would prove little if a step had no visible effect, so each changed frame
        // must also differ from the one before it. Frame 7 is compared with frame 6, which is why
        // the pictures start there.
        if (f >= 7 && f <= 12) {
            EXPECT_FALSE(picture == engine::FileSystem::readFile(dir.file("kept" + std::to_string(f - 1) + ".png")))
                << "the change of frame " << f << " is not shown on it";
        }
    }
}
