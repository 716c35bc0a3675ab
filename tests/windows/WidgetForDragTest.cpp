/*
 * Drives drags and drops of four widgets through the bed's pointer router and checks what they
 * leave behind: log texts, sprites, end handler calls and the copy shown under the pointer. The
 * fixture registers the widget factories, spawns the panel and hooks one end handler per widget,
 * and these handlers append to `ends`. Each test starts a drag with dragTo(), may look at the copy
 * while the pointer is still down, and then releases. The copy is gone only after a further frame,
 * so a test that drags again has to step one first.
 */
#include "windows/WidgetForDrag.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiGroup.h"
#include "windows/WidgetFactories.h"

namespace windows {

using engine::Vector2;

namespace {

// A full-screen panel on the 1280 × 720 canvas. Widgets of 100 × 100 at y 310–410: Gem (scaled
// 1.5, so x 265–415; a label with an outline, an icon and an inactive badge below it), Slot at
// x 590–690 (same matching text, cannot be dragged) and Coin at x 890–990 (another text);
// Locked (cannot be dragged, "gem") at x 590–690, y 560–660.
const char* const panel = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Gem", "transform": {"type": "UiTransform", "anchoredPosition": [-300, 0], "scale": [1.5, 1.5, 1]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "gem"}, "color": [1, 0.5, 0.25, 1]},
                    {"type": "WidgetForDrag", "matching": "gem"}],
     "children": [
       {"name": "Label", "transform": {"type": "UiTransform"},
        "components": [{"type": "Text", "text": "Gem", "color": [0.2, 0.4, 0.6, 1]},
                       {"type": "Outline", "color": [0, 0, 1, 0.5]}]},
       {"name": "Icon", "transform": {"type": "UiTransform"}, "components": [{"type": "Image",
         "color": [0, 1, 0, 0.9]}]},
       {"name": "Badge", "active": false, "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}]}
     ]},
    {"name": "Slot", "transform": {"type": "UiTransform"},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "frame"}},
                    {"type": "WidgetForDrag", "drag": false, "matching": "gem"}]},
    {"name": "Coin", "transform": {"type": "UiTransform", "anchoredPosition": [300, 0]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "frame"}},
                    {"type": "WidgetForDrag", "matching": "coin"}]},
    {"name": "Locked", "transform": {"type": "UiTransform", "anchoredPosition": [0, 250]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "lock"}},
                    {"type": "WidgetForDrag", "drag": false, "matching": "gem"}]}
  ]})";

// Centres of the widgets, worked out from the canvas centre (640, 360): Gem's anchored x of -300
// gives 340, and Locked's anchored y of 250 gives 610. `empty` lies right of Coin's edge at 990
// and below its edge at 410, so no widget is under it.
const Vector2 gem{340, 360}, slot{640, 360}, coin{940, 360}, locked{640, 610}, empty{1100, 650};
// What a drop logs for equal and for different matching texts. The tests count these literally, so
// they have to change together with the widget's own log texts.
const char* const matched = "信息匹配成功";
const char* const mismatched = "信息匹配失败";

class WidgetForDragTest : public ::testing::Test {
protected:
    WidgetForDragTest() {
        // The panel's template names the type WidgetForDrag, so its factory has to be known before
        // the panel is spawned.
        registerWidgetFactories(bed.registry);
        bed.build({{"art/gem.png", testmedia::png(8, 8)},
                   {"art/frame.png", testmedia::png(4, 4)},
                   {"art/lock.png", testmedia::png(2, 2)},
                   {"panel/Panel.template", panel}});
        bed.spawn("panel");
        for (const char* name : {"Gem", "Slot", "Coin", "Locked"}) {
            // `name` is a pointer to a string literal, so the copy held by the handler stays valid
            // after the loop. The casts to int drop fractions: Gem released at (640, 360) is
            // recorded as "Gem@640,360".
            widget(name)->SetEndDragDelegate(WidgetForDrag::Vector2Delegate([this, name](Vector2 at) {
                ends.push_back(std::string(name) + "@" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            }));
        }
    }

    // The name has to be that of an object below Panel, as the found object is used without a null
    // check. The result is null when that object carries no WidgetForDrag.
    WidgetForDrag* widget(const std::string& name) { return bed.find("Panel/" + name)->getComponent<WidgetForDrag>(); }
    std::shared_ptr<bundle::Sprite> spriteOf(const std::string& name) {
        return bed.find("Panel/" + name)->getComponent<ui::Image>()->sprite();
    }
    // Press, a move past the drag threshold, a move to `to`: the drag is under way there.
    void dragTo(Vector2 from, Vector2 to) {
        // The pointer is left down, so that a test can look at the drag before it releases at a
        // point of its choice.
        bed.router().press(from);
        bed.router().move({from.x + 12, from.y});
        bed.router().move(to);
    }
    // Relies on Panel being the last child of the canvas while no copy exists; another object
    // spawned after it would be taken for a copy.
    engine::GameObject* copyOnCanvas() {
        engine::Transform* last = bed.canvas()->transform()->child(bed.canvas()->transform()->childCount() - 1);
        return last->gameObject()->name() == "Panel" ? nullptr : last->gameObject();
    }

    uitest::UiTestBed bed;
    // One entry for each drag that ended, "name@x,y", in the order the handlers ran.
    std::vector<std::string> ends;
};

TEST_F(WidgetForDragTest, ADropComparesTheMatchingTextsAndAMatchTakesTheDraggedSprite) {
    const auto gemSprite = spriteOf("Gem");
    // Coin and Slot show the same sprite, so this one serves both as Coin's expected look and to
    // set Slot back between the cases.
    const auto frame = spriteOf("Coin");
    const struct {
        const char* over;
        Vector2 release;
        std::size_t matches, mismatches;
        const char* changed;  // the widget that now shows the gem, if any
    } cases[] = {
        {"the same text", slot, 1, 0, "Slot"},
        {"another text", coin, 0, 1, nullptr},
        {"empty space", empty, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        bed.log.clear();
        ends.clear();
        // The first case leaves the gem in Slot; without this reset the next two would find it
        // there and fail.
        bed.find("Panel/Slot")->getComponent<ui::Image>()->setSprite(frame);
        dragTo(gem, c.release);
        bed.router().release(c.release);
        EXPECT_EQ(bed.log.count(matched), c.matches) << c.over;
        EXPECT_EQ(bed.log.count(mismatched), c.mismatches) << c.over;
        // Only whether `changed` is null counts here, as Slot is the one widget that can take the
        // gem. The sprites are compared as shared pointers, so this asks for the same sprite
        // object and not for equal pixels.
        EXPECT_EQ(spriteOf("Slot"), c.changed ? gemSprite : frame) << c.over;
        EXPECT_EQ(spriteOf("Coin"), frame) << c.over;
        EXPECT_EQ(spriteOf("Gem"), gemSprite) << c.over << ": the dragged widget stays as it is";
        EXPECT_EQ(ends, (std::vector<std::string>{"Gem@" + std::to_string(int(c.release.x)) + "," +
                                                  std::to_string(int(c.release.y))}))
            << c.over;
        // Lets the copy of this case be destroyed before the next drag makes its own.
        bed.fx.frame();
    }
}

TEST_F(WidgetForDragTest, AWidgetThatCannotBeDraggedShowsNoCopyAndItsDropChangesNothing) {
    const auto slotSprite = spriteOf("Slot");
    // Locked has the same matching text as Slot, so only its "drag": false can keep this drop from
    // matching. Its sprite differs from Slot's, so a sprite wrongly taken over would show.
    dragTo(locked, slot);
    EXPECT_EQ(copyOnCanvas(), nullptr);
    bed.router().release(slot);
    EXPECT_EQ(bed.log.count(matched) + bed.log.count(mismatched), 0u) << "no log line at all";
    EXPECT_EQ(spriteOf("Slot"), slotSprite);
    EXPECT_EQ(ends, std::vector<std::string>{"Locked@640,360"}) << "its end-of-drag handler still runs";
}

TEST_F(WidgetForDragTest, TheCopyIsAFadedLookOfTheWidgetThatFollowsThePointerAndGoesAtTheEnd) {
    // The point lies over none of the four widgets, which the hit test further down needs.
    dragTo(gem, {500, 200});
    engine::GameObject* copy = copyOnCanvas();
    ASSERT_NE(copy, nullptr) << "the copy hangs under the canvas, drawn last";
    EXPECT_EQ(widget("Gem")->copyTran.get(), copy->transform());
    EXPECT_EQ(copy->name(), "Gem");
    EXPECT_EQ(copy->transform()->localScale(), engine::Vector3::one()) << "the widget itself is scaled 1.5";
    const engine::Vector3 at = copy->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 500);
    EXPECT_FLOAT_EQ(at.y, 200);
    // No frame is stepped between the move and the checks: the copy has to follow within the move
    // itself.
    bed.router().move({520, 230});
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 520);
    EXPECT_FLOAT_EQ(copy->transform()->position().y, 230);

    // An empty path means the copy itself. A part without an Image, such as Label, is read through
    // its Text, so each path tested has to carry one of the two.
    const auto colorAt = [&](const std::string& path) -> engine::Color {
        engine::GameObject* o = path.empty() ? copy : copy->transform()->find(path)->gameObject();
        if (auto* image = o->getComponent<ui::Image>()) return image->color();
        return o->getComponent<ui::Text>()->color();
    };
    // The alpha is set to 0.7 and not multiplied: Icon starts at 0.9, which multiplied would give
    // 0.63, and Label's outline rises from 0.5 to 0.7. Red, green and blue stay as they were.
    const struct {
        const char* path;
        engine::Color color;
    } parts[] = {
        {"", {1, 0.5f, 0.25f, 0.7f}},
        {"Label", {0.2f, 0.4f, 0.6f, 0.7f}},
        {"Icon", {0, 1, 0, 0.7f}},
        {"Badge", {1, 1, 1, 1}},  // inactive: left as it was
    };
    for (const auto& p : parts) EXPECT_EQ(colorAt(p.path), p.color) << "copy part '" << p.path << "'";
    EXPECT_EQ(copy->transform()->find("Label")->gameObject()->getComponent<ui::Outline>()->color(),
              (engine::Color{0, 0, 1, 0.7f}));
    EXPECT_EQ(bed.find("Panel/Gem")->getComponent<ui::Image>()->color().a, 1) << "the widget itself is not faded";
    // The copy lies right under the pointer, so a group that blocked it would hide the widget a
    // drop is meant for.
    auto* group = copy->getComponent<ui::UiGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksPointer());
    EXPECT_EQ(copy->getComponent<WidgetForDrag>(), nullptr) << "the copy only looks like the widget";
    EXPECT_EQ(bed.router().hitTest({520, 230}).object.get(), nullptr) << "the pointer passes through the copy";

    bed.router().release({520, 230});
    EXPECT_TRUE(copy->alive()) << "destroyed at the end of the frame";
    bed.fx.frame();
    EXPECT_EQ(copyOnCanvas(), nullptr);
    EXPECT_EQ(widget("Gem")->copyTran.get(), nullptr) << "it points at the gone copy, which reads as missing";
}

TEST_F(WidgetForDragTest, WithoutACanvasObjectTheDragShowsNothingUntilItEnds) {
    // The rename hides the canvas only from a lookup by name. The object still stands with the
    // panel below it, so the pointer still reaches Gem and Slot.
    bed.canvas()->setName("Screen");
    dragTo(gem, slot);
    // A further move with no copy to place must do no harm. It ends at (650, 370), but the handler
    // is expected to report the release point (640, 360).
    bed.router().move({650, 370});
    bed.router().release(slot);
    EXPECT_EQ(widget("Gem")->copyTran.get(), nullptr);
    EXPECT_EQ(bed.log.count(matched), 1u) << "the drop still matches";
    EXPECT_EQ(ends, std::vector<std::string>{"Gem@640,360"});
}

} // namespace

} // namespace windows
