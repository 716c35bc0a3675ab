/*
 * Drives buttons and toggles built from a JSON template with simulated pointer events, and checks
 * what their images show and what their listeners hear. The fixture packs the template and four
 * sprites into bundles, spawns the panel and runs a frame, so the tests can aim at fixed screen
 * points. Pointer state carries over from one step to the next within a test, so the order of
 * moves, presses and releases decides the expected state. The listener list tests at the end need
 * no pointer: they call a list directly, with a component standing for the widget it reports on.
 */
#include "platform/ui/controls/Control.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/controls/RadioGroup.h"
#include "platform/ui/controls/Toggle.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using engine::Vector2;
using State = ui::Control::State;

namespace {

// Tinted (x 390–490) and Swapped (x 790–890) at y 310–410; three toggles at y 110–210: A
// (x 390–490) and B (590–690) in the radio group of Options, Free (790–890) on its own.
const char* const controls = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Tinted", "transform": {"type": "UiTransform", "anchoredPosition": [-200, 0]},
     "components": [{"type": "Image"}, {"type": "Button", "colors": {"highlighted": [0.5, 0.5, 0.5],
       "pressed": [0.25, 0.25, 0.25],
       "selected": [0.75, 0.75, 0.75], "disabled": [1, 1, 1, 0.5], "fadeSeconds": 0.1}}]},
    {"name": "Swapped", "transform": {"type": "UiTransform", "anchoredPosition": [200, 0]},
     "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "normal"}},
                    {"type": "Button", "transition": "sprites", "sprites": {"highlighted": {"bundle": "art",
                      "asset": "hover"},
                      "pressed": {"bundle": "art", "asset": "down"}, "disabled": {"bundle": "art", "asset": "off"}}}]},
    {"name": "Options", "transform": {"type": "UiTransform", "anchoredPosition": [0, -200], "sizeDelta": [600, 100]},
     "components": [{"type": "RadioGroup"}],
     "children": [
       {"name": "A", "transform": {"type": "UiTransform", "anchoredPosition": [-200, 0]},
        "components": [{"type": "Image"}, {"type": "Toggle", "on": true, "grouped": true, "onGraphic": "Check"}],
        "children": [{"name": "Check", "transform": {"type": "UiTransform", "sizeDelta": [40, 40]},
          "components": [{"type": "Image"}]}]},
       {"name": "B", "transform": {"type": "UiTransform"},
        "components": [{"type": "Image"}, {"type": "Toggle", "grouped": true, "onGraphic": "Check"}],
        "children": [{"name": "Check", "transform": {"type": "UiTransform", "sizeDelta": [40, 40]},
          "components": [{"type": "Image"}]}]},
       {"name": "Free", "transform": {"type": "UiTransform", "anchoredPosition": [200, 0]},
        "components": [{"type": "Image"}, {"type": "Toggle"}]}
     ]}
  ]})";

// Centres of the 100 × 100 controls, counted from the middle of the 1280 × 720 screen: Tinted is
// 640 - 200 = 440 across, and the toggles lie 200 below 360. The last point is over none of the
// controls.
const Vector2 tinted{440, 360}, swapped{840, 360}, toggleA{440, 160}, toggleB{640, 160}, toggleFree{840, 160},
    nowhere{1200, 700};

class ControlTest : public ::testing::Test {
protected:
    // The bundles must exist before the panel is spawned from them, and the frame comes before any
    // test points at a control. The four sprites differ in width, 8 to 11, so that a test can tell
    // by the width alone which one is shown.
    ControlTest() {
        bed.build({{"art/normal.png", testmedia::png(8, 8)}, {"art/hover.png", testmedia::png(9, 9)},
                   {"art/down.png", testmedia::png(10, 10)}, {"art/off.png", testmedia::png(11, 11)},
                   {"panel/Controls.template", controls}});
        bed.spawn("panel");
        bed.fx.frame();
    }
    template <class T>
    T* get(const char* path) {
        return bed.find(std::string("Panel/") + path)->getComponent<T>();
    }
    // The move comes first so that the control is hovered before it is pressed, as with a real
    // mouse. The pointer stays at the point afterwards, so a tapped control is left highlighted
    // rather than normal.
    void tap(Vector2 at) {
        bed.router().move(at);
        bed.router().press(at);
        bed.router().release(at);
    }

    uitest::UiTestBed bed;
};

// Each row starts from the tint the row before it ended on, so rows can't be reordered or dropped
// alone. Halfway is the mean of the old and the new tint: from 0.5 to 0.25 it is 0.375. Pressing
// also selects the button, which is why dragging off shows Selected and not Normal, and why coming
// back with the press still held shows Pressed again.
TEST_F(ControlTest, ATintFollowsTheStateAndFadesInRealTime) {
    auto* button = get<ui::Button>("Tinted");
    auto* image = get<ui::Image>("Tinted");
    bed.engine().time().setTimeScale(0);  // fades run on real time
    const struct {
        const char* step;
        std::function<void()> act;
        State state;
        float halfway, tint;  // red after 0.05 s and after 0.1 s
    } steps[] = {
        {"pointer over it", [&] { bed.router().move(tinted); }, State::Highlighted, 0.75f, 0.5f},
        {"pressed", [&] { bed.router().press(tinted); }, State::Pressed, 0.375f, 0.25f},
        {"dragged off while down", [&] { bed.router().move(nowhere); }, State::Selected, 0.5f, 0.75f},
        {"back over it", [&] { bed.router().move(tinted); }, State::Pressed, 0.5f, 0.25f},
        {"released", [&] { bed.router().release(tinted); }, State::Highlighted, 0.375f, 0.5f},
        {"pointer gone, still selected", [&] { bed.router().leave(); }, State::Selected, 0.625f, 0.75f},
        {"another press elsewhere", [&] { tap(nowhere); }, State::Normal, 0.875f, 1.0f},
        {"not interactable", [&] { button->setInteractable(false); }, State::Disabled, 1.0f, 1.0f},
    };
    for (const auto& s : steps) {
        // The state must change at once, before any time passes; just the tint takes time. Two
        // steps of 0.05 s make up the template's fade of 0.1 s.
        s.act();
        EXPECT_EQ(button->state(), s.state) << s.step;
        bed.engine().step(0.05);
        EXPECT_NEAR(image->stateTint().r, s.halfway, 1e-4) << s.step << " halfway";
        bed.engine().step(0.05);
        EXPECT_NEAR(image->stateTint().r, s.tint, 1e-4) << s.step;
    }
    // Red is 1 in both the normal and the disabled colour, so the last row can't show by red that
    // the fade took place. Alpha can: it goes from 1 to 0.5.
    EXPECT_NEAR(image->stateTint().a, 0.5f, 1e-4) << "the disabled colour's alpha";
    EXPECT_NEAR(image->drawnColor(1).a, 0.5f, 1e-4);
}

// The template gives sprites for highlighted, pressed and disabled but none for selected, so that
// state has to fall back to the image's own sprite, 8 wide.
TEST_F(ControlTest, SpriteSwapShowsTheStatesSpriteAndTheImagesOwnOtherwise) {
    auto* button = get<ui::Button>("Swapped");
    auto* image = get<ui::Image>("Swapped");
    const auto shown = [&] { return image->shownSprite()->width(); };
    EXPECT_EQ(shown(), 8);
    bed.router().move(swapped);
    EXPECT_EQ(shown(), 9) << "highlighted";
    bed.router().press(swapped);
    EXPECT_EQ(shown(), 10) << "pressed";
    bed.router().move(nowhere);
    EXPECT_EQ(shown(), 8) << "selected has no sprite of its own";
    // Ends the press, so that the states that follow are not mixed with a held pointer.
    bed.router().release(nowhere);
    button->setInteractable(false);
    EXPECT_EQ(shown(), 11) << "disabled";
    // The button is made interactable again before the pointer returns, so hovering would show the
    // 9 wide sprite if the transition were still on. Seeing 8 therefore proves that None took
    // effect.
    button->setInteractable(true);
    button->setTransition(ui::Control::Transition::None);
    bed.router().move(swapped);
    EXPECT_EQ(shown(), 8) << "no transition";
    EXPECT_EQ(image->sprite()->width(), 8) << "the image's own sprite is never replaced";
}

TEST_F(ControlTest, TogglesFlipOnClickAndRadioGroupsKeepOneOn) {
    auto* a = get<ui::Toggle>("Options/A");
    auto* b = get<ui::Toggle>("Options/B");
    auto* free = get<ui::Toggle>("Options/Free");
    std::vector<std::string> changes;
    // The listeners share one list of changes, so it records the order among the toggles as well
    // as the values. Each closure keeps its own copy of the name, because the loop variable is
    // gone by the time it is called.
    for (auto [name, toggle] : {std::pair{"A", a}, {"B", b}, {"Free", free}}) {
        toggle->valueChanged().add(ui::UiToggleAction([&changes, name = std::string(name)](bool on) {
            changes.push_back(name + (on ? " on" : " off"));
        }));
    }
    // The template names no group: "grouped" alone ties the toggle to the RadioGroup on its
    // parent.
    ASSERT_EQ(a->group(), get<ui::RadioGroup>("Options"));
    // Reads both check marks together, 1 for shown and 0 for hidden. No frame runs between a tap
    // and this reading, so the marks have to follow the toggles immediately.
    const auto checks = [&] {
        return std::pair{get<ui::Image>("Options/A/Check")->visibility(),
                         get<ui::Image>("Options/B/Check")->visibility()};
    };
    EXPECT_TRUE(a->on());
    EXPECT_EQ(checks(), (std::pair{1.0f, 0.0f}));

    tap(toggleB);
    // The member that gives way reports before the one that takes over, so a listener to B already
    // finds A off.
    EXPECT_EQ(changes, (std::vector<std::string>{"A off", "B on"}));
    EXPECT_EQ(checks(), (std::pair{0.0f, 1.0f}));
    changes.clear();
    tap(toggleB);
    EXPECT_TRUE(b->on()) << "the last member on stays on";
    EXPECT_TRUE(changes.empty());
    // The same tap that was refused above now turns B off, since the group may be empty.
    get<ui::RadioGroup>("Options")->setAllowNone(true);
    tap(toggleB);
    EXPECT_FALSE(b->on());
    // Free is outside the group, so it can go on and off without a change reported by A or B.
    tap(toggleFree);
    tap(toggleFree);
    EXPECT_EQ(changes, (std::vector<std::string>{"B off", "Free on", "Free off"}));
    changes.clear();
    free->setOnQuietly(true);
    EXPECT_TRUE(free->on());
    EXPECT_TRUE(changes.empty()) << "quiet";
    free->setInteractable(false);
    tap(toggleFree);
    EXPECT_TRUE(free->on()) << "not interactable";
    // B was turned off earlier and the group is empty, so A comes on with no "off" before it.
    tap(toggleA);
    EXPECT_EQ(changes, (std::vector<std::string>{"A on"}));
}

// Removal goes by the target and not by the function: the action passed to remove has an empty
// body and shares just targetOne with the first listener. The three calls therefore add 1, 2, 3,
// then 2, 3, then nothing.
TEST(ListenerListTest, ListenersWithATargetCanBeRemovedOneByOne) {
    testsupport::EngineFixture fx;
    const engine::Component& owner = *fx.engine().createObject("Start")->transform();
    ui::ListenerList<ui::UiAction> list;
    std::vector<int> calls;
    const auto targetOne = std::make_shared<int>(1);
    const auto targetTwo = std::make_shared<int>(2);
    list.add(ui::UiAction([&] { calls.push_back(1); }, targetOne));
    list.add(ui::UiAction([&] { calls.push_back(2); }, targetTwo));
    list.add(ui::UiAction([&] { calls.push_back(3); }));
    list.invoke(owner, "click");
    list.remove(ui::UiAction([] {}, targetOne));
    list.invoke(owner, "click");
    list.removeAll();
    list.invoke(owner, "click");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(list.count(), 0u);
}

// Each listener runs on its own: a failing one is reported naming the event and the widget's
// place in the tree, and those after it still run.
TEST(ListenerListTest, AFailingListenerIsReportedAndTheOthersRun) {
    // Declared before the engine, so it is destroyed after it and captures for the engine's whole
    // life.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
    engine::GameObject* menu = fx.engine().createObject("Menu");
    engine::GameObject* start = fx.engine().createObject("Start");
    // The report gives the path from the root, so the parent has to be set before the list is
    // invoked.
    start->transform()->setParent(menu->transform());
    ui::ListenerList<ui::UiToggleAction> list;
    std::vector<bool> calls;
    list.add(ui::UiToggleAction([](bool) { throw std::runtime_error("boom"); }));
    list.add(ui::UiToggleAction([&](bool on) { calls.push_back(on); }));
    list.invoke(*start->transform(), "value change", true);
    EXPECT_EQ(calls, std::vector<bool>{true});
    // The message is put together from the event name passed to invoke, the owner's path and the
    // exception's text. The engine counts the same failure as one error.
    EXPECT_EQ(log.count("value change of Menu/Start: boom"), 1u);
    EXPECT_EQ(fx.engine().errorCount(), 1u);
}

} // namespace
