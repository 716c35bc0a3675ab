/*
 * Drives a window's view component from Lua and checks what comes back: the order of its Start,
 * OnShow, OnClose and OnDestroy events, the effects of clicks, toggles and drags, and the number
 * animation. Most tests run a script through WindowGame, feed input or step frames, then read Lua
 * state back with eval and compare it as text. The count of live Lua references, taken before a
 * registration and compared afterwards, shows when a function is held and when it is let go.
 * Frames have to be stepped wherever a result is deferred, as with Destroy, Start and the tweens.
 */
#include "windows/UILuaBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "WindowGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/lua/LuaFunction.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/UiTransform.h"

namespace windows {

namespace {

using namespace windowgame;
using testsupport::RenderedSound;

// ShopPanel open on layer 1 with the click sound loaded; Lua has `buy`, `sell`, `music`, `plain`
// (the widgets' objects), `view` (the window's view component) and `clicked` (where the test's
// functions write what they were called with).
class ViewTest : public ::testing::Test {
protected:
    ViewTest() {
        // The sound is awaited before anything else, because tests compare the start of a click's
        // sound with the very frame of the click.
        EXPECT_TRUE(game.runUntil("soundReady"));
        game.openWindow("ShopPanel");
        // Runs after openWindow, since the view and the child objects can be looked up only once
        // the window exists.
        game.run("view = views.ShopPanel buy = child('ShopPanel', 'Buy') sell = child('ShopPanel', 'Sell') "
                 "music = child('ShopPanel', 'Music') plain = child('ShopPanel', 'Plain') clicked = {}");
        // Opening the window recorded events of its own; they are dropped so that a test reads
        // just what it caused itself.
        game.clearEvents();
    }
    // Joins the entries in call order, so one comparison checks who was called, how often and in
    // which order.
    std::string clicked() const { return game.eval("table.concat(clicked, ' ')"); }
    // The path says layer2 because layer number 1 is the second layer object. Callers use the
    // result without a null check, so the widget has to exist.
    engine::GameObject* widget(const std::string& name) { return game.find("layer2/ShopPanel/" + name); }
    float scaleOf(const std::string& name) { return widget(name)->transform()->localScale().x; }
    // Steps frames until something is heard from `from` on; the sample frame where it begins, or
    // RenderedSound::none.
    std::size_t heardAfter(std::size_t from, int frames = 30) {
        // The check comes before each step, so a sound that is already rendered costs no frame.
        // The default of 30 frames gives up after 0.3 s on the 10 ms clock.
        for (int i = 0; i < frames && game.sound.firstSound(from) == RenderedSound::none; ++i) game.fx.frame();
        return game.sound.firstSound(from);
    }

    // gtest builds a new fixture for each test, so events, errors, references and sound positions
    // start over with this object.
    WindowGame game;
};

// ---- view events ----

TEST(ViewEventsTest, AWindowLeftActiveSendsStartWithTheObjectAndOnShowOnly) {
    // Made here rather than taken from ViewTest, whose constructor clears the very events this
    // test reads.
    WindowGame fresh;
    fresh.openWindow("ShopPanel");
    // Far more frames than opening needs, so an event sent again in a later frame would show up in
    // the record.
    fresh.fx.frames(50);
    EXPECT_EQ(fresh.events(), "Start:ShopPanel (GameObject) OnShow:ShopPanel");
    EXPECT_EQ(fresh.eval("windows.ShopPanel == Engine.GameObject.Find('Canvas/layer2/ShopPanel')"), "true")
        << "Start carries the window's own object";
}

// Each step works on the state the step before it left, so their order matters: the rename makes
// the later events carry Shop2, and Destroy has to come last. Switching off and on within one
// script still gives both events, so the two changes are not merged into none.
TEST_F(ViewTest, HidingShowingAndDestroyingTellTheScripts) {
    const struct {
        const char* lua;
        const char* events;
    } steps[] = {
        {"windows.ShopPanel.active = false", "OnClose:ShopPanel"},
        {"windows.ShopPanel.active = true", "OnShow:ShopPanel"},
        {"view.enabled = false", "OnClose:ShopPanel"},
        {"view.enabled = true", "OnShow:ShopPanel"},
        {"windows.ShopPanel.name = 'Shop2'", ""},
        {"windows.ShopPanel.active = false windows.ShopPanel.active = true", "OnClose:Shop2 OnShow:Shop2"},
        {"Engine.Object.Destroy(windows.ShopPanel)", "OnClose:Shop2 OnDestroy:Shop2"},
    };
    for (const auto& step : steps) {
        game.clearEvents();
        game.run(step.lua);
        // Destroy does its work after the script has returned, so its events need a frame before
        // they can be compared.
        game.fx.frames(2);
        EXPECT_EQ(game.events(), step.events) << step.lua;
    }
    EXPECT_EQ(game.find("layer2/ShopPanel"), nullptr);
}

TEST_F(ViewTest, DestroyingAHiddenWindowSendsOnlyOnDestroy) {
    game.run("windows.ShopPanel.active = false");
    // Hiding has already sent OnClose. With that dropped from the record, a second OnClose during
    // destruction would be noticed.
    game.clearEvents();
    game.run("Engine.Object.Destroy(windows.ShopPanel)");
    game.fx.frame();
    EXPECT_EQ(game.events(), "OnDestroy:ShopPanel");
}

// "OnShow" follows "Start" only while the view is enabled: a script that switches it off on
// "Start" hears it close instead.
TEST_F(ViewTest, AViewSwitchedOffOnStartSendsNoOnShow) {
    // The replacement passes the event to the old recorder before it acts. Start is therefore
    // written down ahead of the OnClose that switching off sends from inside the handler.
    game.run("local record = uiFuncCall "
             "function uiFuncCall(event, v) record(event, v) "
             "  if event == 'Start' then v:GetComponent('UILuaBehaviour').enabled = false end end");
    game.openWindow("TipPanel");
    game.fx.frames(5);
    EXPECT_EQ(game.events(), "Start:TipPanel (GameObject) OnClose:TipPanel");
}

// A window that its script takes away while it handles "Start" hears nothing after that: no
// "OnShow" after its "OnDestroy", and no "OnShow" for a window hidden on "Start" either.
TEST_F(ViewTest, AWindowGoneOrHiddenOnStartHearsNothingMore) {
    // The first and last rows differ because Destroy waits while DestroyImmediate does not. After
    // Destroy the view is still active when Start returns, so OnShow goes out and OnClose and
    // OnDestroy follow; after DestroyImmediate they come at once and OnShow is left out.
    const struct {
        const char* onStart;
        const char* events;
    } cases[] = {
        {"Engine.Object.DestroyImmediate(v)", "Start:TipPanel (GameObject) OnClose:TipPanel OnDestroy:TipPanel"},
        {"Engine.Object.DestroyImmediate(v:GetComponent('UILuaBehaviour'))",
         "Start:TipPanel (GameObject) OnClose:TipPanel OnDestroy:TipPanel"},
        {"v.active = false", "Start:TipPanel (GameObject) OnClose:TipPanel"},
        {"Engine.Object.Destroy(v)", "Start:TipPanel (GameObject) OnShow:TipPanel OnClose:TipPanel OnDestroy:TipPanel"},
    };
    for (const auto& c : cases) {
        // The hook puts the plain recorder back before it runs the row's action. Events caused by
        // the action go straight to the recorder, and the next row does not wrap this row's hook
        // in its own.
        game.run(std::string("local record = uiFuncCall "
                             "function uiFuncCall(event, v) record(event, v) "
                             "  if event == 'Start' and v.name == 'TipPanel' then uiFuncCall = record ") +
                 c.onStart + " end end");
        // Forgets the previous row's window, so that a stale entry cannot be taken for the one
        // about to open.
        game.run("views.TipPanel = nil windows.TipPanel = nil");
        game.clearEvents();
        game.openWindow("TipPanel");
        game.fx.frames(5);
        EXPECT_EQ(game.events(), c.events) << c.onStart;
        // Takes away a window the row has left, at once instead of at the end of a frame, so that
        // the next row does not meet it. The nil check covers actions that have destroyed it
        // already.
        game.run("local w = Engine.GameObject.Find('Canvas/layer2/TipPanel') "
                 "if w then Engine.Object.DestroyImmediate(w) end");
    }
}

// A view switched off before its first frame closes before it ever started; it starts on the first
// frame it is active, and its activation before that is silent.
TEST_F(ViewTest, AViewSwitchedOffBeforeItsFirstFrameClosesFirstAndStartsLater) {
    // Built by hand instead of opened from a bundle, so that no frame runs between adding the
    // component and switching the object off.
    engine::GameObject* item = game.engine().createObject("Item", std::make_unique<ui::UiTransform>());
    item->transform()->setParent(game.find("layer1")->transform());
    item->addComponent<UILuaBehaviour>();
    item->setActive(false);
    // No frame has been stepped since setActive, so the event has to be sent from within that
    // call.
    EXPECT_EQ(game.events(), "OnClose:Item");
    game.fx.frames(3);
    item->setActive(true);
    // Activation alone adds nothing to the record: Start and OnShow both wait for the next frame,
    // in that order.
    EXPECT_EQ(game.events(), "OnClose:Item");
    game.fx.frame();
    EXPECT_EQ(game.events(), "OnClose:Item Start:Item (GameObject) OnShow:Item");
}

// ---- clicks ----

// Every form of the click registration calls the function with the button's object and runs the
// press animation; the sound plays unless a form turns it off.
TEST(ClickFormsTest, EachFormCallsTheFunctionAnimatesAndPlaysTheSoundItAsksFor) {
    const struct {
        const char* registration;
        bool heard;
    } cases[] = {
        {"view:AddButtonClick(buy, f)", true},
        {"view:AddButtonClick(buy, f, 'sound_click')", true},
        {"view:AddButtonClick(buy, f, 'sound_click', true)", true},
        {"view:AddButtonClick(buy, f, 'sound_click', false)", false},
        {"view:AddButtonClickByNotPlaySound(buy, f)", false},
        {"view:AddButtonClick(buy, f, '')", false},
    };
    for (const auto& c : cases) {
        // A fresh game for each row, so no listener, sound or half-finished animation is left over
        // from the form before.
        WindowGame game;
        // Without this wait the sound could begin later than the click, and the comparison of `at`
        // with `before` would fail.
        ASSERT_TRUE(game.runUntil("soundReady"));
        game.openWindow("ShopPanel");
        game.run("view = views.ShopPanel buy = child('ShopPanel', 'Buy') clicked = {} "
                 "f = function(go) clicked[#clicked + 1] = tostring(go) end " +
                 std::string(c.registration));
        // The number of sample frames rendered so far is also the position where the next ones
        // begin, so a sound started by the click has to be found exactly here.
        const std::size_t before = game.sound.frames();
        game.click(buy);
        // Read before any frame is stepped: the function runs inside the click itself and does not
        // wait for the animation or the sound.
        EXPECT_EQ(game.eval("table.concat(clicked, ' ')"), "Buy (GameObject)") << c.registration << ": at once";
        // Three frames are 0.03 s, half of the way up. The eased scale is then 1 + 0.2 * 0.75 =
        // 1.15, well clear of 1.
        game.fx.frames(3);
        EXPECT_GT(game.find("layer2/ShopPanel/Buy")->transform()->localScale().x, 1.0f) << c.registration;
        // The remaining frames let the sound run to its end, so that its whole length can be
        // measured below.
        game.fx.frames(20);
        if (c.heard) {
            const std::size_t at = game.sound.firstSound(before);
            ASSERT_NE(at, RenderedSound::none) << c.registration;
            EXPECT_EQ(at, before) << c.registration << ": the sound was loaded, so it is heard in the click's frame";
            EXPECT_TRUE(game.sound.level(at, at + WindowGame::clickFrames, WindowGame::clickLevel)) << c.registration;
            // A second play that overlapped the first with a delay would make this run longer than
            // one click.
            EXPECT_EQ(game.sound.soundingRun(at), WindowGame::clickFrames) << c.registration << ": once";
        } else {
            EXPECT_TRUE(game.sound.silent(before, game.sound.frames())) << c.registration;
        }
    }
}

// The press animation, sampled frame by frame on the 10 ms clock: up to 1.2 in 0.06 s and back to
// 1 in 0.06 s, each half with the tween library's default ease (out-quad).
TEST_F(ViewTest, ThePressAnimationScalesToOnePointTwoAndBack) {
    game.run("view:AddButtonClick(buy, function() end)");
    game.click(buy);
    const auto outQuad = [](double x) { return 1 - (1 - x) * (1 - x); };
    // At 0.03 s the first half gives 1 + 0.2 * 0.75 = 1.15, and at 0.09 s the second gives 1.2 -
    // 0.2 * 0.75 = 1.05. Both halves meet at 1.2 when t is 0.06.
    const auto expected = [&](double t) {
        if (t >= 0.12) return 1.0;
        if (t <= 0.06) return 1 + 0.2 * outQuad(t / 0.06);
        return 1.2 - 0.2 * outQuad((t - 0.06) / 0.06);
    };
    // Twelve frames of 0.01 s cover the 0.12 s of movement; the other four check that the scale
    // then stays at rest.
    for (int frame = 1; frame <= 16; ++frame) {
        game.fx.frame();
        const double t = frame * WindowGame::frameSeconds;
        const engine::Vector3 scale = widget("Buy")->transform()->localScale();
        EXPECT_NEAR(scale.x, expected(t), 1e-4) << "at " << t << " s";
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(scale.x, scale.z);
    }
    // Compared exactly, unlike the samples in the loop. A tween that stopped just short of its end
    // would leave the button slightly off size after a click.
    EXPECT_EQ(widget("Buy")->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(scaleOf("Sell"), 1.0f) << "only the clicked button moves";
}

TEST_F(ViewTest, ASecondClickFunctionReplacesAndReleasesTheFirst) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddButtonClick(buy, function(go) clicked[#clicked + 1] = 'first' end)");
    EXPECT_EQ(game.liveReferences(), base + 1);
    game.run("view:AddButtonClick(buy, function(go) clicked[#clicked + 1] = 'second:' .. go.name end)");
    EXPECT_EQ(game.liveReferences(), base + 1) << "the first function was released";
    // Two clicks have to give two calls and no error. A listener left over from the first
    // registration would call a released function, and that would be counted as an error.
    game.click(buy);
    game.click(buy);
    EXPECT_EQ(clicked(), "second:Buy second:Buy");
    EXPECT_EQ(game.engine().errorCount(), 0u);
}

TEST_F(ViewTest, EachButtonCallsItsOwnFunction) {
    game.run("view:AddButtonClick(buy, function(go) clicked[#clicked + 1] = go.name end) "
             "view:AddButtonClickByNotPlaySound(sell, function(go) clicked[#clicked + 1] = go.name end)");
    // Clicked in the opposite order to the registrations, so the result follows the clicks. The
    // background click that comes last must reach neither function.
    game.click(sell);
    game.click(buy);
    game.click(background);
    EXPECT_EQ(clicked(), "Sell Buy");
}

// A removed function is released, but the listener stays: the click still sounds and animates,
// and its call of the released reference is refused, as an error, without reaching Lua.
TEST_F(ViewTest, AfterRemoveClickTheListenerStaysAndItsCallIsRefused) {
    const std::size_t base = game.liveReferences();
    // Removing from a button that has no function, or from nil, does nothing and raises nothing.
    // The single error counted below therefore belongs to the click.
    game.run("view:AddButtonClick(buy, function() clicked[#clicked + 1] = 'called' end) view:RemoveClick(buy) "
             "view:RemoveClick(sell) view:RemoveClick(nil)");
    EXPECT_EQ(game.liveReferences(), base);
    const std::size_t before = game.sound.frames();
    game.click(buy);
    EXPECT_EQ(clicked(), "");
    EXPECT_EQ(game.engine().errorCount(), 1u);
    EXPECT_EQ(game.log.countContaining(lua::LuaFunction::ReleasedMessage), 1u);
    game.fx.frames(3);
    EXPECT_GT(scaleOf("Buy"), 1.0f);
    EXPECT_EQ(heardAfter(before), before);
}

TEST_F(ViewTest, ClearClickReleasesEveryClickFunction) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddButtonClick(buy, function() clicked[#clicked + 1] = 'buy' end) "
             "view:AddButtonClick(sell, function() clicked[#clicked + 1] = 'sell' end)");
    EXPECT_EQ(game.liveReferences(), base + 2);
    game.run("view:ClearClick()");
    EXPECT_EQ(game.liveReferences(), base);
    game.click(buy);
    game.click(sell);
    EXPECT_EQ(clicked(), "");
    // One refused call for each of the two buttons clicked.
    EXPECT_EQ(game.engine().errorCount(), 2u);
    // Registered again, a button works again: the refused listener was replaced.
    game.run("view:AddButtonClick(buy, function() clicked[#clicked + 1] = 'again' end)");
    game.click(buy);
    EXPECT_EQ(clicked(), "again");
    EXPECT_EQ(game.engine().errorCount(), 2u);
}

// ---- toggles ----

TEST_F(ViewTest, ASecondToggleFunctionIsIgnoredAndTheFirstKeepsBeingCalled) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddToggleValueChanged(music, function(go) clicked[#clicked + 1] = 'first:' .. go.name end)");
    // Toggles treat a second registration differently from buttons: here the earlier function
    // stays and the later one is turned away, so the count remains at base + 1.
    game.run("view:AddToggleValueChanged(music, function(go) clicked[#clicked + 1] = 'second' end)");
    EXPECT_EQ(game.liveReferences(), base + 1) << "the second function is not kept";
    auto* toggle = widget("Music")->getComponent<ui::Toggle>();
    game.click(music);
    EXPECT_TRUE(toggle->on());
    game.click(music);
    EXPECT_FALSE(toggle->on());
    // The function is called for both changes, when the toggle goes on and when it goes off again.
    EXPECT_EQ(clicked(), "first:Music first:Music");
}

TEST_F(ViewTest, RemovedAndClearedToggleFunctionsAreReleasedAndTheirCallsRefused) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddToggleValueChanged(music, function() clicked[#clicked + 1] = 'first' end) "
             "view:RemoveToggleValueChanged(music)");
    EXPECT_EQ(game.liveReferences(), base);
    // After a removal a new function is taken, beside the refused listener.
    game.run("view:AddToggleValueChanged(music, function() clicked[#clicked + 1] = 'second' end)");
    game.click(music);
    EXPECT_EQ(clicked(), "second");
    // The click reaches two listeners: the removed one is refused and counted, and the new one
    // runs.
    EXPECT_EQ(game.engine().errorCount(), 1u);
    game.run("view:ClearToggle()");
    EXPECT_EQ(game.liveReferences(), base);
    game.click(music);
    EXPECT_EQ(clicked(), "second");
    // Both listeners are still attached after the clearing, and both are refused now: 1 error from
    // before plus 2 from this click makes 3.
    EXPECT_EQ(game.engine().errorCount(), 3u);
}

// ---- what the view owns ----

TEST_F(ViewTest, DestroyingTheViewReleasesEveryButtonAndToggleFunction) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddButtonClick(buy, function() end) view:AddButtonClick(sell, function() end) "
             "view:AddToggleValueChanged(music, function() end)");
    EXPECT_EQ(game.liveReferences(), base + 3);
    // No script removes the functions, so their release has to come from the end of the view,
    // which goes with its object in the next frame.
    game.run("Engine.Object.Destroy(windows.ShopPanel)");
    game.fx.frame();
    EXPECT_EQ(game.events(), "OnClose:ShopPanel OnDestroy:ShopPanel");
    EXPECT_EQ(game.liveReferences(), base);
}

TEST_F(ViewTest, AMissingObjectOrFunctionIsIgnoredAndAMissingWidgetIsAnError) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddButtonClick(nil, function() end) view:AddButtonClick(buy, nil) "
             "view:AddToggleValueChanged(nil, function() end) view:AddToggleValueChanged(music, nil)");
    // Counted before the failing calls below, to show that a call with either argument missing
    // stores nothing.
    EXPECT_EQ(game.liveReferences(), base);
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"view:AddButtonClick(plain, function() end)", "AddButtonClick: Plain has no Button"},
        {"view:AddToggleValueChanged(plain, function() end)", "AddToggleValueChanged: Plain has no Toggle"},
    };
    for (const auto& c : cases) {
        // pcall returns false and then the message; select(2, ...) keeps the message alone, so the
        // error can be compared as text.
        EXPECT_EQ(game.eval(std::string("select(2, pcall(function() ") + c.call + " end))"), c.error);
    }
    // A failed call still leaves its function behind, one from each row, until ClearClick and
    // ClearToggle release them.
    EXPECT_EQ(game.liveReferences(), base + 2) << "the functions were stored before the widget was looked for";
    game.run("view:ClearClick() view:ClearToggle()");
    EXPECT_EQ(game.liveReferences(), base);
}

TEST_F(ViewTest, WrongArgumentFormsRaiseTheBindingsErrors) {
    // The colon call passes the view as argument 1, which is why the second script argument is
    // reported as #3 and RemoveClick() as taking '1'. A method with several forms complains of
    // invalid arguments when no form takes the count, and one with a single form names the count
    // it was given.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"view:AddButtonClick(buy)", "invalid arguments to method: UILuaBehaviour.AddButtonClick"},
        {"view:AddButtonClick(buy, f, 'sound_click', true, 1)",
         "invalid arguments to method: UILuaBehaviour.AddButtonClick"},
        {"view:AddButtonClick(buy, 5)", "bad argument #3 to 'AddButtonClick' (function expected, got number)"},
        {"view:AddNumberAnimation(f, 0, 100)", "invalid arguments to method: UILuaBehaviour.AddNumberAnimation"},
        {"view:AddNumberAnimation(f, 0, 100, 1, f, 2)",
         "invalid arguments to method: UILuaBehaviour.AddNumberAnimation"},
        {"view:AddButtonClickByNotPlaySound(buy)", "no overload for method takes '2' arguments"},
        {"view:RemoveClick()", "no overload for method takes '1' arguments"},
    };
    // With `f` defined, the rows that pass it fail by their number of arguments and not because of
    // a nil function.
    game.run("f = function() end");
    for (const auto& c : cases) {
        EXPECT_EQ(game.eval(std::string("select(2, pcall(function() ") + c.call + " end))"), c.error) << c.call;
    }
}

// ---- drags ----

TEST_F(ViewTest, AddEndDragHandsTheReportedPositionToTheLastFunctionGiven) {
    game.run("gem = child('ShopPanel', 'Gem') "
             "view:AddEndDrag(gem, function(v) clicked[#clicked + 1] = 'first' end) "
             "view:AddEndDrag(gem, function(v) clicked[#clicked + 1] = string.format('%g,%g', v.x, v.y) end)");
    game.drag(gem, slot);
    EXPECT_EQ(clicked(), "890,210") << "the second function replaced the first";
    // The function receives the drop point unchanged: a drop at {700, 400} is written as 700,400.
    game.drag(gem, {700, 400});
    EXPECT_EQ(clicked(), "890,210 700,400");
    EXPECT_EQ(game.engine().errorCount(), 0u);
}

TEST_F(ViewTest, AddEndDragOnAnObjectWithoutADragWidgetOnlyLogs) {
    const std::size_t base = game.liveReferences();
    game.run("view:AddEndDrag(plain, function() clicked[#clicked + 1] = 'called' end) "
             "view:AddEndDrag(nil, function() end) view:AddEndDrag(child('ShopPanel', 'Gem'), nil)");
    // Three calls but one log entry: a nil object and a nil function are passed over without a
    // message.
    EXPECT_EQ(game.log.count("the game object can;t drag "), 1u);
    // In contrast to AddButtonClick, nothing is stored before the widget is looked for, so there
    // is nothing to clear afterwards.
    EXPECT_EQ(game.liveReferences(), base) << "nothing keeps the function";
    game.drag(plain, slot);
    // The gem does have a drag widget, but its registration had a nil function, so the drop must
    // neither call Lua nor raise an error.
    game.drag(gem, slot);
    EXPECT_EQ(clicked(), "");
    EXPECT_EQ(game.engine().errorCount(), 0u);
}

// ---- number animation ----

TEST_F(ViewTest, ANumberAnimationCountsUpInFractionsToItsEndThenReleasesItsFunction) {
    const std::size_t base = game.liveReferences();
    game.run("values = {} view:AddNumberAnimation(function(x) values[#values + 1] = x end, 0, 100, 1)");
    EXPECT_EQ(game.liveReferences(), base + 1);
    // Runs 0.2 s past the animation's end, so that the last value and the release both fall within
    // the test.
    game.fx.advance(1.2);
    std::istringstream list(game.eval("table.concat(values, ' ')"));
    std::vector<double> values;
    for (double v; list >> v;) values.push_back(v);
    // One second holds about 100 frames; the bound of 90 leaves room for how the first and last
    // frames are counted.
    ASSERT_GE(values.size(), 90u) << "about one value per frame of 10 ms";
    // Strictly rising values also rule out a repeated end value in the frames after the animation
    // is over.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]) << "at " << i;
    // The start value itself is not reported; the first call already carries some progress.
    EXPECT_GT(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    const bool fractional = std::any_of(values.begin(), values.end(), [](double v) { return v != std::floor(v); });
    EXPECT_TRUE(fractional) << "the values are not rounded";
    EXPECT_EQ(game.liveReferences(), base) << "released at the end";
}

// The callback runs once, after the last value; the animation runs on after its view is gone.
TEST_F(ViewTest, TheSecondFormCallsItsCallbackAtTheEndAlsoWhenTheViewIsGone) {
    const std::size_t base = game.liveReferences();
    game.run("steps = {} view:AddNumberAnimation(function(x) steps[#steps + 1] = x end, 50, 10, 0.5, "
             "function() steps[#steps + 1] = 'done' end)");
    game.fx.advance(0.2);
    // Destroyed 0.2 s into an animation of 0.5 s, so the remaining values and the callback come
    // without the view.
    game.run("Engine.Object.Destroy(windows.ShopPanel)");
    game.fx.advance(0.5);
    EXPECT_EQ(game.eval("steps[#steps]"), "done");
    // The end value is reported exactly, and directly before the callback.
    EXPECT_EQ(game.eval("steps[#steps - 1]"), "10");
    EXPECT_EQ(game.eval("steps[#steps - 2] > 10"), "true") << "counted down";
    // The count is taken and compared again ten frames later, to catch a callback or a value that
    // comes after the end.
    const std::string count = game.eval("#steps");
    game.fx.frames(10);
    EXPECT_EQ(game.eval("#steps"), count);
    // Back at the base count: the value function and the callback are both released, although the
    // view that took them is gone.
    EXPECT_EQ(game.liveReferences(), base);
}

} // namespace

namespace {

// The window example of the scripting reference, run as the game's Main.lua.
TEST(WindowExampleTest, TheShopWindowOfTheScriptingReferenceWorksAsItSays) {
    // The script is read from the source tree when the test runs, so a change to ShopWindow.lua is
    // tested without touching this code.
    WindowGame game(engine::FileSystem::readFile(std::string(GC_SOURCE_DIR) + "/tests/windows/lua/ShopWindow.lua"));
    ASSERT_TRUE(game.fx.runUntil([&] { return game.find("layer2/ShopPanel") != nullptr; }, 100));
    // The window object can be in the tree before its view has started. One more frame lets Start
    // reach the script before the first click.
    game.fx.frame();
    const std::size_t before = game.sound.frames();
    game.click(buy);
    game.fx.advance(0.6);
    EXPECT_EQ(game.log.count("shop: gold 100"), 1u);
    EXPECT_EQ(game.find("layer2/ShopPanel/Title")->getComponent<ui::Text>()->text(), "100 gold");
    // No exact frame is asked for, unlike in the click tests, because here the start depends on
    // how long the loading takes.
    EXPECT_NE(game.sound.firstSound(before), RenderedSound::none) << "the click sound, loaded on the first click";
    game.click(buy);
    game.fx.advance(0.6);
    EXPECT_EQ(game.log.count("shop: gold 200"), 1u);
    game.click(music);
    game.click(music);
    // Two clicks switch the toggle on and then off, so each message has to appear once.
    EXPECT_EQ(game.log.count("shop: Music on"), 1u);
    EXPECT_EQ(game.log.count("shop: Music off"), 1u);
    game.drag(gem, slot);
    EXPECT_EQ(game.log.count("shop: gem dropped at 890, 210"), 1u);
    game.click(sell);
    // The window is looked for only after a frame, which gives a deferred destruction time to
    // finish.
    game.fx.frame();
    EXPECT_EQ(game.log.count("shop: closed"), 1u);
    EXPECT_EQ(game.find("layer2/ShopPanel"), nullptr);
    // Checked last, so that it covers the whole session from loading to closing.
    EXPECT_EQ(game.engine().errorCount(), 0u);
}

} // namespace

} // namespace windows
