/*
 * Sends presses, moves and releases to the pointer router over a panel of probes and compares the
 * recorded events, as text in the order they arrived, with the expected ones. From this it pins
 * down when a press becomes a click or a drag, who receives a drop, what lies on top and what lets
 * the pointer through. The later tests cover cancelling a press, asking beforehand whether a press
 * would drag, and running without an input service. Positions are screen pixels with y going up.
 */
#include "platform/ui/events/PointerRouter.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/UiGroup.h"
#include "support/EngineFixture.h"

using engine::Vector2;
using Events = std::vector<std::string>;

namespace {

// A full-screen panel on the 1280 × 720 canvas (centre 640, 360). Squares of 100 × 100: Source
// at x 290–390, SlotA at 590–690 (under Veil, a 400 × 400 group that lets the pointer through),
// SlotB at 890–990, all at y 310–410; Under (x 290–390) and, a later sibling, Over (x 340–440) at
// y 560–660; the Ok button (x 540–740, y 70–150) with a label that fills it.
const char* const panel = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Image", "pointerTarget": false}],
  "children": [
    {"name": "Source", "transform": {"type": "UiTransform", "anchoredPosition": [-300, 0]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "tile"}}, {"type": "Probe"}]},
    {"name": "SlotA", "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}, {"type": "Probe"}]},
    {"name": "SlotB", "transform": {"type": "UiTransform", "anchoredPosition": [300, 0]},
     "components": [{"type": "Image"}, {"type": "Probe"}]},
    {"name": "Veil", "transform": {"type": "UiTransform", "sizeDelta": [400, 400]},
     "components": [{"type": "UiGroup", "blocksPointer": false}, {"type": "Image", "color": [0, 0, 0, 0.5]}]},
    {"name": "Under", "transform": {"type": "UiTransform", "anchoredPosition": [-300, 250]},
     "components": [{"type": "Image"}, {"type": "Probe"}]},
    {"name": "Over", "transform": {"type": "UiTransform", "anchoredPosition": [-250, 250]},
     "components": [{"type": "Image"}, {"type": "Probe"}]},
    {"name": "Ok", "transform": {"type": "UiTransform", "anchoredPosition": [0, -250], "sizeDelta": [200, 80]},
     "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [
       {"name": "Label", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]},
        "components": [{"type": "Text", "text": "OK", "font": {"bundle": "art", "asset": "title"}}]}
     ]}
  ]})";

// The first three are the centres of their squares. The last lies outside all the squares and the
// button, and the panel's image under it is no pointer target.
const Vector2 source{340, 360}, slotA{640, 360}, slotB{940, 360}, empty{1100, 650};

class PointerRouterTest : public ::testing::Test {
protected:
    PointerRouterTest() {
        bed.build({{"art/tile.png", testmedia::png(8, 8)},
                   {"art/title.ttf", testmedia::font("Demo")},
                   {"panel/Panel.template", panel}});
        bed.spawn("panel");
    }

    // Press, moves and release as the front end sends them.
    void drag(Vector2 from, const std::vector<Vector2>& moves, Vector2 to) {
        // The end point is sent as a move before the release, so once the threshold is passed the
        // drag adds one event at the place of the drop. Expected lists have to count it.
        bed.router().press(from);
        for (Vector2 m : moves) bed.router().move(m);
        bed.router().move(to);
        bed.router().release(to);
    }
    void tap(Vector2 at) {
        bed.router().press(at);
        bed.router().release(at);
    }
    void countClicks() {
        // The handler holds its own share of the counter, because the fixture's pointer is
        // declared after the bed and so goes first at the end of a test. The counter is null until
        // this is called, so a test has to call it before reading clicks.
        clicks = std::make_shared<int>(0);
        bed.find("Panel/Ok")->getComponent<ui::Button>()->clicked().add(ui::UiAction([count = clicks] { ++*count; }));
    }

    uitest::UiTestBed bed;
    std::shared_ptr<int> clicks;
};

TEST_F(PointerRouterTest, ADragPastTheThresholdDropsOnWhatLiesUnderTheRelease) {
    // The move to 345 is 5 pixels from the press and says nothing. The move to 352 starts the drag
    // and also reports its first step; the move to 500 and the one to the release point add the
    // other two.
    const Events begun{"Source:press", "Source:dragStart", "Source:drag", "Source:drag", "Source:drag"};
    const struct {
        const char* over;
        Vector2 release;
        Events tail;
    } cases[] = {
        {"a slot beneath a group that lets the pointer through",
         slotA,
         {"Source:release", "SlotA:drop<Source", "Source:dragEnd"}},
        {"another slot", slotB, {"Source:release", "SlotB:drop<Source", "Source:dragEnd"}},
        {"empty space", empty, {"Source:release", "Source:dragEnd"}},
    };
    for (const auto& c : cases) {
        // The cases share one bed, so events of the case before, or of the setup, would spoil the
        // comparison.
        bed.events.clear();
        // 5 pixels stay below the threshold of 10; 12 pass it.
        drag(source, {{345, 360}, {352, 360}, {500, 360}}, c.release);
        // The order at the end is fixed: the source hears the release, then the target hears the
        // drop along with the source's name, and the source's drag ends last, also when nothing
        // takes the drop.
        Events expected = begun;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(bed.events, expected) << c.over;
        EXPECT_FALSE(bed.router().pointer().dragging) << c.over;
    }
}

TEST_F(PointerRouterTest, AClickNeedsPressAndReleaseOverOneReceiverWithoutADrag) {
    // The distance is measured in a straight line: 6 and 6 give the root of 72, about 8.5, still a
    // click, while 6 and 8 give exactly 10, a drag. Once a drag has begun, coming back to the
    // start does not make it a click again; the source then receives its own drop.
    const struct {
        const char* sequence;
        std::function<void()> run;
        Events events;
    } cases[] = {
        {"tap", [&] { tap(source); }, {"Source:press", "Source:release", "Source:click"}},
        {"moves under the threshold", [&] { drag(source, {{344, 364}}, {347, 360}); },
         {"Source:press", "Source:release", "Source:click"}},
        // The threshold is a distance from the press, 10 pixels or more, whichever way the pointer goes.
        {"moved 9 pixels", [&] { drag(source, {}, {349, 360}); }, {"Source:press", "Source:release", "Source:click"}},
        {"moved 6 across and 6 up, 8.5 pixels", [&] { drag(source, {}, {346, 366}); },
         {"Source:press", "Source:release", "Source:click"}},
        {"moved exactly 10 pixels", [&] { drag(source, {}, {350, 360}); },
         {"Source:press", "Source:dragStart", "Source:drag", "Source:release", "Source:drop<Source", "Source:dragEnd"}},
        {"moved 6 across and 8 down, 10 pixels", [&] { drag(source, {}, {346, 352}); },
         {"Source:press", "Source:dragStart", "Source:drag", "Source:release", "Source:drop<Source", "Source:dragEnd"}},
        {"dragged away and back", [&] { drag(source, {{400, 360}}, source); },
         {"Source:press", "Source:dragStart", "Source:drag", "Source:drag", "Source:release", "Source:drop<Source",
          "Source:dragEnd"}},
        {"released over another receiver", [&] {
             bed.router().press(source);
             // No move is sent before this release, so no drag starts however far away it is. The
             // receivers differ, so there is no click either, and the release goes to the one that
             // was pressed.
             bed.router().release(slotB);
         }, {"Source:press", "Source:release"}},
        {"pressed over empty space", [&] {
             bed.router().press(empty);
             bed.router().release(source);
         }, {}},
    };
    for (const auto& c : cases) {
        bed.events.clear();
        c.run();
        EXPECT_EQ(bed.events, c.events) << c.sequence;
    }
}

TEST_F(PointerRouterTest, TheTopmostDrawableTakesThePointer) {
    // Over covers x 340–440 and Under 290–390, so they share 340–390. Outside that strip each gets
    // the pointer alone.
    const struct {
        Vector2 at;
        const char* receiver;
    } cases[] = {
        {{365, 610}, "Over"},   // both overlap here: the later sibling is drawn on top
        {{300, 610}, "Under"},  // only Under
        {{435, 610}, "Over"},
        {{390, 560}, "Over"},   // on Over's lower-left corner: edges count
    };
    for (const auto& c : cases) {
        bed.events.clear();
        bed.router().press(c.at);
        bed.router().release(c.at);
        // Has to stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(bed.events.empty()) << c.receiver;
        EXPECT_EQ(bed.events.front(), std::string(c.receiver) + ":press");
    }
    // The veil is a later sibling and covers the slot on screen, but its group lets the pointer
    // by, so the search goes on to what lies beneath.
    const ui::UiHit throughVeil = bed.router().hitTest(slotA);
    EXPECT_EQ(throughVeil.object.get(), bed.find("Panel/SlotA")) << "through the veil";
    EXPECT_EQ(throughVeil.worldPosition, (engine::Vector3{640, 360, 0}));
    EXPECT_EQ(bed.router().hitTest(empty).object.get(), nullptr) << "the panel's own image is no pointer target";
    EXPECT_EQ(bed.router().hitTest({-1, 360}).object.get(), nullptr);
}

// The label fills the button and is drawn over it, so the tap has to find the button on the parent
// of what it hits. The button needs both its own enabled state and the groups above it to accept
// input.
TEST_F(PointerRouterTest, AButtonClicksThroughItsLabelWhileItAcceptsInput) {
    countClicks();
    const Vector2 onLabel{640, 110};
    tap(onLabel);
    EXPECT_EQ(*clicks, 1);
    bed.router().press(onLabel);
    // y 300 is above the button, which ends at 150, so press and release no longer share a
    // receiver.
    bed.router().move({640, 300});
    bed.router().release({640, 300});
    EXPECT_EQ(*clicks, 1) << "released off the button";
    bed.find("Panel")->addComponent<ui::UiGroup>()->setInteractable(false);
    tap(onLabel);
    EXPECT_EQ(*clicks, 1) << "a group above turned interaction off";
    // Switched off before the group is made interactable again, so that at the last tap the
    // button's own state is the one thing left that can stop the click.
    bed.find("Panel/Ok")->getComponent<ui::Button>()->setEnabled(false);
    bed.find("Panel")->getComponent<ui::UiGroup>()->setInteractable(true);
    tap(onLabel);
    EXPECT_EQ(*clicks, 1) << "a disabled button takes no click";
}

TEST_F(PointerRouterTest, HiddenAndTransparentObjectsLetThePointerThrough) {
    // Each step takes away what the step before has hit at this point: first Over, so Under shows
    // through, then Under, so nothing is left.
    bed.find("Panel/Over")->setActive(false);
    EXPECT_EQ(bed.router().hitTest({365, 610}).object.get(), bed.find("Panel/Under")) << "inactive";
    bed.find("Panel/Under")->getComponent<ui::Drawable>()->setPointerTarget(false);
    EXPECT_EQ(bed.router().hitTest({365, 610}).object.get(), nullptr) << "no pointer target";
    bed.find("Panel/SlotA")->getComponent<ui::Drawable>()->setEnabled(false);
    EXPECT_EQ(bed.router().hitTest(slotA).object.get(), nullptr) << "disabled drawable";
}

TEST_F(PointerRouterTest, AnErrorInOneHandlerDoesNotStopTheOthers) {
    // Sits on the same object as the probe and fails on the press alone. One tap therefore counts
    // one error, while the probe still hears the press, the release and the click.
    struct Throwing : ui::UiComponent, ui::PressReceiver {
        void handlePress(const ui::PointerEvent&) override { throw std::runtime_error("handler failed"); }
    };
    bed.find("Panel/Source")->addComponent<Throwing>();
    bed.events.clear();
    tap(source);
    EXPECT_EQ(bed.events, (Events{"Source:press", "Source:release", "Source:click"}));
    EXPECT_EQ(bed.engine().errorCount(), 1u);
}

} // namespace

namespace {

// A press taken by something else (a gesture, a lost focus) ends without a click, a drop or more
// of its drag; the pressed receiver hears the release, a drag under way its end.
TEST_F(PointerRouterTest, ACancelledPressClicksNothingAndEndsItsDragWithoutADrop) {
    countClicks();
    const Vector2 ok{640, 110};
    bed.router().press(ok);
    bed.router().cancel();
    // The release still comes from the device after a cancel, and must find no press to complete.
    bed.router().release(ok);
    EXPECT_EQ(*clicks, 0);
    EXPECT_FALSE(bed.router().pointer().pressed);

    bed.router().press(source);
    bed.router().move({source.x + 20, source.y});
    // With a drag under way, the cancel itself sends the release and the end of the drag, so the
    // moves and the release that follow add nothing.
    bed.router().cancel();
    bed.router().move(slotB);
    bed.router().release(slotB);
    // The whole record is compared without clearing it first: the button has no probe, so the part
    // above left nothing in it.
    EXPECT_EQ(bed.events,
              (Events{"Source:press", "Source:dragStart", "Source:drag", "Source:release", "Source:dragEnd"}))
        << "no drop on SlotB and no drag after the cancel";
    bed.router().cancel();  // with nothing pressed: nothing
    EXPECT_EQ(bed.events.size(), 5u);
}

TEST_F(PointerRouterTest, DragsAtTellsWhetherAPressThereWouldDrag) {
    // A question only: no press is sent, so it can be asked before deciding who gets the touch.
    EXPECT_TRUE(bed.router().dragsAt(source)) << "a drag receiver";
    EXPECT_TRUE(bed.router().dragsAt(slotA)) << "through the veil that lets the pointer by";
    EXPECT_FALSE(bed.router().dragsAt({640, 110})) << "a button clicks, it does not drag";
    EXPECT_FALSE(bed.router().dragsAt(empty));
}

// An engine that only makes templates (bundletool's content check) has a toolkit but no input.
TEST(ToolkitWithoutInputTest, TheToolkitIsMadeAndGoesWithoutTheInputService) {
    // Graphics goes in first because the toolkit needs it. The input service is left out on
    // purpose.
    testsupport::EngineFixture fx{[](engine::Engine& e) {
        render::Graphics::install(e);  // what the toolkit draws through
        ui::Toolkit::install(e);
    }};
    // The router exists even so, and has to take a press and a frame without an error.
    ui::PointerRouter::of(fx.engine()).press({1, 1});
    fx.frame();
    EXPECT_EQ(fx.engine().errorCount(), 0u);
}

} // namespace
