/*
 * Draws small windows into a picture and checks single pixels, areas of ink and the painter's own
 * counters. Each test writes its bundles as in-memory files, PNG images and JSON window templates,
 * then builds them, spawns a window by its bundle's name and shoots a picture. Pixel checks prove
 * what is shown; the counters prove how it was drawn, such as how many submissions, atlas pages,
 * uploads and text rasterisations it took. Positions given to the nodes count from the window's
 * top-left corner, so at scale 1 they can be compared directly with picture pixels.
 */
#include "platform/desktop/Painter.h"

#include <gtest/gtest.h>

#include "DesktopTestBed.h"
#include "PictureProbe.h"
#include "TestMedia.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiGroup.h"

namespace {

using desktoptest::DesktopTestBed;
using desktoptest::filling;
using desktoptest::inkIn;
using desktoptest::node;
using desktoptest::pixelIs;
using desktoptest::pngOf;
using desktoptest::Rgb;
using desktoptest::window;

// Pure colours, so that a wrong tint, blend or neighbouring sprite changes at least one channel by
// a wide margin.
const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};

// The fields are pasted as raw JSON after a comma, so at least one has to be given and the caller
// does the quoting.
std::string image(const std::string& fields) { return R"({"type": "Image", )" + fields + "}"; }
std::string text(const std::string& fields) { return R"({"type": "Text", )" + fields + "}"; }

class PainterTest : public ::testing::Test {
protected:
    DesktopTestBed& bed() { return *bed_; }
    // A new test bed for the next case of a table (one engine runs at a time).
    DesktopTestBed& fresh() {
        // The old bed has to be gone before the new one is constructed. Assigning the new one
        // directly would build it while the old engine was still running.
        bed_.reset();
        bed_ = std::make_unique<DesktopTestBed>();
        return *bed_;
    }

private:
    // Created together with the fixture, so a test with a single scene can use bed() at once; only
    // tests that loop over cases need fresh().
    std::unique_ptr<DesktopTestBed> bed_ = std::make_unique<DesktopTestBed>();
};

// ---- images ----

TEST_F(PainterTest, ImagesShowTheirSpriteTintAndAlphaAtKnownPoints) {
    // The four images stand apart on a black screen, so each probe sees one of them or the bare
    // background, and never a blend of two images.
    bed().build({
        // Four quadrants, so that a flipped or turned sprite shows.
        {"art/quadrants.png", pngOf(2, 2, {red, green, blue, white})},
        {"art/white.png", pngOf(1, 1, {white})},
        {"art/halfred.png", testmedia::png(2, 2, 0xff000080u)},
        {"win/Win.template",
         window("Win",
                node("Plain", 0, 0, 40, 40, image(R"("color": [0, 0, 1, 1])")) + "," +
                    node("Quadrants", 50, 0, 100, 100, image(R"("sprite": {"bundle": "art", "asset": "quadrants"})")) +
                    "," +
                    node("Tinted", 160, 0, 40, 40,
                         image(R"("sprite": {"bundle": "art", "asset": "white"}, "color": [1, 0.5, 0, 1])")) +
                    "," +
                    node("HalfRed", 210, 0, 40, 40, image(R"("sprite": {"bundle": "art", "asset": "halfred"})")))},
    });
    bed().spawn("win");
    const desktop::Picture p = bed().shoot();
    struct Probe {
        int x, y;
        Rgb want;
    };
    // The quadrant sprite covers x 50 to 150 and y 0 to 100, so its four pixels are 50 wide each
    // and their centres lie at 75 and 125 across, 25 and 75 down. The tinted probe expects 255 ×
    // 0.5 ≈ 128 in green, and the half-transparent red 255 × 128 / 255 = 128 over black.
    const Probe probes[] = {
        {20, 20, blue}, // a plain quad of its colour
        {75, 25, red},
        {125, 25, green},
        {75, 75, blue},
        {125, 75, white},         // the sprite's top-left stays at the top-left
        {180, 20, {255, 128, 0}}, // white sprite times the colour
        {230, 20, {128, 0, 0}},   // the sprite's own alpha over the black screen
        {20, 60, black},
        {300, 200, black}, // nothing drawn there
    };
    // Magnified sprites are filtered: a quadrant's centre may take a trace of its neighbours.
    for (const Probe& probe : probes)
        EXPECT_TRUE(pixelIs(p, probe.x, probe.y, probe.want, 6)) << probe.x << "," << probe.y;
}

// A 12 × 12 frame sprite: 4 × 4 red corners, green edges, a blue centre, borders 4 on every side;
// on a canvas of scale 2, two sliced images of 70 × 50 units (140 × 100 pixels) with their
// top-left corners at (10, 10) and (170, 10): the second leaves its centre out.
TEST_F(PainterTest, ASlicedImageKeepsItsCornersUnstretched) {
    std::vector<Rgb> frame;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Columns and rows 4 to 7 are the middle. A pixel is a corner when it is outside the
            // middle both ways, an edge when only one way, and the centre otherwise.
            const bool sideX = x < 4 || x >= 8, sideY = y < 4 || y >= 8;
            frame.push_back(sideX && sideY ? red : sideX || sideY ? green : blue);
        }
    }
    // Anchors and pivot are at the top-left and y points upward, so the offset -5 means 5 units
    // down. At scale 2, left 5 starts at pixel 10, left 85 at pixel 170, and the size of 70 × 50
    // units covers 140 × 100 pixels.
    const auto framed = [](const std::string& name, int left, bool fillCentre) {
        return R"({"name": ")" + name +
               R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],)"
               R"( "anchoredPosition": [)" +
               std::to_string(left) + R"(, -5], "sizeDelta": [70, 50]}, "components": [)" +
               image(R"("sprite": {"bundle": "art", "asset": "frame"}, "drawKind": "sliced", "fillCentre": )" +
                     std::string(fillCentre ? "true" : "false")) +
               "]}";
    };
    // The scale doubles the borders as well: 4 sprite pixels become 8 on the screen, the number
    // the corner checks below rely on.
    bed().ui.canvas()->addComponent<ui::CanvasScaler>()->setFixedScale(2);
    // The borders come from the bundle's description and not from the PNG, which carries only the
    // pixels.
    bed().build({{"art/frame.png", pngOf(12, 12, frame)},
                 {"art/bundle.json", R"({"sprites": {"frame.png": {"borders": [4, 4, 4, 4]}}})"},
                 {"win/Win.template", window("Win", framed("Filled", 5, true) + "," + framed("Open", 85, false))}});
    bed().spawn("win");
    const desktop::Picture p = bed().shoot();
    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    };
    // The filled frame covers x 10 to 149 and y 10 to 109, with corners of 8 pixels. Stretching
    // the whole sprite would instead make each third about 47 pixels wide and 33 high, so (40, 13)
    // and (50, 35) would both be red; they have to be green and blue.
    const Probe probes[] = {
        {13, 13, red, "top-left corner"},
        {146, 13, red, "top-right corner"},
        {13, 106, red, "bottom-left corner"},
        {146, 106, red, "bottom-right corner"},
        {40, 13, green, "top edge just past the corner: a stretched sprite would still be red here"},
        {80, 106, green, "bottom edge"},
        {13, 60, green, "left edge"},
        {146, 40, green, "right edge"},
        {80, 60, blue, "centre"},
        {50, 35, blue, "centre near a corner"},
        {173, 13, red, "open frame's corner"},
        {240, 13, green, "open frame's edge"},
        {240, 60, black, "open frame's missing centre"},
        {5, 5, black, "outside"},
    };
    // Magnified sprites are filtered: probes keep clear of the cuts between the pieces.
    for (const Probe& probe : probes) EXPECT_TRUE(pixelIs(p, probe.x, probe.y, probe.want, 6)) << probe.what;
    // Along the top row the red corner ends after its 8 pixels (4 sprite pixels at scale 2),
    // give or take the filtering at the cut, at either end.
    const auto redRun = [&](int from, int step) {
        int run = 0;
        for (int x = from; x >= 0 && x < p.width() && p.at(x, 12)[0] > 128 && p.at(x, 12)[1] < 128; x += step) ++run;
        return run;
    };
    // The first run starts at the frame's left column, 10, the second at its right one, 10 + 140 −
    // 1 = 149.
    EXPECT_NEAR(redRun(10, 1), 8, 2);
    EXPECT_NEAR(redRun(149, -1), 8, 2);
}

// Fading through a group and fading through an image's own colour have to give the same pixels.
TEST_F(PainterTest, AFadedCopyBlendsAtSevenTenthsOverWhatLiesBeneath) {
    struct Case {
        const char* name;
        std::string copy;  // a green image at 0.7, by its group or by its own colour
    };
    // In the group case the picture inside is fully opaque green, so the 0.7 can come only from
    // the group being passed down to its child.
    const Case cases[] = {
        {"group", node("Copy", 50, 50, 100, 100, R"({"type": "UiGroup", "alpha": 0.7})",
                       filling("Picture", image(R"("color": [0, 1, 0, 1])")))},
        {"colour", node("Copy", 50, 50, 100, 100, image(R"("color": [0, 1, 0, 0.7])"))},
    };
    for (const Case& c : cases) {
        // Both cases use the same bundle name and place, so each gets a bed of its own; otherwise
        // the first window would show beneath the second.
        fresh();
        bed().build({{"win/Win.template",
                      window("Win", node("Under", 0, 0, 100, 100, image(R"("color": [1, 0, 0, 1])")) + "," + c.copy)}});
        bed().spawn("win");
        const desktop::Picture p = bed().shoot();
        // The copy covers 50 to 150 and the red image 0 to 100, so (75, 75) has both: 255 × 0.3 ≈
        // 77 of red stays and 255 × 0.7 ≈ 178 of green is added. At (125, 125) only black lies
        // beneath, and red has nothing to add.
        EXPECT_TRUE(pixelIs(p, 75, 75, {77, 178, 0})) << c.name << ": 0.7 green over red";
        EXPECT_TRUE(pixelIs(p, 125, 125, {0, 178, 0})) << c.name << ": 0.7 green over the black screen";
        EXPECT_TRUE(pixelIs(p, 25, 25, red)) << c.name << ": red where the copy is not";
    }
}

TEST_F(PainterTest, ALayer2WindowDrawsOverALayer1WindowWhateverTheOrderTheyCameIn) {
    bed().build({
        {"upper/Upper.template", window("Upper", node("Green", 50, 50, 100, 100, image(R"("color": [0, 1, 0, 1])")))},
        {"lower/Lower.template", window("Lower", node("Red", 0, 0, 100, 100, image(R"("color": [1, 0, 0, 1])")))},
    });
    // The upper window comes first on purpose: if the order of spawning decided, the red window
    // would cover the green one at (75, 75).
    bed().spawn("upper", "layer2");
    bed().spawn("lower", "layer1");
    const desktop::Picture p = bed().shoot();
    EXPECT_TRUE(pixelIs(p, 75, 75, green)) << "layer2 over layer1";
    EXPECT_TRUE(pixelIs(p, 25, 25, red));
    EXPECT_TRUE(pixelIs(p, 125, 125, green));
}

// The clipped child is 160 units square around (170, 70), so without the clip it would reach from
// x 90 to 250 and from above the screen down to y 150. The clip leaves x 150 to 189 and y 50 to
// 89.
TEST_F(PainterTest, LaterSiblingsDrawOverEarlierOnesAndAClipAreaCutsItsSubtree) {
    bed().build(
        {{"win/Win.template",
          window(
              "Win",
              node("First", 0, 0, 60, 60, image(R"("color": [1, 0, 0, 1])")) + "," +
                  node("Second", 30, 30, 60, 60, image(R"("color": [0, 0, 1, 1])")) + "," +
                  node(
                      "Clip", 150, 50, 40, 40, R"({"type": "ClipArea"})",
                      // a child four times the clip's size, centred on it
                      R"({"name": "Big", "transform": {"type": "UiTransform", "sizeDelta": [160, 160]},
                        "components": [)" +
                          image(R"("color": [0, 1, 0, 1])") + "]}"))}});
    bed().spawn("win");
    const desktop::Picture p = bed().shoot();
    EXPECT_TRUE(pixelIs(p, 45, 45, blue)) << "the later sibling is on top";
    EXPECT_TRUE(pixelIs(p, 15, 15, red));
    EXPECT_TRUE(pixelIs(p, 170, 70, green)) << "inside the clip";
    EXPECT_TRUE(pixelIs(p, 151, 51, green)) << "its first pixel";
    EXPECT_TRUE(pixelIs(p, 149, 70, black)) << "left of the clip, inside the child";
    EXPECT_TRUE(pixelIs(p, 170, 91, black)) << "under the clip, inside the child";
    // The search starts at x 100, past the two sibling images, which end at 90. Everything not
    // black in it therefore belongs to the child, and the exact count rules out a stray row or
    // column at any side of the clip.
    EXPECT_EQ(inkIn(p, 100, 0, 320, 240, black).count, 40 * 40) << "exactly the clip's pixels";
}

TEST_F(PainterTest, TheCanvasScalerFollowsTheScreenSize) {
    auto* scaler = bed().ui.canvas()->addComponent<ui::CanvasScaler>();
    scaler->setMode(ui::CanvasScaler::Mode::FollowScreen);
    // At this screen size one unit is one pixel; the expected sides below are 40 units times the
    // screen's size divided by this one.
    scaler->setReferenceSize({320, 240});
    // 40 units square in the top-right corner of the canvas.
    bed().build(
        {{"win/Win.template",
          window("Win",
                 R"({"name": "Corner", "transform": {"type": "UiTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],)"
                 R"( "pivot": [1, 1], "sizeDelta": [40, 40]}, "components": [)" +
                     image(R"("color": [1, 0, 0, 1])") + "]}")}});
    bed().spawn("win");
    struct Size {
        int w, h, side;
    };
    // The three sizes keep the proportions of 4 to 3, so width and height ask for the same scale:
    // 1, 2 and 0.5, giving sides of 40, 80 and 20 pixels. The same window lives through all of
    // them, so the layout has to follow a change of size and not just the size at the start.
    for (const Size s : {Size{320, 240, 40}, Size{640, 480, 80}, Size{160, 120, 20}}) {
        bed().resize(s.w, s.h);
        const desktop::Picture p = bed().shoot();
        ASSERT_EQ(p.width(), s.w);
        const auto ink = inkIn(p, 0, 0, s.w, s.h, black);
        // The count gives the square's area, and the two checks after it pin it to the last column
        // and the first row, which the anchors and pivot at the top-right demand at each scale.
        EXPECT_EQ(ink.count, s.side * s.side) << s.w << "x" << s.h;
        EXPECT_EQ(ink.right, s.w - 1);
        EXPECT_EQ(ink.top, 0);
    }
}

// ---- the atlas ----

TEST_F(PainterTest, SpritesOfOneBundleShareATextureAndDrawInOneSubmission) {
    bed().build({
        {"art/a_red.png", pngOf(4, 4, std::vector<Rgb>(16, red))},
        {"art/b_blue.png", pngOf(4, 4, std::vector<Rgb>(16, blue))},
        {"other/green.png", pngOf(4, 4, std::vector<Rgb>(16, green))},
        {"win/Win.template",
         window("Win", node("Red", 0, 0, 80, 80, image(R"("sprite": {"bundle": "art", "asset": "a_red"})")) + "," +
                           node("Blue", 100, 0, 80, 80, image(R"("sprite": {"bundle": "art", "asset": "b_blue"})")))},
        {"mixed/Mixed.template",
         window("Mixed", node("Green", 0, 100, 20, 20, image(R"("sprite": {"bundle": "other", "asset": "green"})")) +
                             "," +
                             node("Red2", 40, 100, 20, 20, image(R"("sprite": {"bundle": "art", "asset": "a_red"})")))},
    });
    // The second window is built now but spawned only later, so the first counts cover the red and
    // the blue sprite alone.
    bed().spawn("win");
    desktop::Picture p = bed().shoot();
    desktop::Painter& painter = bed().screen().painter();
    EXPECT_EQ(painter.lastFrame().quads, 2u);
    EXPECT_EQ(painter.lastFrame().submissions, 1u) << "neighbours in the atlas go together";
    EXPECT_EQ(painter.sprites().pageCount(), 1u);
    // Magnified twentyfold, the red sprite's edge pixels still take nothing from the blue beside it.
    const auto ink = inkIn(p, 0, 0, 80, 80, red);
    // This search takes red as the background, so its count is the number of pixels that are not
    // pure red. The 4-pixel sprite is drawn 80 wide, and filtering at its edge would mix in the
    // atlas neighbour if the two were not kept apart.
    EXPECT_EQ(ink.count, 0) << "a pixel of the red sprite is not red at (" << ink.left << ", " << ink.top << ")";
    EXPECT_EQ(inkIn(p, 100, 0, 180, 80, blue).count, 0);

    // The first window stays, so the frame draws red, blue, green, red in turn. Red and blue make
    // one run, green on its own page a second, and the last red a third, although its page was
    // used before.
    bed().spawn("mixed");
    p = bed().shoot();
    EXPECT_EQ(painter.lastFrame().submissions, 3u) << "another bundle's sprite between them parts the run";
    EXPECT_EQ(painter.sprites().pageCount(), 2u);
    // Four quads but three sprites: the second red image uses the atlas entry made for the first.
    EXPECT_EQ(painter.sprites().uploadCount(), 3u) << "each sprite is uploaded once";
}

TEST_F(PainterTest, SpritesOfAnUnloadedBundleGiveTheirAtlasPageBack) {
    bed().build({{"art/red.png", pngOf(2, 2, std::vector<Rgb>(4, red))},
                 {"win/Win.template",
                  window("Win", node("Red", 0, 0, 20, 20, image(R"("sprite": {"bundle": "art", "asset": "red"})")))}});
    bed().spawn("win");
    bed().shoot();
    desktop::Painter& painter = bed().screen().painter();
    ASSERT_EQ(painter.sprites().pageCount(), 1u);
    // The window stays alive while its bundle goes, so the image component is still drawn, now
    // without a sprite.
    bed().ui.bundle("art")->unload(true);
    desktop::Picture p = bed().shoot();
    EXPECT_TRUE(pixelIs(p, 10, 10, white)) << "an image whose sprite is gone draws as a plain quad";
    // The page need not go on the first frame without its sprites, so frames are drawn until it
    // does, with a limit of 60 that turns a page kept for ever into a failure instead of an
    // endless loop.
    for (int i = 0; i < 60 && painter.sprites().pageCount() > 0; ++i) bed().shoot();
    EXPECT_EQ(painter.sprites().pageCount(), 0u);
}

// ---- texts ----

struct TextBox {
    int x, top, w, h;
};
// Both the template and the checks use this rectangle. It leaves 40 pixels free at the left, right
// and top and 80 at the bottom, so ink that runs out of it lands on the grey and is found.
const TextBox box{40, 40, 240, 120};

// The grey image fills the whole screen, so everything that is not grey counts as ink of the text.
// The extra part is pasted behind the text component in the same list, so it has to begin with a
// comma.
std::string textWindow(const std::string& fields, const std::string& extra = "") {
    return window("Win", node("Back", 0, 0, 320, 240, image(R"("color": [0.5, 0.5, 0.5, 1])")) + "," +
                             node("Label", box.x, box.top, box.w, box.h, text(fields) + extra));
}
// What 0.5 of the background image becomes as a byte: 255 × 0.5 rounded up to 128. The ink
// searches compare against it.
const Rgb grey{128, 128, 128};

TEST_F(PainterTest, TextInkStaysInsideItsRectangleWhereTheAlignmentPutsIt) {
    struct Case {
        const char* alignment;
        float across;  // where the ink sits in the room left: 0 left (top), 1 right (bottom)
        float down;
        const char* font;
    };
    // The font part begins with its own comma because it is pasted behind the alignment; an empty
    // one leaves the field out.
    const Case cases[] = {
        {"top-left", 0, 0, R"(, "font": {"bundle": "fonts", "asset": "DejaVuSans"})"},
        {"center", 0.5f, 0.5f, R"(, "font": {"bundle": "fonts", "asset": "DejaVuSans"})"},
        {"bottom-right", 1, 1, ""},  // the default font
        {"left", 0, 0.5f, ""},
    };
    for (const Case& c : cases) {
        fresh();
        bed().build({{"win/Win.template",
                      textWindow(R"("text": "Hello", "fontSize": 24, "color": [1, 1, 1, 1], "alignment": ")" +
                                 std::string(c.alignment) + "\"" + c.font)}});
        bed().spawn("win");
        const desktop::Picture p = bed().shoot();
        const auto all = inkIn(p, 0, 0, 320, 240, grey);
        const auto inside = inkIn(p, box.x, box.top, box.x + box.w, box.top + box.h, grey);
        EXPECT_GT(inside.count, 100) << c.alignment;
        // The whole screen and the rectangle have the same number of ink pixels only when none
        // lies outside it.
        EXPECT_EQ(all.count, inside.count) << c.alignment << ": no ink outside the rectangle";
        // The room left and right of the ink (and above and below) is shared as the alignment says,
        // within the glyphs' side bearings and the line's ascent and descent.
        const float left = static_cast<float>(inside.left - box.x);
        // The ink's right column is itself inked, hence the 1 taken off. Ink from column 130 to
        // 189 in the box from 40 to 279 leaves 90 on either side, and 90 / (90 + 90) gives 0.5,
        // the value for centred text.
        const float right = static_cast<float>(box.x + box.w - 1 - inside.right);
        const float above = static_cast<float>(inside.top - box.top);
        const float below = static_cast<float>(box.top + box.h - 1 - inside.bottom);
        EXPECT_NEAR(left / (left + right), c.across, 0.05) << c.alignment << " left " << left << " right " << right;
        // The tolerance is wider than across because the line's full height is what gets aligned,
        // and "Hello" has no letter reaching below the baseline, which leaves more room under the
        // ink than above it.
        EXPECT_NEAR(above / (above + below), c.down, 0.12) << c.alignment << " above " << above << " below " << below;
    }
}

TEST_F(PainterTest, LinesBreakAtNewlinesAndWhereTheRectangleEnds) {
    struct Case {
        const char* text;
        int lines;
    };
    // The newlines are doubled so that the template's JSON holds the escape and not a raw line
    // break. The twenty CJK characters, about 24 pixels wide each, need 480 pixels, which is two
    // lines of the 240 wide box.
    const Case cases[] = {
        {"one line", 1},
        {"one\\ntwo", 2},
        {"one\\n\\nthree", 2},                             // an empty line between: two bands of ink, further apart
        {"many words that cannot fit on one line of the box", 3},
        {"一二三四五六七八九十一二三四五六七八九十", 2},  // CJK breaks between any two characters
        {"Averyveryveryverylongwordwithoutanyspaces", 3},  // a word wider than the line is cut
    };
    for (const Case& c : cases) {
        fresh();
        bed().build({{"win/Win.template", textWindow(R"("text": ")" + std::string(c.text) +
                                                     R"(", "fontSize": 24, "color": [1, 1, 1, 1])")}});
        bed().spawn("win");
        const desktop::Picture p = bed().shoot();
        // Looks at the rectangle's columns but at the screen's full height, so that lines beyond
        // the rectangle's lower end would be counted too.
        const auto inside = inkIn(p, box.x, 0, box.x + box.w, 240, grey);
        // A band is an unbroken run of rows with ink, so lines are counted by the empty rows
        // between them; an empty line adds no band.
        EXPECT_EQ(inside.bands(), c.lines) << c.text;
        EXPECT_LE(inside.right, box.x + box.w - 1) << c.text;
        EXPECT_EQ(inkIn(p, 0, 0, 320, 240, grey).count, inside.count) << c.text << ": no ink beside the rectangle";
    }
}

TEST_F(PainterTest, AnOutlineDrawsUnderTheTextInItsColour) {
    const auto redInk = [](const desktop::Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                const auto c = p.at(x, y);
                // Strict limits count only nearly pure red. White glyphs fail on green and blue,
                // and pixels blended with the grey or the white mostly fall out as well.
                if (c[0] > 200 && c[1] < 60 && c[2] < 60) ++n;
            }
        }
        return n;
    };
    // Both windows share these fields, so the outline is the only difference between the two
    // pictures.
    const std::string fields = R"("text": "Outlined", "fontSize": 24, "color": [1, 1, 1, 1])";
    bed().build({{"plain/Plain.template", textWindow(fields)},
                 {"outlined/Outlined.template",
                  textWindow(fields, R"(, {"type": "Outline", "color": [1, 0, 0, 1], "distance": [2, -2]})")}});
    engine::GameObject* plain = bed().spawn("plain");
    // The control: plain white text on grey has no pixel that passes for red, so what is found
    // later comes from the outline.
    EXPECT_EQ(redInk(bed().shoot()), 0);
    // Removed at once, before the second window comes, so that the next picture holds the outlined
    // text alone.
    bed().ui.engine().destroyImmediate(plain);
    bed().spawn("outlined");
    const desktop::Picture p = bed().shoot();
    EXPECT_GT(redInk(p), 100);
    EXPECT_GT(inkIn(p, 0, 0, 320, 240, grey).count, 0);
}

TEST_F(PainterTest, ATextIsRasterisedOncePerChangeAndTintedOnEveryFrame) {
    bed().build({{"win/Win.template",
                  textWindow(R"("text": "Cached", "fontSize": 24, "color": [1, 1, 1, 1], "alignment": "center")")}});
    engine::GameObject* win = bed().spawn("win");
    auto* label = win->transform()->find("Label")->gameObject()->getComponent<ui::Text>();
    const auto& texts = bed().screen().painter().texts();
    // Finds the highest blue value in the text's rectangle. Blue tells the cases apart: white
    // glyphs give 255, the grey behind them 128, and yellow glyphs 0, so yellow text leaves the
    // grey as the highest.
    const auto brightest = [](const desktop::Picture& p) {
        int most = 0;
        for (int y = box.top; y < box.top + box.h; ++y) {
            for (int x = box.x; x < box.x + box.w; ++x) most = std::max(most, static_cast<int>(p.at(x, y)[2]));
        }
        return most;
    };
    EXPECT_EQ(brightest(bed().shoot()), 255);
    bed().shoot();
    bed().shoot();
    EXPECT_EQ(texts.renderCount(), 1u) << "three frames, one rasterisation";

    label->setColor({1, 1, 0, 1});
    EXPECT_LE(brightest(bed().shoot()), 130) << "yellow glyphs have no blue beyond the grey background's";
    // The group is added to the label itself. Half of white's 255 plus half of the grey's 128 is
    // about 192, the 128 + 64 expected below.
    label->gameObject()->addComponent<ui::UiGroup>()->setAlpha(0.5f);
    label->setColor({1, 1, 1, 1});
    EXPECT_NEAR(brightest(bed().shoot()), 128 + 64, 3) << "half of white over grey";
    EXPECT_EQ(texts.renderCount(), 1u) << "colour and alpha change no texture";

    label->setText("Changed");
    bed().shoot();
    // A new string needs new glyphs, and so does a new size further down; each adds one
    // rasterisation, unlike the colour and alpha above.
    EXPECT_EQ(texts.renderCount(), 2u);
    label->setFontSize(30);
    bed().shoot();
    EXPECT_EQ(texts.renderCount(), 3u);
    // Draws keepFrames + 16 more frames, enough for the textures of "Cached" and of the smaller
    // "Changed" to go unused past their time. The current text is drawn on each of these frames
    // and so is the one that stays.
    for (unsigned i = 0; i <= desktop::TextTextures::keepFrames + 15; ++i) bed().shoot();
    EXPECT_EQ(texts.size(), 1u) << "the texts no longer drawn are let go";
}

} // namespace
