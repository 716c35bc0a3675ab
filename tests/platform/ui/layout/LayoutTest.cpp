/*
 * Checks where layout components put their children, by building small panels from JSON templates
 * and reading the resulting rectangles on the screen. The fixture's spawn builds the template,
 * creates the panel and runs one frame, so each test starts from a finished layout. A test then
 * changes sizes or components and runs another frame, or calls rebuild when it wants the result at
 * once. Expected positions count y upwards and start from a screen 720 high, which puts a centred
 * panel's middle at 360.
 */
#include "platform/ui/layout/LayoutPass.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/layout/TileLayout.h"
#include "platform/ui/UiTransform.h"

using engine::Rect;
using engine::Vector2;

namespace {

// The cast is unchecked, so the object must have been made with a UiTransform, as the templates
// and the run-time child here do.
ui::UiTransform* rectOf(engine::GameObject* o) { return static_cast<ui::UiTransform*>(o->transform()); }

// A rectangle's place on the screen: x and y of its lower-left corner, width, height.
Rect onScreen(const ui::UiTransform* r) {
    // Corner 2 lies diagonally across from corner 0, so their difference is the width and height
    // as long as the rectangle is not rotated.
    const auto c = r->worldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Gives the JSON of count siblings named C0, C1 and so on, without the enclosing brackets. The
// components text is pasted into an array as it stands, so a caller can pass several components
// parted by commas. The fixture's child() finds objects by these names.
std::string children(int count, const std::string& components = R"({"type": "Image"})") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
               R"(", "transform": {"type": "UiTransform", "sizeDelta": [100, 50]},
          "components": [)" +
               components + "]}";
    }
    return out;
}

// A grid of 12 cells of 200 × 100, 10 apart, inside 20 of padding, filling a canvas that follows
// the screen (scale 1).
const std::string grid =
    R"({"name": "Grid", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]},
  "components": [{"type": "TileLayout", "cellSize": [200, 100], "spacing": [10, 10], "padding": [20, 20, 20, 20],
                  "childAlignment": "top"}],
  "children": [)" +
    children(12) + "]}";

class LayoutTest : public ::testing::Test {
protected:
    // The frame at the end lets the layout pass run, so the rectangles can be read as soon as this
    // returns.
    engine::GameObject* spawn(const std::string& tmpl) {
        bed.build({{"panel/Layout.template", tmpl}});
        engine::GameObject* o = bed.spawn("panel");
        bed.fx.frame();
        return o;
    }
    // Looks up by name and not by position, so C0 is still found as C0 after another sibling is
    // put in front of it. The result is used without a null check: i must be below the count given
    // to children().
    ui::UiTransform* child(engine::GameObject* parent, int i) {
        return rectOf(parent->transform()->find("C" + std::to_string(i))->gameObject());
    }
    // The pass of this bed's engine; its arranged and measured counters keep adding up, so tests
    // compare differences and not totals.
    ui::LayoutPass& pass() { return ui::LayoutPass::of(bed.engine()); }

    uitest::UiTestBed bed;
};

// On 1280 there are 1240 inside the padding: five columns take 1040, six would need 1250. On 640
// there are 600: two take 410, three would need 620.
TEST_F(LayoutTest, AGridOfTwelveTakesAsManyColumnsAsTheScreenHoldsAndMoreRowsOnANarrowOne) {
    engine::GameObject* g = spawn(grid);
    const struct {
        int width, height;
        int columns;
    } screens[] = {{1280, 720, 5}, {640, 1136, 2}};
    for (const auto& s : screens) {
        bed.engine().screen().setResolution(s.width, s.height);
        bed.fx.frame();
        // Division rounded up, so a last row that is only partly filled counts: (12 + 4) / 5 = 3
        // and (12 + 1) / 2 = 6.
        const int rows = (12 + s.columns - 1) / s.columns;
        // Centred across: the columns' block is columns × 210 − 10 wide.
        const float block = static_cast<float>(s.columns) * 210 - 10;
        // The spare width is halved and added to the padding: 20 + (1240 − 1040) / 2 = 120 on the
        // wide screen, 20 + (600 − 410) / 2 = 115 on the narrow one.
        const float left = 20 + (static_cast<float>(s.width) - 40 - block) / 2;
        for (int i = 0; i < 12; ++i) {
            const Rect r = onScreen(child(g, i));
            // Cells fill a row before starting the next: with five columns, cell 7 is in column 2
            // of row 1.
            const int column = i % s.columns, row = i / s.columns;
            EXPECT_NEAR(r.x, left + static_cast<float>(column) * 210, 1e-3) << s.width << " cell " << i;
            EXPECT_NEAR(r.yMax(), static_cast<float>(s.height) - 20 - static_cast<float>(row) * 110, 1e-3)
                << s.width << " cell " << i;
            EXPECT_EQ(r.width, 200);
            EXPECT_EQ(r.height, 100);
        }
        // The last cell's lower edge lies rows × 110 − 10 below the padding, as no gap follows the
        // last row. Rounding absorbs the missing 10: 320 / 110 is about 2.9 and gives 3.
        EXPECT_EQ(static_cast<int>(std::lround((static_cast<float>(s.height) - 20 - onScreen(child(g, 11)).y) / 110)),
                  rows);
    }
    // Fixed columns, and cells that stretch to share the width.
    auto* tiles = g->getComponent<ui::TileLayout>();
    // The screen is still the 640 of the loop's last round, so three columns share 600 less two
    // gaps of 10. Child 2 ends the first row and must touch the right padding.
    tiles->setColumns(3);
    tiles->setStretchCells(true);
    bed.fx.frame();
    EXPECT_NEAR(onScreen(child(g, 2)).width, (600 - 20) / 3.0f, 1e-3);
    EXPECT_NEAR(onScreen(child(g, 2)).xMax(), 640 - 20, 1e-3);
}

TEST_F(LayoutTest, ALineSizesItsChildrenByWhatTheyAskForAndTheRoomThereIs) {
    // A row 600 wide, 10 of padding at each side, 10 between the children.
    engine::GameObject* row = spawn(R"({"name": "Row", "transform": {"type": "UiTransform", "sizeDelta": [600, 80]},
      "components": [{"type": "LineLayout", "axis": "horizontal", "spacing": 10, "padding": [10, 10, 10, 10],
        "childAlignment": "left"}],
      "children": [)" + children(3) +
                                    "]}");
    auto* line = row->getComponent<ui::LineLayout>();
    using S = ui::LineLayout::ChildSizing;
    // Adds the component only when the child has none, so several calls for one child set values
    // on the same hints.
    auto hints = [&](int i) {
        ui::LayoutHints* h = child(row, i)->gameObject()->getComponent<ui::LayoutHints>();
        return h ? h : child(row, i)->gameObject()->addComponent<ui::LayoutHints>();
    };
    hints(0)->setPreferred({150, 30});
    hints(1)->setPreferred({50, 60});
    hints(1)->setMinimum({40, -1});
    // Child 2 gives no preferred size, so its minimum of 100 counts as its preferred width too. It
    // asks for no height, which is why fitting makes it 0 high.
    hints(2)->setMinimum({100, -1});
    hints(2)->setFlexible({1, -1});
    // The room for children is the row less 20 of padding and 20 of gaps. At 600 that is 560, and
    // preferred widths of 300 leave 260 to hand out. At 260 it is 220, halfway between the
    // minimums' 140 and the preferreds' 300, so each child stands halfway between its own two: 75,
    // 45 and 100.
    const struct {
        const char* what;
        S width, height;
        float rowWidth;
        float widths[3];
        float heights[3];
    } cases[] = {
        // Keep: the children's own 100 × 50; across, aligned to the row's middle.
        {"keep", S::Keep, S::Keep, 600, {100, 100, 100}, {50, 50, 50}},
        // Fit with room to spare: preferred sizes, the rest to the flexible one.
        {"fit", S::Fit, S::Fit, 600, {150, 50, 600 - 20 - 20 - 150 - 50}, {30, 60, 0}},
        // Fill: everyone flexible at least 1, so the spare room is shared.
        {"fill", S::Fill, S::Fill, 600, {150 + 260 / 3.0f, 50 + 260 / 3.0f, 100 + 260 / 3.0f}, {60, 60, 60}},
        // Short of room: between minimums (0 + 40 + 100) and preferreds (150 + 50 + 100).
        {"short", S::Fit, S::Fit, 20 + 20 + 220, {150 * 0.5f, 40 + 10 * 0.5f, 100}, {30, 60, 0}},
    };
    for (const auto& c : cases) {
        line->setChildWidth(c.width);
        line->setChildHeight(c.height);
        rectOf(row)->setSizeDelta({c.rowWidth, 80});
        // Layout writes the children's sizes, so they are set back to 100 × 50; otherwise a case
        // that keeps sizes would depend on the one before it.
        for (int i = 0; i < 3; ++i) rectOf(child(row, i)->gameObject())->setSizeDelta({100, 50});
        bed.fx.frame();
        float x = onScreen(rectOf(row)).x + 10;
        for (int i = 0; i < 3; ++i) {
            const Rect r = onScreen(child(row, i));
            EXPECT_NEAR(r.width, c.widths[i], 1e-3) << c.what << " child " << i;
            EXPECT_NEAR(r.height, c.heights[i], 1e-3) << c.what << " child " << i;
            EXPECT_NEAR(r.x, x, 1e-3) << c.what << " child " << i;
            EXPECT_NEAR(r.y + r.height / 2, 360, 1e-3) << c.what << " centred across";
            // Steps by the width that was measured, not the expected one, so a wrong width does
            // not also fail the positions after it.
            x += r.width + 10;
        }
    }
}

TEST_F(LayoutTest, AFitToContentColumnOfLabelsTakesTheLabelsSizes) {
    // Labels measured by the estimate: 12 a letter at size 20, lines 23 high.
    engine::GameObject* column = spawn(R"({"name": "Column", "transform": {"type": "UiTransform", "pivot": [0, 1]},
      "components": [{"type": "LineLayout", "spacing": 5, "childWidth": "fit", "childHeight": "fit"},
                     {"type": "FitToContent", "width": "preferred", "height": "preferred"}],
      "children": [)" + children(3, R"({"type": "Text", "text": "label", "fontSize": 20})") + "]}");
    EXPECT_EQ(rectOf(column)->size(), (Vector2{60, 3 * 23 + 2 * 5}));
    ui::Text* longer = child(column, 1)->gameObject()->getComponent<ui::Text>();
    longer->setText("a longer label");
    EXPECT_EQ(rectOf(column)->size().x, 60) << "nothing is laid out before the frame's pass";
    bed.fx.frame();
    EXPECT_EQ(rectOf(column)->size().x, 14 * 12 - 6 * 2) << "two spaces of 6";
    // The last label must still end at the column's lower edge, with no room left over below it.
    EXPECT_EQ(onScreen(child(column, 2)).y, onScreen(rectOf(column)).y);

    // Inactive and excluded children take no room; back, they do again.
    child(column, 0)->gameObject()->setActive(false);
    child(column, 2)->gameObject()->addComponent<ui::LayoutHints>()->setExcluded(true);
    bed.fx.frame();
    EXPECT_EQ(rectOf(column)->size().y, 23);
    // Child 2 stays excluded, so two labels and a single gap are counted.
    child(column, 0)->gameObject()->setActive(true);
    bed.fx.frame();
    EXPECT_EQ(rectOf(column)->size().y, 2 * 23 + 5);
}

TEST_F(LayoutTest, ChangesAreLaidOutOncePerFrameAndARebuildLaysOutAtOnce) {
    engine::GameObject* list = spawn(R"({"name": "List", "transform": {"type": "UiTransform", "sizeDelta": [200, 600]},
      "components": [{"type": "LineLayout", "childWidth": "fill"}],
      "children": [)" + children(20) + "]}");
    const std::size_t before = pass().arrangedCount();
    // Five changes in one frame must cost one layout of the list, not five. Children 0 to 4 grow
    // by 30 each, so child 6 moves down by 150, from 360 to 210.
    for (int i = 0; i < 5; ++i) rectOf(child(list, i)->gameObject())->setSizeDelta({100, 80});
    EXPECT_EQ(pass().arrangedCount(), before);
    EXPECT_EQ(onScreen(child(list, 6)).yMax(), 660 - 6 * 50) << "read before the pass: where it was";
    bed.fx.frame();
    EXPECT_EQ(pass().arrangedCount(), before + 2) << "the list, once along each axis";
    EXPECT_EQ(onScreen(child(list, 6)).yMax(), 660 - 5 * 80 - 50);
    bed.fx.frames(3);
    EXPECT_EQ(pass().arrangedCount(), before + 2) << "nothing changed, nothing is laid out";

    // Added at run time and read at once: a script forces the rebuild.
    engine::GameObject* extra = bed.engine().createObject("Extra", std::make_unique<ui::UiTransform>());
    extra->transform()->setParent(list->transform(), false);
    // The line places children in sibling order, so index 0 puts the new object at the top and
    // moves C0 down.
    extra->transform()->setSiblingIndex(0);
    pass().rebuild(*rectOf(list));
    EXPECT_EQ(onScreen(rectOf(extra)).yMax(), 660);
    EXPECT_EQ(onScreen(child(list, 0)).yMax(), 660 - 100) << "the new first child is 100 high";
}

TEST_F(LayoutTest, OneChildChangingSizeMeasuresOnlyItAndTheListAgain) {
    engine::GameObject* list = spawn(
        R"({"name": "List", "transform": {"type": "UiTransform", "sizeDelta": [400, 600]},
      "components": [{"type": "LineLayout", "childWidth": "fill", "childHeight": "fit"}],
      "children": [)" +
        children(
            50,
            R"({"type": "LineLayout", "axis": "horizontal", "childHeight": "fill"}, {"type": "Text", "text": "x"})") +
        "]}");
    // Only the height is hinted, and child heights are fitted, so this one row's size changes and
    // the other 49 keep theirs.
    child(list, 7)->gameObject()->addComponent<ui::LayoutHints>()->setPreferred({-1, 40});
    std::size_t measured = pass().measuredCount();
    bed.fx.frame();
    EXPECT_LE(pass().measuredCount() - measured, 4u) << "the changed row and the list, along two axes";
    EXPECT_EQ(onScreen(child(list, 7)).height, 40);
    // The rows below must move with the change although they are not measured again.
    EXPECT_EQ(onScreen(child(list, 8)).yMax(), onScreen(child(list, 7)).y);
    measured = pass().measuredCount();
    pass().rebuild(*rectOf(list));
    // Fifty rows along two axes make 100; the bound is a lower one because the list and what the
    // rows hold may add to it.
    EXPECT_GE(pass().measuredCount() - measured, 2u * 50) << "a rebuild measures every row";
    EXPECT_EQ(onScreen(child(list, 8)).yMax(), onScreen(child(list, 7)).y) << "to the same result";
}

} // namespace
