/*
 * Builds small canvases at scale 2, collects what they draw into a list and checks each item's
 * place, colour, texture coordinates and clip against numbers worked out by hand. The list is
 * plain data in drawing order, back to front, so nothing has to be rendered to test it. The first
 * fixture covers a mixed panel, clipping and the order of canvases; the second changes one image
 * step by step to cover sliced, tiled and simple drawing. Pointer hits are checked on the same
 * scenes, since they have to agree with what is drawn on top.
 */
#include "platform/ui/drawing/DrawList.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/UiTransform.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
using Corners = std::array<Vector2, 4>;

namespace {

// On a canvas of scale 2 (640 × 360 units on the 1280 × 720 screen; screen = 640 + 2x, 360 + 2y
// for a canvas point x, y), under a group of alpha 0.5: an icon at the lower-left, a title with an
// outline at the top, a clipped list at the lower-right whose row reaches below it, a photo that
// keeps its aspect, with an outline, and an inactive object.
const char* const hud = R"({
  "name": "Hud",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "UiGroup", "alpha": 0.5}],
  "children": [
    {"name": "Icon", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                   "anchoredPosition": [10, 20], "sizeDelta": [30, 40]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "icon"}, "color": [1, 0.5, 0.25, 0.8]}]},
    {"name": "Title", "transform": {"type": "UiTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
      "pivot": [0.5, 1],
                                    "anchoredPosition": [0, -10], "sizeDelta": [200, 50]},
     "components": [{"type": "Text", "text": "Hello", "font": {"bundle": "art", "asset": "title"}, "fontSize": 24,
                     "alignment": "center", "lineSpacing": 1.5, "color": [1, 1, 1, 1]},
                    {"type": "Outline", "color": [0, 0, 0, 1], "distance": [2, -2]}]},
    {"name": "List", "transform": {"type": "UiTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                   "anchoredPosition": [-10, 10], "sizeDelta": [100, 50]},
     "components": [{"type": "ClipArea"}, {"type": "UiGroup", "alpha": 0.5}],
     "children": [
       {"name": "Row", "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                     "sizeDelta": [100, 80]},
        "components": [{"type": "Image"}]}
     ]},
    {"name": "Photo", "transform": {"type": "UiTransform", "sizeDelta": [40, 40]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "wide"}, "keepAspect": true},
                    {"type": "Outline", "color": [0, 0, 1, 1], "distance": [1, 1]}]},
    {"name": "Hidden", "active": false, "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}]}
  ]})";

// Corners run lower-left, upper-left, upper-right, lower-right, with y going up. The drawn quads
// use the same order, so corners can be compared index by index.
Corners box(float x, float y, float w, float h) { return {{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}}; }

// Also used for texture coordinates, which are four points in the same corner order. The tolerance
// of 1e-3 absorbs rounding from scaling and from dividing a sprite into parts.
void expectCorners(const Corners& actual, const Corners& expected, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << what << " corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << what << " corner " << i;
    }
}

void expectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4) << what;
}

class DrawListTest : public ::testing::Test {
protected:
    // The scale is set before the panel is spawned. It makes the canvas 640 × 360 units, so each
    // unit in the template becomes two pixels in the expected numbers. The wide picture is 16 × 8
    // so that keeping its aspect shows in a square rectangle.
    DrawListTest() {
        bed.canvas()->addComponent<ui::CanvasScaler>()->setFixedScale(2);
        bed.build({{"art/icon.png", testmedia::png(4, 4)}, {"art/wide.png", testmedia::png(16, 8)},
                   {"art/title.ttf", testmedia::font("Demo Sans")}, {"hud/Hud.template", hud}});
        bed.spawn("hud");
    }

    uitest::UiTestBed bed;
};

TEST_F(DrawListTest, ItemsComeBackToFrontWithScreenCornersColoursAndClips) {
    const ui::DrawList list = ui::DrawList::ofScreen(bed.engine());
    // Icon, title and row give one item each, and the photo five: four outline copies and itself.
    // The title's outline adds no item because it travels inside the text item, and the inactive
    // object adds none. The std::get calls below rely on this order and throw on an item of
    // another kind.
    ASSERT_EQ(list.items.size(), 8u);
    const Rect screen{0, 0, 1280, 720};

    const auto& icon = std::get<ui::QuadItem>(list.items[0]);
    EXPECT_EQ(icon.source->name(), "Icon");
    ASSERT_NE(icon.sprite, nullptr);
    EXPECT_EQ(icon.sprite->width(), 4);
    // (10, 20) units from the canvas corner become pixel (20, 40), and 30 × 40 units become 60 ×
    // 80 pixels.
    expectCorners(icon.corners, box(20, 40, 60, 80), "icon");
    // v counts down from the top of the picture while y counts up, so the lower-left corner
    // carries v 1.
    EXPECT_EQ(icon.uv, (Corners{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}})) << "(0, 0) is the sprite's top-left pixel";
    expectColor(icon.color, {1, 0.5f, 0.25f, 0.4f}, "icon: its alpha times the group's");
    EXPECT_EQ(icon.clip, screen);

    const auto& title = std::get<ui::TextItem>(list.items[1]);
    EXPECT_EQ(title.text, "Hello");
    ASSERT_NE(title.font, nullptr);
    EXPECT_EQ(title.font->familyName(), "Demo Sans");
    EXPECT_EQ(title.fontSize, 24);
    // The font size stays in canvas units; the scale is handed over beside it and has to be
    // applied when the text is drawn.
    EXPECT_FLOAT_EQ(title.pixelScale, 2);
    EXPECT_EQ(title.alignment, ui::TextAlign::Center);
    EXPECT_FLOAT_EQ(title.lineSpacing, 1.5f);
    // The top edge lies 10 units under the screen's, at 720 - 20 = 700, and the text is 100 pixels
    // high, so it starts at y 600. Its width of 400 around the middle, 640, starts at x 440.
    EXPECT_EQ(title.rect, (Rect{440, 600, 400, 100}));
    expectColor(title.color, {1, 1, 1, 0.5f}, "title");
    EXPECT_TRUE(title.outlined);
    expectColor(title.outlineColor, {0, 0, 0, 0.5f}, "outline: its alpha times the text's");
    EXPECT_EQ(title.outlineDistance, (Vector2{4, -4})) << "in screen pixels";

    const auto& row = std::get<ui::QuadItem>(list.items[2]);
    EXPECT_EQ(row.source->name(), "Row");
    EXPECT_EQ(row.sprite, nullptr) << "a plain quad";
    // The list covers x 1060–1260 and y 20–120. The row hangs from its top edge and is 160 pixels
    // high, so it ends at 120 - 160 = -40. The corners are left whole; the clip rectangle does the
    // cutting.
    expectCorners(row.corners, box(1060, -40, 200, 160), "row reaches below its list");
    EXPECT_EQ(row.clip, (Rect{1060, 20, 200, 100})) << "the list's rectangle";
    // The panel's group and the list's group are both at 0.5, and the image's own alpha is 1: 0.5
    // × 0.5 = 0.25.
    expectColor(row.color, {1, 1, 1, 0.25f}, "nested groups multiply");

    // The copies come before the photo so that it is drawn over them. They take the outline's blue
    // in place of the image's colour, and its alpha of 1 is halved by the panel's group.
    for (std::size_t i = 3; i < 7; ++i) {
        const auto& copy = std::get<ui::QuadItem>(list.items[i]);
        EXPECT_EQ(copy.source->name(), "Photo");
        expectColor(copy.color, {0, 0, 1, 0.5f}, "outline copy");
    }
    // A distance of one unit is two pixels, so the copy moves from (600, 340) to (602, 342), and
    // the last one to (598, 338).
    expectCorners(std::get<ui::QuadItem>(list.items[3]).corners, box(602, 342, 80, 40), "outline copy at (+1, +1)");
    expectCorners(std::get<ui::QuadItem>(list.items[6]).corners, box(598, 338, 80, 40), "outline copy at (-1, -1)");
    const auto& photo = std::get<ui::QuadItem>(list.items[7]);
    // The rectangle is 80 × 80 pixels around (640, 360). A 2:1 picture fills its width at a height
    // of 40 and is centred, so it covers y 340–380. The copies above have the same shape, so the
    // outline follows the fitted picture and not the rectangle.
    expectCorners(photo.corners, box(600, 340, 80, 40), "a 2:1 sprite in a square keeps its aspect");
}

TEST_F(DrawListTest, ClipAreasAlsoBoundThePointer) {
    EXPECT_EQ(bed.router().hitTest({1100, 60}).object.get(), bed.find("Hud/List/Row"));
    // The row's corners do reach this point, as they go down to -40; it is the list's clip,
    // starting at y 20, that keeps the pointer off it.
    EXPECT_EQ(bed.router().hitTest({1100, 0}).object.get(), nullptr) << "the row's part below its list";
}

TEST_F(DrawListTest, CanvasesDrawAndTakeThePointerBySortOrder) {
    engine::GameObject* back = bed.engine().createObject("Back", std::make_unique<ui::UiTransform>());
    back->addComponent<ui::Canvas>()->setSortOrder(-1);
    engine::GameObject* cover = bed.engine().createObject("Cover", std::make_unique<ui::UiTransform>());
    cover->transform()->setParent(back->transform(), false);
    // Anchored to all four corners with no extra size, the cover fills the back canvas, so
    // wherever the panel draws something the two canvases compete for the pointer.
    static_cast<ui::UiTransform*>(cover->transform())->setPlacement({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    cover->addComponent<ui::Image>();

    const ui::DrawList list = ui::DrawList::ofScreen(bed.engine());
    // The eight items of the panel and the cover.
    ASSERT_EQ(list.items.size(), 9u);
    EXPECT_EQ(std::get<ui::QuadItem>(list.items.front()).source, cover) << "the lower sort order comes first";
    EXPECT_EQ(bed.router().hitTest({50, 60}).object.get(), bed.find("Hud/Icon")) << "the front canvas wins";
    EXPECT_EQ(bed.router().hitTest({300, 300}).object.get(), cover) << "the back canvas where the front has nothing";

    // Sort order is read afresh by the next hit test, without a frame in between. The point that
    // hit the icon a moment ago now hits the cover.
    back->getComponent<ui::Canvas>()->setSortOrder(1);
    EXPECT_EQ(bed.router().hitTest({50, 60}).object.get(), cover);
}

} // namespace

namespace {

// ---- sliced images ----

// A 10 × 8 sprite with borders left 2, bottom 1, right 3, top 4 (bundle.json, through bundletool),
// on a canvas of scale 2: an image at (10, 20) in canvas units draws at twice that on the screen.
class SlicedImageTest : public ::testing::Test {
protected:
    // The tests change this one image through the two pointers kept here, which are not owning:
    // the objects belong to the bed's engine. The drawing list is then built again to see the
    // effect.
    SlicedImageTest() {
        bed.canvas()->addComponent<ui::CanvasScaler>()->setFixedScale(2);
        bed.build({{"art/frame.png", testmedia::png(10, 8)},
                   {"art/bundle.json", R"({"sprites": {"frame.png": {"borders": [2, 1, 3, 4]}}})"},
                   {"hud/Hud.template", R"({"name": "Frame",
                      "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                    "anchoredPosition": [10, 20], "sizeDelta": [40, 30]},
                      "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "frame"},
                        "drawKind": "sliced"}]})"}});
        frame = bed.spawn("hud");
        image = frame->getComponent<ui::Image>();
    }

    // Each call collects a new list, so changes made just before are in it without running a
    // frame. It suits scenes of images alone, because std::get throws on a text item.
    std::vector<ui::QuadItem> quads() {
        std::vector<ui::QuadItem> out;
        for (const auto& item : ui::DrawList::ofScreen(bed.engine()).items) out.push_back(std::get<ui::QuadItem>(item));
        return out;
    }

    uitest::UiTestBed bed;
    engine::GameObject* frame = nullptr;
    ui::Image* image = nullptr;
};

TEST_F(SlicedImageTest, CornersKeepTheirSizeEdgesAndCentreStretchAndSmallRectanglesShrinkTheBorders) {
    // The sprite's cuts: u at 0, 2/10, 7/10, 1; v (from its top) at 0, 4/8, 7/8, 1.
    const std::array<float, 4> us{0, 0.2f, 0.7f, 1};
    // Listed from the bottom row up, to match the rectangle's cuts. The lower border of 1 pixel
    // out of 8 puts the first cut at v 7/8, and the upper border of 4 puts the second at 4/8.
    const std::array<float, 4> vsFromBottom{1, 0.875f, 0.5f, 0};
    struct Case {
        const char* label;
        Vector2 size;
        bool fillCentre;
        std::array<float, 4> xs, ys;  // the rectangle's cuts on the screen
        std::vector<std::pair<int, int>> pieces;  // (column, row), bottom row first
    };
    // This is also the expected drawing order: column by column within a row, and rows from the
    // bottom up.
    const std::vector<std::pair<int, int>> all{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const std::vector<std::pair<int, int>> frameOnly{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    // In the large case, borders of 2 and 3 units take 4 and 6 pixels off the sides of 20–100,
    // giving cuts at 24 and 94; 1 and 4 units take 2 and 8 off 40–100, giving 42 and 92. When a
    // side is too short, both its borders shrink by one factor: 2.5 units of height for 1 + 4 is a
    // half, so the cuts are 41 and the end 45. Pieces without width or height are not drawn, so
    // the list of pieces gets shorter.
    const Case cases[] = {
        {"large", {40, 30}, true, {20, 24, 94, 100}, {40, 42, 92, 100}, all},
        {"large, no centre", {40, 30}, false, {20, 24, 94, 100}, {40, 42, 92, 100}, frameOnly},
        // 2.5 units for borders of 2 + 3: both at half size, meeting; the middle column has no width.
        {"narrower than its borders",
         {2.5f, 30},
         true,
         {20, 22, 22, 25},
         {40, 42, 92, 100},
         {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
        {"smaller both ways", {2.5f, 2.5f}, true, {20, 22, 22, 25}, {40, 41, 41, 45}, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        {"exactly the borders", {5, 5}, true, {20, 24, 24, 30}, {40, 42, 42, 50}, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        {"no size", {0, 0}, true, {20, 20, 20, 20}, {40, 40, 40, 40}, {}},
    };
    for (const Case& c : cases) {
        static_cast<ui::UiTransform*>(frame->transform())->setSizeDelta(c.size);
        image->setFillCentre(c.fillCentre);
        const auto drawn = quads();
        // Stops the test on a wrong count, since the loop below indexes the expected pieces by the
        // drawn ones.
        ASSERT_EQ(drawn.size(), c.pieces.size()) << c.label;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const auto [column, row] = c.pieces[i];
            const std::string what =
                std::string(c.label) + ", piece " + std::to_string(column) + "," + std::to_string(row);
            expectCorners(drawn[i].corners,
                          box(c.xs[column], c.ys[row], c.xs[column + 1] - c.xs[column], c.ys[row + 1] - c.ys[row]),
                          what);
            // The texture cuts do not depend on the size: a shrunken border still shows its whole
            // part of the sprite, only smaller.
            const Corners uv{{{us[column], vsFromBottom[row]}, {us[column], vsFromBottom[row + 1]},
                              {us[column + 1], vsFromBottom[row + 1]}, {us[column + 1], vsFromBottom[row]}}};
            expectCorners(drawn[i].uv, uv, what + " uv");
            EXPECT_EQ(drawn[i].sprite, image->sprite()) << what;
        }
    }
}

TEST_F(SlicedImageTest, ASimpleImageOrASpriteWithoutBordersDrawsOneQuad) {
    image->setDrawKind(ui::Image::DrawKind::Simple);
    auto drawn = quads();
    ASSERT_EQ(drawn.size(), 1u);
    expectCorners(drawn[0].corners, box(20, 40, 80, 60), "simple");
    EXPECT_EQ(drawn[0].uv, (Corners{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}));

    image->setDrawKind(ui::Image::DrawKind::Sliced);
    // A 2 × 2 picture of four bytes a pixel needs 16 bytes. This sprite has no borders, so asking
    // for slices falls back to one quad over the whole rectangle.
    image->setSprite(std::make_shared<bundle::Sprite>("flat", "art", 2, 2, std::vector<std::uint8_t>(16, 255)));
    drawn = quads();
    ASSERT_EQ(drawn.size(), 1u) << "nothing to slice by";
    expectCorners(drawn[0].corners, box(20, 40, 80, 60), "sliced without borders");
}

TEST_F(SlicedImageTest, AnOutlineCopiesEveryPiece) {
    auto* outline = frame->addComponent<ui::Outline>();
    outline->setDistance({1, -1});
    const auto drawn = quads();
    // Each copy holds all nine pieces together, so the copies take indices 0 to 35 and the image
    // itself starts at 36.
    ASSERT_EQ(drawn.size(), 5u * 9u) << "four copies, then the image";
    expectCorners(drawn[0].corners, box(22, 38, 4, 2), "the first copy's lower-left corner, moved by (+1, -1)");
    expectCorners(drawn[36].corners, box(20, 40, 4, 2), "the image's own lower-left corner");
}

// A frame of 40 × 30 canvas units (80 × 60 pixels at scale 2) over the 10 × 8 sprite: 4 × 3.75
// copies at one canvas unit per sprite pixel, the last column and row cut.
TEST_F(SlicedImageTest, ATiledImageRepeatsItsPictureFromTheLowerLeftCorner) {
    image->setDrawKind(ui::Image::DrawKind::Tiled);
    auto drawn = quads();
    // The 40 units of width hold four pictures of 10, and 30 units of height hold three of 8 and a
    // last one of 6 units: four columns by four rows. The last piece starts at y 40 + 3 × 16 = 88
    // and is 12 pixels high instead of 16, so it shows 12/16 of the picture, from v 1 up to 0.25.
    ASSERT_EQ(drawn.size(), 16u);
    expectCorners(drawn[0].corners, box(20, 40, 20, 16), "the first copy at the lower-left corner");
    expectCorners(drawn[15].corners, box(80, 88, 20, 12), "the last one cut at the top");
    EXPECT_EQ(drawn[15].uv, (Corners{{{0, 1}, {0, 0.25f}, {1, 0.25f}, {1, 1}}})) << "the picture's lower part";

    // A texture made at run time takes the sprite's place, at its own pixel size, in the
    // image's blend mode.
    auto texture = std::make_shared<render::Texture>("avatar", 20, 30);
    image->setTexture(texture);
    image->setBlendMode(render::BlendMode::Additive);
    EXPECT_EQ(image->sprite(), nullptr);
    drawn = quads();
    // At 20 × 30 units a picture, two columns fill the width and one row the height. The second
    // column starts at pixel 20 + 40 = 60.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, texture);
    EXPECT_EQ(drawn[0].sprite, nullptr);
    EXPECT_EQ(drawn[0].blend, render::BlendMode::Additive);
    expectCorners(drawn[1].corners, box(60, 40, 40, 60), "the second column");
    image->setDrawKind(ui::Image::DrawKind::Simple);
    // The size goes by the texture now in use: 20 × 30 units, or 40 × 60 pixels at scale 2.
    image->setNativeSize();
    expectCorners(quads()[0].corners, box(20, 40, 40, 60), "the texture's pixel size");
}

} // namespace
