// Particle effects as a game meets them through the runner: emitters made by scripts and
// templates, drawn into screenshots in the world and between a canvas's images, the same picture
// in every run of a seed, and bundletool refusing a bad emitter in a template.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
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

// A camera of view height 1.8 on a 320 × 180 screen: 100 pixels a unit, world (0, 0) at pixel
// (160, 90) from the lower-left; a grey background.
constexpr const char* kHelpers = R"(
function camera()
    local o = Engine.GameObject.New("Camera")
    o.transform.position = Vector3.New(0, 0, -10)
    local c = o:AddComponent("Camera")
    c.viewHeight = 1.8
    c.backgroundColor = Color.New(0.25, 0.25, 0.25, 1)
    return c
end
function emitter(name, x, y, fields)
    local o = Engine.GameObject.New(name)
    o.transform.position = Vector3.New(x, y, 0)
    return o:AddComponent("Emitter", fields)
end
)";

// GoogleTest builds a fresh fixture for each test, so each works in its own directory: sources
// under src, the built game under builtin, the runner's persistent data under p, screenshots
// beside them. A test writes its extra assets first, then calls play, which writes Main.lua,
// builds and runs; the test then looks for printed lines in the result's output and for colours in
// the picture that shot named and picture decodes.
class EffectRunTest : public ::testing::Test {
protected:
    // The dot is opaque white, so a sprite drawn with it shows the emitter's own colour. Both
    // files land in src before the test body runs and so belong to each build, whether or not the
    // test's script opens the art bundle.
    EffectRunTest() {
        dir.write("src/art/dot.png", testmedia::png(8, 8, 0xffffffffu));
        dir.write("src/lua/Fx.lua", kHelpers);
    }
    // Output goes to the same builtin directory each time, so a test that plays several games
    // builds each over the one before.
    Result build() {
        return run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
    }
    // Builds the game whose Main.lua is `main` (Fx.lua's helpers loaded first) and runs it.
    Result play(const std::string& main, const std::string& args) {
        dir.write("src/lua/Main.lua", "require 'Fx'\n" + main);
        const Result built = build();
        // ASSERT_EQ can't be used in a function that returns a value, so a failed build is
        // recorded with its output and the run still goes ahead.
        EXPECT_EQ(built.status, 0) << built.output;
        // DISPLAY is taken out of the environment so that the run doesn't depend on a desktop
        // session. The size and the fixed step are what the tests' pixel positions and particle
        // ages are worked out from: 320x180 pixels and 0.02 s a frame.
        return run("env -u DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") +
                   " --persistent " + dir.file("p") + " --jvm none --size 320x180 --fixed-delta 0.02 " + args);
    }
    // Starts with a space so that it can be appended straight to the frame count. Frames count
    // from 0, so a shot of frame 35 needs at least `--frames 36`; callers pass one more than the
    // frame they want.
    std::string shot(const std::string& file, int frame) {
        return " --screenshot " + dir.file(file) + " --screenshot-frame " + std::to_string(frame);
    }
    // Takes the same name that was given to shot, and reads the file from the test's directory, so
    // the run must have ended first.
    std::shared_ptr<bundle::Sprite> picture(const std::string& file) {
        return bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(dir.file(file)));
    }
    // (x, y) from the lower-left corner, as the world's pixels are reckoned.
    static ::testing::AssertionResult pixelIs(const bundle::Sprite& p, int x, int y, Rgb want, int tolerance = 3) {
        // The decoded rows run from the top down while y counts from the bottom: in a picture 180
        // high, y 90 is row 89. The point must lie inside the picture, as the index isn't checked.
        const int row = p.height() - 1 - y;
        // Four bytes a pixel: (210, 90) in a picture 320 wide is (89 * 320 + 210) * 4 = 114760.
        // The fourth byte, alpha, is not compared.
        const std::size_t i =
            (static_cast<std::size_t>(row) * static_cast<std::size_t>(p.width()) + static_cast<std::size_t>(x)) * 4;
        const Rgb got{p.pixels()[i], p.pixels()[i + 1], p.pixels()[i + 2]};
        for (int c = 0; c < 3; ++c) {
            // Each channel may be off by the tolerance on its own, which leaves room for rounding:
            // a colour of 0.25 is 63.75 of 255, and grey here is 64.
            if (std::abs(got[c] - want[c]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << got[0] << "," << got[1] << "," << got[2];
            }
        }
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir dir;
};

// Grey is the background that the camera helper sets; black is what a game without that camera
// shows where nothing is drawn.
const Rgb grey{64, 64, 64}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

// The speed of 0 keeps the three burst particles on one spot, so they look like a single square,
// and lives of 10 s outlast the 36 frames.
TEST_F(EffectRunTest, ABurstIsSeenWhereItWasBornAndARisingParticleWhereItsSpeedTookIt) {
    const Result r = play(R"(
function Main()
    camera()
    local still = emitter("Burst", 0.5, 0, {perSecond = 0, speed = 0, life = 10, size = 0.4,
                                            color = {1, 1, 0, 1}, bursts = {{count = 3}}})
    emitter("Rising", -1, -0.6, {perSecond = 0, speed = 1, life = 10, size = 0.2, color = {0, 1, 1, 1},
                                 shape = {kind = "point", arc = 0}, bursts = {{count = 1}}})
    coroutine.start(function()
        coroutine.step()
        print("burst " .. still.count .. ", playing " .. tostring(still.playing))
    end)
end
)",
                          "--frames 36" + shot("burst.png", 35));
    // An ASSERT, since the picture can only be read if the run got as far as writing it.
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO burst 3, playing true"), std::string::npos) << r.output;
    const auto p = picture("burst.png");
    // World x 0.5 is pixel 160 + 50 = 210, and a size of 0.4 is 40 pixels, so the square spans x
    // 190 to 230 and 235 lies just outside.
    EXPECT_TRUE(pixelIs(*p, 210, 90, {255, 255, 0})) << "a 40-pixel square about world (0.5, 0)";
    EXPECT_TRUE(pixelIs(*p, 235, 90, grey)) << "and no larger";
    // Born at y -0.6 in frame 5 (Main's), one unit a second for 0.6 s (30 frames of 0.02): at y 0.
    EXPECT_TRUE(pixelIs(*p, 60, 90, {0, 255, 255}));
    EXPECT_TRUE(pixelIs(*p, 60, 30, grey)) << "it has left where it was born";
}

TEST_F(EffectRunTest, TheSameSeedGivesTheSamePictureInEveryRunAndAnotherSeedAnother) {
    // Only the seed differs between the games. Speed, life, size, angle and spin are given as
    // ranges and the births are spread over a circle, so a different seed has plenty to change.
    const auto game = [](int seed) {
        return R"(
function Main()
    camera()
    local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art")
    local e = emitter("Confetti", 0, 0, {perSecond = 30, speed = {0.2, 1}, life = {0.3, 1.2}, size = {0.05, 0.2},
                                         color = {1, 0, 0, 1}, colorTo = {0, 0, 1, 1}, angle = {0, 90},
                                         spin = {-180, 180}, gravity = {0, -1},
                                         shape = {kind = "circle", radius = 0.6}, seed = )" +
               std::to_string(seed) + R"(, bursts = {{count = 40}}})
    e.sprite = art:LoadAsset("dot")
end
)";
    };
    // Each play rewrites Main.lua and rebuilds, so the screenshots need names of their own to be
    // compared afterwards.
    ASSERT_EQ(play(game(3), "--frames 21" + shot("a.png", 20)).status, 0);
    ASSERT_EQ(play(game(3), "--frames 21" + shot("b.png", 20)).status, 0);
    ASSERT_EQ(play(game(4), "--frames 21" + shot("c.png", 20)).status, 0);
    // The PNG files are compared byte for byte, without decoding or tolerance.
    const std::string a = engine::FileSystem::readFile(dir.file("a.png"));
    EXPECT_EQ(a, engine::FileSystem::readFile(dir.file("b.png"))) << "the same particles, pixel for pixel";
    EXPECT_NE(a, engine::FileSystem::readFile(dir.file("c.png")));
    const auto p = picture("a.png");
    // Two blank pictures would be equal as well, so this counts the pixels that differ from the
    // background by more than 10 in some channel, looking at every second pixel both ways.
    int coloured = 0;
    for (int y = 0; y < 180; y += 2) {
        for (int x = 0; x < 320; x += 2) coloured += pixelIs(*p, x, y, grey, 10) ? 0 : 1;
    }
    EXPECT_GT(coloured, 40) << "the confetti is seen";
}

// A screen canvas from a template: a red image under the emitter, a blue one over it, and the
// emitter inside a clip area (x 40 to 200, y 40 to 140) whose one particle is 120 units square
// about (120, 90): it shows over the red, under the blue, and not outside the clip area.
TEST_F(EffectRunTest, ACanvasEmitterIsDrawnBetweenTwoImagesAndClippedByItsMask) {
    // Gives the JSON member "transform" without a trailing comma. Anchors and pivot all sit at the
    // lower-left, so x and y are the rectangle's own lower-left corner: rect(40, 40, 160, 100)
    // covers x 40 to 200 and y 40 to 140.
    const auto rect = [](int x, int y, int w, int h) {
        return R"("transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                  "anchoredPosition": [)" +
               std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
               std::to_string(h) + "]}";
    };
    // The order of the children is the drawing order under test: Under, then Mask with Sparks
    // inside it, then Over. Sparks has no anchors or position of its own and sits at the middle of
    // Mask, (40 + 80, 40 + 50) = (120, 90).
    dir.write("src/fx/Reward.template", R"({"name": "Reward",
      "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Canvas", "sortOrder": 5}],
      "children": [
        {"name": "Under", )" + rect(40, 40, 100, 100) +
                                            R"(, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
        {"name": "Mask", )" + rect(40, 40, 160, 100) +
                                            R"(, "components": [{"type": "ClipArea"}],
         "children": [{"name": "Sparks", "transform": {"type": "UiTransform", "sizeDelta": [10, 10]},
           "components": [{"type": "CanvasEmitter", "perSecond": 0, "speed": 0, "life": 10, "size": 120,
                           "color": [0, 1, 0, 1], "bursts": [{"count": 1}]}]}]},
        {"name": "Over", )" + rect(150, 40, 50, 100) +
                                            R"(, "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]})");
    const Result r = play(R"(
function Main()
    local fx = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/fx")
    local reward = fx:LoadAsset("Reward.template"):Spawn()
    local sparks = reward.transform:Find("Mask/Sparks"):GetComponent("CanvasEmitter")
    coroutine.start(function()
        coroutine.step()
        print("sparks " .. sparks.count)
    end)
end
)",
                          "--frames 8" + shot("canvas.png", 7));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO sparks 1"), std::string::npos) << r.output;
    const auto p = picture("canvas.png");
    // The particle spans x 60 to 180 and y 30 to 150 before clipping. Here it covers Under, which
    // spans x 40 to 140; at x 165 it meets Over, which spans 150 to 200.
    EXPECT_TRUE(pixelIs(*p, 100, 90, green)) << "over the image before it";
    EXPECT_TRUE(pixelIs(*p, 50, 90, red)) << "the particle starts at x 60";
    EXPECT_TRUE(pixelIs(*p, 165, 90, blue)) << "under the image after it";
    // Both y 145 and y 35 lie within the unclipped particle, so black there can only come from the
    // clip area, which keeps y 40 to 140.
    EXPECT_TRUE(pixelIs(*p, 120, 145, black)) << "cut at the clip area's top";
    EXPECT_TRUE(pixelIs(*p, 120, 35, black)) << "and its bottom";
}

// Pop's seven particles live 0.1 s, about five steps, and its listeners are called once they are
// gone. Loop makes 50 a second, one a step, so it has some after three steps until Stop(true)
// clears them at once. The pcalls keep the deliberate mistakes from ending Main.
TEST_F(EffectRunTest, ScriptsPlayStopEmitAndHearWhenItStoppedAndBadCallsRaiseClearErrors) {
    const Result r = play(R"(
function Main()
    local e = emitter("Pop", 0, 0, {perSecond = 0, life = 0.1, playing = false})
    e:AddStoppedListener(function() print("stopped with " .. e.count .. " left") end)
    e:AddStoppedListener(function() error("no confetti left") end)
    e:Emit(7)
    print("emitted " .. e.count)
    local ok, err = pcall(e.Emit, e, -1)
    print(err)
    ok, err = pcall(function() e.gameObject:AddComponent("Emitter", {lifetime = 2}) end)
    print(err)
    ok, err = pcall(function() e.space = "screen" end)
    print(err)
    local looping = emitter("Loop", 0, 0, {perSecond = 50})
    coroutine.start(function()
        for i = 1, 3 do coroutine.step() end
        print("looping " .. tostring(looping.count > 0))
        looping:Stop(true)
        print("cleared " .. looping.count)
    end)
    looping:AddStoppedListener(function() print("loop stopped") end)
end
)",
                          "--frames 20");
    EXPECT_EQ(r.status, 1) << "the failing listener's error reached the engine\n" << r.output;
    // Each text is looked for anywhere in the output, so their order is not checked. The 6 is the
    // line of the second listener in Main.lua, counted with the require that play puts first.
    for (const char* line :
         {"INFO emitted 7", "Emit: a count from 0 to 100000", "AddComponent Emitter: unknown field \"lifetime\"",
          "an emitter's space is \"local\" or \"world\", not \"screen\"", "INFO stopped with 0 left",
          "stopped of Pop: lua/Main.lua:6: no confetti left", "INFO looping true", "INFO cleared 0",
          "INFO loop stopped"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}

TEST_F(EffectRunTest, AnEffectFileGivesAnEmitterItsFieldsAndTheComponentsOwnFieldsWin) {
    // The effect names its sprite by bundle and asset, and the script opens the art bundle before
    // it loads the effect.
    dir.write("src/fx/Coins.effect", R"({"perSecond": 0, "speed": 0, "life": 10, "size": 0.4,
      "color": [1, 1, 0, 1], "bursts": [{"count": 2}], "sprite": {"bundle": "art", "asset": "dot"}})");
    const Result r = play(R"(
function Main()
    camera()
    local fx = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/fx")
    Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art")
    local coins = emitter("Coins", -0.5, 0, {effect = fx:LoadAsset("Coins")})
    local red = emitter("RedCoins", 0.5, 0, {effect = fx:LoadAsset("Coins"), color = {1, 0, 0, 1}})
    coroutine.start(function()
        coroutine.step()
        print("coins " .. coins.count .. " " .. red.count .. ", sprite " .. coins.sprite.name)
    end)
end
)",
                          "--frames 8" + shot("coins.png", 7));
    ASSERT_EQ(r.status, 0) << r.output;
    // Both emitters report two particles, so the burst came from the file even where the component
    // set a colour of its own.
    EXPECT_NE(r.output.find("INFO coins 2 2, sprite dot"), std::string::npos) << r.output;
    const auto p = picture("coins.png");
    EXPECT_TRUE(pixelIs(*p, 110, 90, {255, 255, 0})) << "the file's colour";
    EXPECT_TRUE(pixelIs(*p, 210, 90, red)) << "the component's own colour over the file's";
}

// A particle shows the frames of its sheet along its life: a 2 x 2 sheet of red, green (top row),
// blue and yellow, one particle of a second's life, seen at four ages.
TEST_F(EffectRunTest, AParticleShowsItsSheetsFramesAlongItsLife) {
    // Each colour fills a 2 x 2 block of the 4 x 4 texture, so the pixel at the particle's middle
    // has the same colour all round it. The second emitter is there only for its error: its sheet
    // asks for 3 frames with 2 columns and no rows given.
    const std::string main = R"(
function Main()
    camera()
    local sheet = Engine.Texture.Create(4, 4)
    local colors = {{Color.New(1, 0, 0, 1), Color.New(0, 1, 0, 1)}, {Color.New(0, 0, 1, 1), Color.New(1, 1, 0, 1)}}
    for y = 0, 3 do
        for x = 0, 3 do sheet:SetPixel(x, y, colors[math.floor(y / 2) + 1][math.floor(x / 2) + 1]) end
    end
    local e = emitter("Flames", 0, 0, {perSecond = 0, speed = 0, life = 1, size = 0.4, bursts = {{count = 1}},
                                       sheet = {columns = 2, rows = 2}})
    e.texture = sheet
    local ok, err = pcall(function() e.gameObject:AddComponent("Emitter", {sheet = {columns = 2, frames = 3}}) end)
    print(err)
end
)";
    // Born in frame 6, 0.02 s a frame: frame N shows the particle at about (N - 6) * 0.02 s.
    const struct {
        // Four frames share a life of 1 s, 0.25 s each. Frame 22 is age 0.32, the second cell,
        // green; frame 50 is age 0.88, the fourth, yellow. Each age is at least three steps away
        // from a change of cell, so a birth one frame earlier or later would not matter.
        int frame;
        Rgb color;
    } ages[] = {{10, red}, {22, green}, {36, blue}, {50, {255, 255, 0}}};
    for (const auto& age : ages) {
        const std::string file = "sheet" + std::to_string(age.frame) + ".png";
        // A run is asked for one screenshot, so each age replays the game from the start; the
        // fixed step puts the particle at the same age for a given frame.
        const Result r = play(main, "--frames " + std::to_string(age.frame + 1) + shot(file, age.frame));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("a sheet of `frames` from 1 to columns × rows"), std::string::npos) << r.output;
        EXPECT_TRUE(pixelIs(*picture(file), 160, 90, age.color)) << "frame " << age.frame;
    }
}

TEST_F(EffectRunTest, BundletoolRefusesABadEmitterInATemplateAndABadEffectFile) {
    // A valid Main.lua leaves the three files under fx as the ones at fault.
    dir.write("src/lua/Main.lua", "function Main() end\n");
    // The life range is the wrong way round, low 2 above high 1, and that is the problem looked
    // for below.
    dir.write("src/fx/Smoke.template", R"({"name": "Smoke",
      "components": [{"type": "Emitter", "life": [2, 1], "shape": {"kind": "cone", "angle": 30}}]})");
    dir.write("src/fx/Sparks.effect", R"({"perSecond": 10, "bursts": [{"at": 0, "count": 5, "times": 0}]})");
    // The JSON stops after a comma with its brace still open, so this file fails to parse, while
    // Sparks.effect parses and fails on its burst's `times` of 0.
    dir.write("src/fx/Broken.effect", R"({"perSecond": 10,)");
    // Runs bundletool directly, since build() doesn't pass --keep-going, and one run has to report
    // the problems of all three files.
    const Result r =
        run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin") + " --keep-going");
    EXPECT_NE(r.status, 0);
    for (const char* problem :
         {"fx/Smoke.template: template Smoke.template at Smoke: component Emitter: field \"life\" "
          "must be a number or a list of two numbers (low, high), seconds from 0.001 up",
          "fx/Sparks.effect: field \"bursts\" must be a list of bursts", "fx/Broken.effect: effect Broken.effect"}) {
        EXPECT_NE(r.output.find(problem), std::string::npos) << problem << "\n" << r.output;
    }
    // Going on after an error must still leave no output for the faulty bundle.
    EXPECT_FALSE(std::filesystem::exists(dir.file("builtin/data/fx"))) << "nothing built";
}

} // namespace
