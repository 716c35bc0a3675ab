// The pulsing widget from a window template built by bundletool, driven from a script, sampled on
// the engine's clock.
#include <gtest/gtest.h>

#include "UiScriptFixture.h"

namespace windows {

namespace {

// Pulse with the defaults; Big shaped by its template (to 1.5 in 0.2 s, hold 0.2 s).
const char* const window = R"({
  "name": "Window",
  "transform": {"type": "UiTransform", "sizeDelta": [400, 300]},
  "children": [
    {"name": "Pulse", "transform": {"type": "UiTransform"}, "components": [{"type": "Image"},
      {"type": "WidgetDoScale"}]},
    {"name": "Big", "transform": {"type": "UiTransform"},
     "components": [{"type": "WidgetDoScale", "to": [1.5, 1.5, 1], "scaleTime": 0.2, "duration": 0.2}]}
  ]})";

const char* const main = R"(
function Main()
    Win = OpenBundle("window"):LoadAsset("Window"):Spawn(Engine.GameObject.Find("Canvas"))
    Pulse = Win.transform:Find("Pulse")
    Big = Win.transform:Find("Big")
    W = Pulse:GetComponent("WidgetDoScale")
end
)";

class WidgetDoScaleTest : public ::testing::Test {
protected:
    WidgetDoScaleTest() { ui.step(0.05); }  // the widgets start: their pulse is at 0

    // Frames of 0.05 s up to `seconds` of the pulse.
    void playTo(double seconds) {
        while (at_ + 0.025 < seconds) {
            ui.step(0.05);
            at_ += 0.05;
        }
    }
    double scale(const std::string& object, const char* axis = "x") {
        return std::stod(ui.eval(object + ".localScale." + axis));
    }

    UiScriptFixture ui{{{"window/Window.template", window}}, main};
    double at_ = 0;
};

TEST_F(WidgetDoScaleTest, TheDefaultPulseGrowsHoldsShrinksRestsAndRepeats) {
    // Each change eases out (quadratically), the library's default: three quarters at half time.
    const struct {
        double at, scale;
    } samples[] = {{0.15, 1.15}, {0.3, 1.2}, {0.35, 1.2}, {0.55, 1.05}, {0.7, 1.0}, {1.0, 1.0}, {1.15, 1.15}};
    for (const auto& s : samples) {
        playTo(s.at);
        EXPECT_NEAR(scale("Pulse"), s.scale, 1e-4) << "x at " << s.at << " s";
        EXPECT_NEAR(scale("Pulse", "y"), s.scale, 1e-4) << "y at " << s.at << " s";
        EXPECT_EQ(scale("Pulse", "z"), 1) << "z at " << s.at << " s";
    }
}

TEST_F(WidgetDoScaleTest, TemplateFieldsShapeThePulseBeforeItStarts) {
    const struct {
        double at, scale;
    } samples[] = {{0.1, 1.375}, {0.2, 1.5}, {0.4, 1.5}, {0.5, 1.125}, {0.6, 1.0}, {0.9, 1.0}, {1.0, 1.375}};
    for (const auto& s : samples) {
        playTo(s.at);
        EXPECT_NEAR(scale("Big"), s.scale, 1e-4) << "at " << s.at << " s";
    }
}

TEST_F(WidgetDoScaleTest, ShowAnimFalsePausesAtScaleOneUntilThePulsePlaysAgain) {
    playTo(0.15);
    ui.run("W:ShowAnim(false)");
    EXPECT_EQ(ui.eval("Pulse.localScale.x .. ',' .. Pulse.localScale.y"), "1,1") << "at once";
    playTo(0.6);
    EXPECT_EQ(scale("Pulse"), 1) << "paused, it stays at 1, not at its rest scale or where it was";
    ui.run("W:ShowAnim(true) W:ShowAnim(true)");
    ui.step(0.05);  // 0.2 s of the pulse: it goes on from where it paused
    EXPECT_NEAR(scale("Pulse"), 1 + 0.2 * (1 - 1.0 / 9), 1e-4);
}

TEST_F(WidgetDoScaleTest, UpdateInfoAfterTheStartLeavesTheRunningPulseAlone) {
    ui.run("W:updateInfo(Vector3.New(0.5, 0.5, 1), Vector3.New(3, 3, 1), 1, 1)");
    playTo(0.3);
    EXPECT_NEAR(scale("Pulse"), 1.2, 1e-4);
    playTo(1.0);
    EXPECT_NEAR(scale("Pulse"), 1.0, 1e-4);
    EXPECT_NE(ui.errorOf("W:updateInfo(Vector3.New(1, 1, 1))"), "<no error>");
}

} // namespace

} // namespace windows
