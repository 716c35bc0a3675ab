/*
 * Drives two sliders of a spawned panel through the pointer and keyboard routers, then compares
 * the value, the knob's place on the screen and the fill's right anchor with numbers worked out
 * from the track. The fixture spawns the panel, runs one frame and then subscribes to Volume, so
 * its record holds what that slider announces during a test. Positions are screen pixels with y
 * going up, and a position along the track is a fraction that is mapped onto the slider's range.
 */
#include "platform/ui/controls/Slider.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/UiTransform.h"

using engine::Vector2;

namespace {

// Volume: a track 400 × 40 at x 440–840, y 340–380, from 0 to 10 in whole steps, at 3; its knob
// is 20 wide. Tilt: a vertical track 40 × 400 at x 1000–1040, y 160–560, from 0 to 1.
const char* const panel = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Volume", "transform": {"type": "UiTransform", "sizeDelta": [400, 40]},
     "components": [{"type": "Image"}, {"type": "Slider", "minimum": 0, "maximum": 10, "value": 3, "integerOnly": true,
                     "fill": "Fill", "knob": "Knob"}],
     "children": [
       {"name": "Fill", "transform": {"type": "UiTransform", "sizeDelta": [0, 0]}, "components": [{"type": "Image",
         "pointerTarget": false}]},
       {"name": "Knob", "transform": {"type": "UiTransform", "sizeDelta": [20, 10]},
         "components": [{"type": "Image"}]}]},
    {"name": "Tilt", "transform": {"type": "UiTransform", "anchoredPosition": [380, 0], "sizeDelta": [40, 400]},
     "components": [{"type": "Image"}, {"type": "Slider", "axis": "vertical", "knob": "Knob"}],
     "children": [{"name": "Knob", "transform": {"type": "UiTransform", "sizeDelta": [10, 20]},
       "components": [{"type": "Image"}]}]}
  ]})";

class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        bed.build({{"panel/Sliders.template", panel}});
        bed.spawn("panel");
        bed.fx.frame();
        // Added after the first frame, so the record starts with the test's own input. Tilt gets
        // no handler, so its changes stay out of the record.
        volume()->changed().add(ui::UiFloatAction([this](float v) { values.push_back(v); }));
    }
    ui::Slider* volume() { return bed.find("Panel/Volume")->getComponent<ui::Slider>(); }
    ui::Slider* tilt() { return bed.find("Panel/Tilt")->getComponent<ui::Slider>(); }
    ui::UiTransform* rect(const std::string& path) {
        return static_cast<ui::UiTransform*>(bed.find("Panel/" + path)->transform());
    }
    // The knob's centre on the screen.
    Vector2 knob(const std::string& slider) {
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre: for Volume at 3,
        // edges at 550 and 570 give 560.
        const auto corners = rect(slider + "/Knob")->worldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    std::vector<float> values;  // outlives the slider, which goes with the engine
    uitest::UiTestBed bed;
};

TEST_F(SliderTest, DraggedToItsEndsTheValueStopsAtTheMinimumAndMaximum) {
    EXPECT_NEAR(knob("Volume").x, 440 + 0.3f * 400, 1e-3) << "the knob stands at the value";
    // The fill grows by its anchor, not its size: 3 out of 10 puts its right edge at 0.3 of the
    // track.
    EXPECT_EQ(rect("Volume/Fill")->anchorMax().x, 0.3f);
    // Taken a little right of its centre, the knob does not jump to the pointer.
    const Vector2 grip{knob("Volume").x + 6, 360};
    bed.router().press(grip);
    EXPECT_TRUE(values.empty());
    // The pointer gets as far as 1076, well past the track's end at 840, so the value has to hold
    // at 10 over several moves.
    for (float x = grip.x; x <= 1100; x += 30) {
        bed.router().move({x, 360});
        bed.fx.frame();
    }
    EXPECT_EQ(volume()->value(), 10);
    EXPECT_NEAR(knob("Volume").x, 840, 1e-3);
    EXPECT_EQ(rect("Volume/Fill")->anchorMax().x, 1);
    for (float x = 1100; x >= -100; x -= 40) bed.router().move({x, 300});  // off the track below: still dragged
    bed.router().release({-100, 300});
    EXPECT_EQ(volume()->value(), 0);
    EXPECT_NEAR(knob("Volume").x, 440, 1e-3);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 0);
    for (float v : values) EXPECT_EQ(v, std::round(v)) << "whole numbers only";
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_NE(values[i], values[i - 1]) << "only changes are told";
    // Many moves lie beyond the right end, going out and coming back, yet 10 is announced once.
    EXPECT_EQ(std::count(values.begin(), values.end(), 10.0f), 1);
}

TEST_F(SliderTest, APressOnTheTrackMovesTheValueThere) {
    const struct {
        const char* slider;
        Vector2 at;
        float value;
    } presses[] = {
        {"Volume", {440 + 0.74f * 400, 360}, 7},  // rounded to a whole number
        {"Volume", {440 + 0.76f * 400, 375}, 8},
        {"Tilt", {1020, 160 + 0.25f * 400}, 0.25f},  // vertical: the minimum at the bottom
    };
    // 0.74 of the track is 7.4, which rounds to 7, and 0.76 is 7.6, which rounds to 8. The second
    // press, at x 744, is clear of the knob, by then at 710–730, so it counts as a press on the
    // track.
    for (const auto& p : presses) {
        bed.router().press(p.at);
        bed.router().release(p.at);
        EXPECT_NEAR(bed.find(std::string("Panel/") + p.slider)->getComponent<ui::Slider>()->value(), p.value, 1e-4)
            << p.slider;
    }
    // The value stays 0.25 while the knob moves from y 260 to 460, now measured down from the top.
    tilt()->setReversed(true);
    EXPECT_NEAR(knob("Tilt").y, 160 + 0.75f * 400, 1e-3) << "reversed: the minimum at the top";
    bed.router().press({1020, 160 + 0.9f * 400});
    EXPECT_NEAR(tilt()->value(), 0.1f, 1e-4);
    EXPECT_EQ(values, (std::vector<float>{7, 8}));
}

TEST_F(SliderTest, KeysStepTheSelectedSliderAndARangeChangeClampsTheValue) {
    // A click on the knob selects Volume for the keys and leaves its value alone, so the two steps
    // go from 3 to 4 and 5.
    bed.router().press(knob("Volume"));
    bed.router().release(knob("Volume"));
    ui::KeyboardRouter& keys = ui::KeyboardRouter::of(bed.engine());
    keys.keyDown({ui::Key::Right});
    keys.keyDown({ui::Key::Right});
    EXPECT_EQ(volume()->value(), 5);
    keys.keyDown({ui::Key::End});
    EXPECT_EQ(volume()->value(), 10);
    keys.keyDown({ui::Key::Left});
    EXPECT_EQ(volume()->value(), 9);
    // 9 lies above the new maximum, so the value drops to 6, and that is announced like a change
    // by hand.
    volume()->setRange(2, 6);
    EXPECT_EQ(volume()->value(), 6);
    volume()->setValueQuietly(2.4f);
    EXPECT_EQ(volume()->value(), 2);
    EXPECT_EQ(values, (std::vector<float>{4, 5, 10, 9, 6})) << "a quiet change is not told";
    volume()->setInteractable(false);
    keys.keyDown({ui::Key::Right});
    // In the range 2 to 6, x 800 is 0.9 of the track, or 5.6, which would round to 6; the Right
    // key would have given 3.
    bed.router().press({800, 360});
    EXPECT_EQ(volume()->value(), 2) << "a slider that is not interactable stays put";
}

} // namespace
