// The runner's front end as a user meets it: a game built by bundletool, its windows spawned by its
// scripts, pictures taken with --screenshot, pointer actions replayed from an --input file, and one
// run in a window on a virtual display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "TestMedia.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using Result = testsupport::CommandResult;
// The command goes through a shell, so a test can put an environment setting such as DISPLAY=...
// in front of the program.
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

using Rgb = std::array<int, 3>;

// A node whose rectangle has its top-left corner at (x, top) of the 1280 × 720 design (y down).
std::string node(const std::string& name, int x, int top, int w, int h, const std::string& components,
                 const std::string& children = "") {
    // Anchors and pivot are all at the lower-left corner, so the position runs upwards from the
    // bottom while `top` runs downwards: top 100 and height 100 give 720 - 100 - 100 = 520. This
    // holds for a parent that fills the whole design. `components` and `children` are the insides
    // of JSON lists, so several entries need commas between them.
    return R"({"name": ")" + name +
           R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )" +
           R"("anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(720 - top - h) +
           R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + R"(]}, "components": [)" +
           components + R"(], "children": [)" + children + "]}";
}

// A toggle whose on-graphic "Check" is a green square inside it.
std::string toggle(const std::string& name, int x, int top) {
    // The anchors stretch the check over the toggle and sizeDelta takes 40 units off each
    // dimension, which makes it 160 × 60 in a toggle of 200 × 100.
    const std::string check =
        R"({"name": "Check", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [-40, -40]},)"
        R"( "components": [{"type": "Image", "color": [0, 1, 0, 1]}]})";
    // fadeSeconds is 0 so that a picture taken a few frames after a click shows the final colour
    // and not a blend.
    return node(
        name, x, top, 200, 100,
        R"({"type": "Image", "color": [0.8, 0.8, 0.8, 1]}, {"type": "Toggle", "onGraphic": "Check",
          "colors": {"fadeSeconds": 0}})",
        check);
}

// A game whose Main spawns a panel into layer1: two toggles, a button that turns red while pressed,
// and a Chinese label in the default font, on a grey background. The screen is 640 × 360, half
// the design, so design units are half pixels.
class DesktopRunTest : public ::testing::Test {
protected:
    DesktopRunTest() {
        // The panel stretches over its whole parent, which node() needs for its positions. Halved
        // to pixels, the centre of Sound is (100, 75), of Music (100, 175) and of Ok (500, 75);
        // the label covers x 350 to 600 and y 250 to 300. The input file and the pixel checks use
        // these numbers, so they have to change together.
        const std::string panel =
            R"({"name": "Panel", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0]},)"
            R"( "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}], "children": [)" +
            toggle("Sound", 100, 100) + "," + toggle("Music", 100, 300) + "," +
            node(
                "Ok", 900, 100, 200, 100,
                R"({"type": "Image"}, {"type": "Button", "colors": {"pressed": [1, 0, 0, 1],
                  "highlighted": [1, 1, 1, 1], "selected": [1, 1, 1, 1], "fadeSeconds": 0}})") +
            "," +
            node("Label", 700, 500, 500, 100,
                 R"({"type": "Text", "text": "信息匹配成功", "fontSize": 60, "color": [1, 1, 1, 1]})") +
            "]}";
        // The folder name becomes the bundle name: src/panel is what the script opens as
        // /data/panel.
        dir.write("src/panel/Panel.template", panel);
        dir.write("src/lua/Main.lua",
                  "function Main()\n"
                  "  local layer1 = Engine.GameObject.Find('Canvas').transform:Find('layer1')\n"
                  "  local bundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/panel')\n"
                  "  bundle:LoadAsset('Panel.template'):Spawn(layer1)\n"
                  "  print('panel shown')\n"
                  "end\n");
        // Each test builds the game anew in its own folder. A failure is reported with EXPECT_EQ
        // because ASSERT_EQ can't be used in a constructor; the test body then still runs.
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(built.status, 0) << built.output;
        // Screen positions from the top-left corner, in pixels of the 640 × 360 screen.
        dir.write("input.txt", "# Sound: a click\n"
                               "10 move 100 75\n"
                               "10 press 100 75\n"
                               "11 release 100 75\n"
                               "# Music: pressed, dragged away and released elsewhere, so no click\n"
                               "12 press 100 175\n"
                               "13 move 300 300\n"
                               "14 release 300 300\n"
                               "# Ok: held down over frame 16\n"
                               "15 press 500 75\n"
                               "17 release 500 75\n");
    }
    // `prefix` stands directly before the program's path, so it has to end with a space unless it
    // is empty. The fixed step, about 1/60 s, makes game time depend on the frame number and not
    // on the machine's speed, so that the frames named in input files and screenshot options mean
    // the same in every run.
    Result runGame(const std::string& prefix, const std::string& args) {
        return run(prefix + std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") + " --persistent " +
                   dir.file("p") + " --jvm none --size 640x360 --fixed-delta 0.016666 " + args);
    }
    // Takes the bare name of a file in `dir`, while the --screenshot option is given the full
    // path.
    std::shared_ptr<bundle::Sprite> picture(const std::string& file) {
        return bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(dir.file(file)));
    }
    // Compares red, green and blue, and leaves alpha out. Pixels are four bytes each, row by row
    // from the top: (100, 75) in a picture 640 wide starts at (75 × 640 + 100) × 4 = 192400. The
    // point must lie inside the picture. The tolerance of 3 absorbs rounding in colours and
    // blending.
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
    // Pixels of the label's rectangle that are not the grey background, and those beside it.
    static std::pair<int, int> labelInk(const bundle::Sprite& p) {
        // The area searched is the label's rectangle with a margin: 50 pixels to the left, 40 to
        // the right, 10 above and 60 below. No other widget reaches into it, so whatever is found
        // beside the rectangle has spilled out of the label. The picture must be 640 × 360.
        int inside = 0;
        int beside = 0;
        for (int y = 240; y < 360; ++y) {
            for (int x = 300; x < 640; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4;
                // White text on grey differs in all channels, so red alone is enough. Values from
                // 57 to 97 still count as background, which leaves out the faintest edges of the
                // letters.
                if (std::abs(p.pixels()[i] - 77) <= 20) continue;
                (x >= 350 && x < 600 && y >= 250 && y < 300 ? inside : beside)++;
            }
        }
        return {inside, beside};
    }
    // What the input file must have done by frame 16 (the button still held).
    void expectInputEffects(const bundle::Sprite& p) {
        // The points are the centres of the three widgets, where a check would be drawn. A toggle
        // that is off shows its own 0.8 × 255 = 204 there.
        EXPECT_TRUE(pixelIs(p, 100, 75, {0, 255, 0})) << "Sound was clicked on: its check shows";
        EXPECT_TRUE(pixelIs(p, 100, 175, {204, 204, 204})) << "Music was dragged off before the release: still off";
        EXPECT_TRUE(pixelIs(p, 500, 75, {255, 0, 0})) << "Ok is held down";
    }

    // Holds the sources, the built games, the input files and the pictures of one test; derived
    // fixtures put theirs beside them under other names.
    testsupport::TempDir dir;
};

// The panel's background: 0.3 × 255 = 76.5, rounded up.
const Rgb grey{77, 77, 77};

TEST_F(DesktopRunTest, ScreenshotsNeedNoDisplayAndShowTheScriptsWindows) {
    // Both display variables are removed, so the run can't open a window by way of the developer's
    // desktop. Each --screenshot is followed by the --screenshot-frame that belongs to it, and the
    // pair may be repeated.
    const Result r = runGame("env -u DISPLAY -u WAYLAND_DISPLAY ", "--frames 12 --screenshot " + dir.file("a.png") +
                                                                       " --screenshot-frame 9 --screenshot " +
                                                                       dir.file("b.png") + " --screenshot-frame 12");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("INFO screenshot " + dir.file("a.png") + " (640x360)"), std::string::npos) << r.output;
    const auto a = picture("a.png");
    ASSERT_EQ(a->width(), 640);
    ASSERT_EQ(a->height(), 360);
    EXPECT_TRUE(pixelIs(*a, 5, 5, grey)) << "the panel's background";
    EXPECT_TRUE(pixelIs(*a, 100, 75, {204, 204, 204})) << "a toggle that is off hides its check";
    EXPECT_TRUE(pixelIs(*a, 500, 75, {255, 255, 255})) << "the button";
    const auto [inside, beside] = labelInk(*a);
    // The rectangle has 250 × 50 = 12500 pixels. 500 of them is a low bar that doesn't depend on
    // the exact shapes of the font, yet fails when the text is left out.
    EXPECT_GT(inside, 500) << "the Chinese label is drawn (from the fallback font)";
    EXPECT_EQ(beside, 0) << "and only inside its rectangle";
    // Frame 12 is the last of the run, and a picture of it is still taken.
    EXPECT_TRUE(std::filesystem::exists(dir.file("b.png")));
}

TEST_F(DesktopRunTest, AnInputFileClicksATogglePressesAButtonAndADragAwayClicksNothing) {
    // The three pictures stand around the input: frame 9 is before the first action, frame 16 lies
    // between the press of Ok at 15 and its release at 17, and frame 20 is after everything.
    const Result r = runGame("env -u DISPLAY ", "--frames 20 --input " + dir.file("input.txt") + " --screenshot " +
                                                    dir.file("before.png") + " --screenshot-frame 9 --screenshot " +
                                                    dir.file("held.png") + " --screenshot-frame 16" + " --screenshot " +
                                                    dir.file("after.png") + " --screenshot-frame 20");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto before = picture("before.png");
    EXPECT_TRUE(pixelIs(*before, 100, 75, {204, 204, 204}));
    EXPECT_TRUE(pixelIs(*before, 500, 75, {255, 255, 255}));
    expectInputEffects(*picture("held.png"));
    const auto after = picture("after.png");
    // A toggle keeps its state after the release, while a button goes back to its normal colour;
    // the two checks here show the difference.
    EXPECT_TRUE(pixelIs(*after, 100, 75, {0, 255, 0})) << "the toggle stays on";
    EXPECT_TRUE(pixelIs(*after, 500, 75, {255, 255, 255})) << "the button is up again";
}

TEST_F(DesktopRunTest, AScreenshotOfAFrameTheRunNeverReachesFailsIt) {
    // The run has 10 frames and the picture is wanted of frame 11. The game itself runs well, so
    // the status is the sign a calling script gets that a picture is missing.
    const Result r = runGame("", "--frames 10 --screenshot " + dir.file("late.png") + " --screenshot-frame 11");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR screenshot " + dir.file("late.png") +
                            " of frame 11 not taken: the run ended after frame 10"),
              std::string::npos)
        << r.output;
    // Here the frame is reached but the folder doesn't exist. This fails the run with 1 too,
    // unlike a bad input file, which ends it with 2.
    const Result unwritable = runGame("", "--frames 10 --screenshot /nonexistent/dir/x.png --screenshot-frame 10");
    EXPECT_EQ(unwritable.status, 1) << unwritable.output;
    EXPECT_NE(unwritable.output.find("screenshot '/nonexistent/dir/x.png' cannot be written"), std::string::npos)
        << unwritable.output;
}

TEST_F(DesktopRunTest, ABadInputFileIsRefusedBeforeTheRunWithItsLine) {
    // The first line is valid, so the message has to count lines from 1 to name the second.
    dir.write("bad.txt", "10 press 1 2\n11 tap 1 2\n");
    Result r = runGame("", "--frames 10 --input " + dir.file("bad.txt"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(dir.file("bad.txt") + " line 2: unknown action 'tap'"), std::string::npos) << r.output;
    // A file that can't be read gets the same status as one with a bad line.
    r = runGame("", "--frames 10 --input " + dir.file("missing.txt"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("input file '" + dir.file("missing.txt") + "' cannot be read"), std::string::npos)
        << r.output;
}

// Drag and drop as an input file makes it: a panel with a red Gem that can be dragged, a grey
// Slot of the same matching text and a blue Coin of another (both only drop targets), on the
// 640 × 360 screen. The Gem goes onto the Coin first, then onto the Slot.
class DragRunTest : public DesktopRunTest {
protected:
    // The base constructor has already built its own game into "builtin". This one uses separate
    // source, output and persistent folders, so the two don't mix.
    DragRunTest() {
        // The colours are written as red, green, blue and alpha, one byte each, so 0xff0000ff is
        // opaque red. The 8 × 8 pictures are stretched over widgets of 200 × 200 units, which is
        // 100 × 100 pixels.
        dir.write("drag/art/gem.png", testmedia::png(8, 8, 0xff0000ffu));
        dir.write("drag/art/slot.png", testmedia::png(8, 8, 0x808080ffu));
        dir.write("drag/art/coin.png", testmedia::png(8, 8, 0x0000ffffu));
        // Makes the two components of one widget: the picture, and the drag behaviour with the
        // text that a drop compares. With `drag` false the widget can still be dropped on.
        const auto widget = [](const std::string& sprite, bool drag, const std::string& matching) {
            return R"({"type": "Image", "sprite": {"bundle": "art", "asset": ")" + sprite +
                   R"("}}, {"type": "WidgetForDrag", "drag": )" + (drag ? "true" : "false") + R"(, "matching": ")" +
                   matching + R"("})";
        };
        dir.write(
            "drag/panel/Panel.template",
            R"({"name": "Panel", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0]},)"
            R"( "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}], "children": [)" +
                node("Gem", 100, 100, 200, 200, widget("gem", true, "gem")) + "," +
                node("Slot", 900, 100, 200, 200, widget("slot", false, "gem")) + "," +
                node("Coin", 500, 400, 200, 200, widget("coin", false, "coin")) + "]}");
        // The template names its sprites by bundle and asset, so the script opens the art bundle
        // before it spawns the panel.
        dir.write("drag/lua/Main.lua",
                  "function Main()\n"
                  "  local layer1 = Engine.GameObject.Find('Canvas').transform:Find('layer1')\n"
                  "  Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/art')\n"
                  "  local bundle = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/panel')\n"
                  "  bundle:LoadAsset('Panel.template'):Spawn(layer1)\n"
                  "end\n");
        const Result built =
            run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("drag") + " " + dir.file("drag-builtin"));
        EXPECT_EQ(built.status, 0) << built.output;
        // Gem's centre is (100, 100) on the screen, Slot's (500, 100), Coin's (300, 250).
        dir.write("drag.txt",
                  "10 press 100 100\n11 move 115 100\n12 move 200 170\n13 move 300 250\n14 release 300 250\n"
                  "20 press 100 100\n21 move 115 100\n22 move 300 100\n23 move 480 100\n24 move 500 100\n26 release "
                  "500 100\n");
    }
    // Replays drag.txt in each run. A test with other pointer actions has to put its command
    // together itself.
    Result runDrag(const std::string& args) {
        return run(std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("drag-builtin") + " --persistent " +
                   dir.file("dp") + " --jvm none --size 640x360 --fixed-delta 0.016666 --input " +
                   dir.file("drag.txt") + " " + args);
    }
};

TEST_F(DragRunTest, AnInputFileDragsAWidgetOntoItsMatchAndTheTargetShowsItsSprite) {
    // Frame 25 falls between the last move at 24 and the release at 26, so the copy is still on
    // the screen with the pointer at (500, 100). By frame 30 both drops are done.
    const Result r = runDrag("--frames 30 --screenshot " + dir.file("dragging.png") +
                             " --screenshot-frame 25 --screenshot " + dir.file("after.png") + " --screenshot-frame 30");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string matched = "INFO 信息匹配成功\n";
    const auto mismatch = r.output.find("INFO 信息匹配失败\n");
    const auto match = r.output.find(matched);
    ASSERT_NE(mismatch, std::string::npos) << "the drop on the Coin compares other texts\n" << r.output;
    ASSERT_NE(match, std::string::npos) << r.output;
    // The input drops on the Coin first, so the line for the mismatch has to come before the one
    // for the match.
    EXPECT_LT(mismatch, match);
    // Both messages begin with these four characters, so a search from the end of the match finds
    // a further line of either kind.
    EXPECT_EQ(r.output.find("信息匹配", match + matched.size()), std::string::npos) << "two drops, two lines\n" << r.output;

    const auto dragging = picture("dragging.png");
    // The copy keeps the Gem's pivot, its lower-left corner, at the pointer.
    EXPECT_TRUE(pixelIs(*dragging, 550, 50, {202, 23, 23})) << "the faded copy (alpha 0.7) over the background";
    // With the pointer at (500, 100) the copy covers x 500 to 600 and y 0 to 100. Red over the
    // Slot's 128 gives 0.7 × 255 + 0.3 × 128 = 217, and 0.3 × 128 = 38 for green and blue. Over
    // the background's 77 the same sum gives 202 and 23.
    EXPECT_TRUE(pixelIs(*dragging, 520, 90, {217, 38, 38})) << "and over the Slot";
    // This point is inside the Slot, left of the copy and below it, so the Slot's own colour must
    // show unmixed.
    EXPECT_TRUE(pixelIs(*dragging, 470, 120, {128, 128, 128})) << "the Slot beside the copy";
    const auto after = picture("after.png");
    EXPECT_TRUE(pixelIs(*after, 500, 100, {255, 0, 0})) << "the Slot shows the Gem's sprite";
    // The failed drop at frame 14 must leave its target unchanged.
    EXPECT_TRUE(pixelIs(*after, 300, 250, {0, 0, 255})) << "the Coin is as it was";
    // The second drag starts from the same point as the first, which also needs the Gem to stay in
    // place.
    EXPECT_TRUE(pixelIs(*after, 100, 100, {255, 0, 0})) << "the Gem stays where it was";
}

// Objects and their components made by a script, with no template: a sprite from a bundle handed
// over as a handle, a colour given as a Color, a component taken away again, and a misspelt field
// refused with the same check a template gets.
TEST_F(DesktopRunTest, ComponentsAddedFromAScriptShow) {
    // The files go into the sources of the base fixture. Main.lua is replaced, so the panel is
    // built once more but not spawned.
    dir.write("src/art/red.png", testmedia::png(8, 8, 0xff0000ffu));
    // pcall catches the two refusals, so their messages are printed and Main runs to its end. The
    // method is passed as a function and needs its object as the first argument; select(2, ...)
    // keeps the message and drops the false in front of it. Colours are given once as a Color and
    // once as a plain table.
    dir.write("src/lua/Main.lua", R"(
        local function box(name, x)
            local o = Engine.GameObject.NewWithTransform(name, "UiTransform", {anchorMin = Vector2.New(0, 0),
                anchorMax = Vector2.New(0, 0), pivot = Vector2.New(0, 0), anchoredPosition = Vector2.New(x, 200),
                sizeDelta = Vector2.New(200, 200)})
            o.transform:SetParent(Engine.GameObject.Find("Canvas").transform:Find("layer1"), false)
            return o
        end
        function Main()
            local art = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. "/data/art")
            local image = box("Red", 100):AddComponent("Image", {sprite = art:LoadAsset("red")})
            print("added " .. image.name .. " " .. tostring(image.sprite.width))
            box("Blue", 500):AddComponent("Image", {color = Color.New(0, 0, 1, 1)})
            local gone = box("Gone", 900)
            gone:AddComponent("Image", {color = {0, 1, 0, 1}})
            print("removed " .. tostring(gone:RemoveComponent("Image")))
            local ok, err = pcall(gone.AddComponent, gone, "Text", {text = "hi", fontsize = 20})
            print("refused: " .. tostring(err))
            print("no such type: " .. tostring(select(2, pcall(gone.AddComponent, gone, "Sparkle"))))
        end)");
    ASSERT_EQ(run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("made")).status, 0);
    // runGame() would start the game in "builtin", so the command is written out here for the one
    // in "made".
    const Result r =
        run(std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("made") + " --persistent " + dir.file("p2") +
            " --jvm none --size 640x360 --fixed-delta 0.016666 --frames 10 --screenshot " + dir.file("made.png") +
            " --screenshot-frame 10");
    EXPECT_EQ(r.status, 0) << r.output;
    // The component answers with the name of its object, and 8 is the width of the picture behind
    // the sprite.
    EXPECT_NE(r.output.find("added Red 8"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("removed true"), std::string::npos) << r.output;
    // Field names are matched with their case: the field is called fontSize.
    EXPECT_NE(r.output.find(R"(refused: AddComponent Text: unknown field "fontsize")"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(R"(no such type: AddComponent: no component type is named "Sparkle")"), std::string::npos)
        << r.output;
    const auto p = picture("made.png");
    ASSERT_NE(p, nullptr);
    // Design units are half pixels; the boxes stand 200 units up from the bottom of the 720.
    EXPECT_TRUE(pixelIs(*p, 100, 210, {255, 0, 0})) << "the sprite handed over";
    // Blue covers 500 to 700 units across and 200 to 400 up, which is 320 to 520 down from the
    // top. Halved, that is x 250 to 350 and y 160 to 260 with the centre at (300, 210).
    EXPECT_TRUE(pixelIs(*p, 300, 210, {0, 0, 255})) << "the colour";
    EXPECT_FALSE(pixelIs(*p, 500, 210, {0, 255, 0})) << "the image taken away draws nothing";
}

// A move of 10 screen pixels from the press starts a drag (the faded copy follows the pointer); one
// of 9 does not.
TEST_F(DragRunTest, TenPixelsFromThePressStartADragAndNineDoNot) {
    // The first press moves 109 - 100 = 9 pixels and the second 10, so the two runs of actions
    // stand on either side of the limit. Each picture is taken between the move and the release,
    // at frames 12 and 22.
    dir.write("short.txt", "10 press 100 100\n11 move 109 100\n13 release 109 100\n"
                           "20 press 100 100\n21 move 110 100\n23 release 110 100\n");
    const Result r = run(std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("drag-builtin") + " --persistent " +
                         dir.file("dp") + " --jvm none --size 640x360 --fixed-delta 0.016666 --frames 24 --input " +
                         dir.file("short.txt") + " --screenshot " + dir.file("nine.png") + " --screenshot-frame 12" +
                         " --screenshot " + dir.file("ten.png") + " --screenshot-frame 22");
    ASSERT_EQ(r.status, 0) << r.output;
    // The copy's lower-left corner is at the pointer: it covers x 110–210, y 0–100.
    EXPECT_TRUE(pixelIs(*picture("nine.png"), 180, 60, grey)) << "9 pixels: no copy";
    // The point (180, 60) is outside the Gem, which ends at x 150, so nothing but the copy can
    // colour it. The value is the Gem's red at alpha 0.7 over the grey background.
    EXPECT_TRUE(pixelIs(*picture("ten.png"), 180, 60, {202, 23, 23})) << "10 pixels: the faded copy at the pointer";
}

// The window on a virtual display: the same game and input, the picture read back from the window.
TEST_F(DesktopRunTest, InAWindowTheInputFileAndTheScreenshotWorkTheSame) {
    // The screen is larger than the 640 × 360 window, so the window fits on it whole.
    testsupport::XvfbDisplay display(1024, 768);
    ASSERT_TRUE(display.running()) << display.error();
    // DISPLAY is set for this one command, so the test program's own environment stays as it is.
    // Frame 16 is the one expectInputEffects() describes, with Ok still held.
    const Result r = runGame("DISPLAY=" + display.name() + " ", "--window --frames 20 --input " +
                                                                    dir.file("input.txt") + " --screenshot " +
                                                                    dir.file("window.png") + " --screenshot-frame 16" + " --stats 10");
    ASSERT_EQ(r.status, 0) << r.output;
    // The renderer's name is left open, as it depends on the machine.
    EXPECT_NE(r.output.find("INFO window: 640x360, renderer "), std::string::npos) << r.output;
    // With a window, the statistics count the renderer submissions of the game's last frame.
    const std::regex stats(R"(stats: frames 11-20: .*; draw calls ([1-9][0-9]*); )");
    // --stats 10 reports in blocks of ten frames, and this is the second block. The pattern wants
    // a count that doesn't begin with 0, so a window in which nothing was drawn fails the test.
    EXPECT_TRUE(std::regex_search(r.output, stats)) << r.output;
    const auto p = picture("window.png");
    ASSERT_EQ(p->width(), 640);
    EXPECT_TRUE(pixelIs(*p, 5, 5, grey));
    expectInputEffects(*p);
    // The same limits as in the run without a display: the label must look alike on both paths.
    const auto [inside, beside] = labelInk(*p);
    EXPECT_GT(inside, 500);
    EXPECT_EQ(beside, 0);
}

// A font size far beyond what a font opens at, from a template or a script: the text object and
// the size are named, and the frames go on drawing.
TEST(DesktopTextRunTest, AHugeFontSizeIsNamedWithItsTextObject) {
    // Stands outside the fixture because it needs a build without the checks and a game of its
    // own.
    testsupport::TempDir dir;
    // Shared by all three objects, and without the outer braces, so that more fields can follow
    // it.
    const std::string rect = R"("transform": {"type": "UiTransform", "sizeDelta": [400, 100]})";
    dir.write("src/texts/Huge.template",
              R"({"name": "Huge", )" + rect + R"(, "children": [{"name": "Title", )" + rect +
                  R"(, "components": [{"type": "Text", "text": "big", "fontSize": 1000000}]}]})");
    // This template is valid with its size of 40. The script raises the size after the spawn,
    // which takes the second way to a huge font size.
    dir.write("src/texts/Label.template",
              R"({"name": "Label", )" + rect + R"(, "components": [{"type": "Text", "text": "hi", "fontSize": 40}]})");
    // The spawn of Huge is expected to fail. pcall turns the error into a printed line, and the
    // script goes on to the Label.
    dir.write("src/lua/Main.lua",
              "function Main()\n"
              "  local layer1 = Engine.GameObject.Find('Canvas').transform:Find('layer1')\n"
              "  local b = Engine.AssetBundle.Open(Engine.Application.streamingAssetsPath .. '/data/texts')\n"
              "  local ok, err = pcall(function() return b:LoadAsset('Huge.template'):Spawn(layer1) end)\n"
              "  print('huge: ' .. tostring(err))\n"
              "  local text = b:LoadAsset('Label.template'):Spawn(layer1):GetComponent('Text')\n"
              "  text.fontSize = 1000000\n"
              "  print('label size ' .. text.fontSize)\n"
              "end\n");
    // Huge.template is refused by a checked build; this one shows how the game meets it.
    const Result built =
        run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin") + " --no-check");
    ASSERT_EQ(built.status, 0) << built.output;
    const Result r = run(std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") + " --persistent " +
                         dir.file("p") + " --jvm none --size 640x360 --fixed-delta 0.016666 --frames 8 --screenshot " +
                         dir.file("s.png") + " --screenshot-frame 8");
    // Neither of the two sizes may end the run or keep frame 8 from being drawn.
    EXPECT_EQ(r.status, 0) << r.output;
    // The two ways end differently. A template with a size above 1000 is refused, with the path
    // Huge/Title in the message. A size set by a script is lowered to 1000 with a warning, and the
    // script reads back 1000, not the 1000000 it wrote.
    for (const char* line : {"template Huge.template at Huge/Title: component Text: field \"fontSize\" must be a whole "
                             "number from 1 to 1000, not 1000000",
                             "WARN Text on 'Label': font size 1000000 is above 1000, the largest a text is drawn at; "
                             "it is drawn at 1000\n",
                             "INFO label size 1000\n"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
    EXPECT_EQ(r.output.find("does not open"), std::string::npos) << r.output;
}

} // namespace
