// The tween module as scripts use it: value tweens from Lua getters and setters (the tween
// library's callback kinds), sequences, settings and controls, on the engine's clock.
#include <gtest/gtest.h>

#include "UiScriptFixture.h"

namespace windows {

namespace {

// Each test gets its own script host, so tweens and globals left by one cannot reach another.
class TweenScriptTest : public ::testing::Test {
protected:
    UiScriptFixture ui;

    void play(double seconds) {
        // Rounds to the nearest number of 0.05 s frames: play(0.25) is 5 steps, play(1) is 20.
        for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i) ui.step(0.05);
    }
    double number(const std::string& expression) { return std::stod(ui.eval(expression)); }
};

TEST_F(TweenScriptTest, ALuaGetterAndSetterTweenAValueOfTheKindTheyOrTheEndValueName) {
    // The kind comes from a typed wrapper where there is one, here Getter_int and Setter_Vector3,
    // and otherwise from the end value: a number, a text or a table with r, g, b and a. The first
    // three tweens are linear; p and c keep the default ease, which is why their values at half
    // time differ in proportion.
    ui.run(R"(
        T = Tween.Tweens
        v, n, s, p, c = 0, 0, "", Vector3.New(0, 0, 0), Color.New(0, 0, 0, 0)
        T.To(function() return v end, function(x) v = x end, 10, 1):SetEase(Tween.Ease.Linear)
        T.To(Tween.Core.Getter_int(function() return n end), function(x) n = x end, 4, 1):SetEase(Tween.Ease.Linear)
        T.To(function() return s end, function(x) s = x end, "hello", 1):SetEase(Tween.Ease.Linear)
        T.To(function() return p end, Tween.Core.Setter_Vector3(function(x) p = x end), Vector3.New(2, 4, 6), 1)
        T.To(function() return c end, function(x) c = x end, {r = 1, g = 1, b = 1, a = 1}, 1)
        kinds = tostring(T.To(function() return v end, function(x) end, 1, 1)) .. "," .. tostring(T.Sequence())
    )");
    EXPECT_EQ(ui.eval("kinds"), "Tweener,Sequence");
    play(0.5);
    EXPECT_NEAR(number("v"), 5, 1e-6);
    EXPECT_EQ(ui.eval("n"), "2") << "an int getter makes an int tween, in whole numbers";
    // Half of five letters is 2.5, and only whole letters show.
    EXPECT_EQ(ui.eval("s"), "he") << "text is revealed from the left";
    EXPECT_NEAR(number("p.y"), 3, 1e-4) << "out-quad, the default: three quarters at half the time";
    // The setter receives a real Vector3 with its methods, not a bare table with x, y and z.
    EXPECT_EQ(ui.eval("getmetatable(p) == Vector3"), "true");
    EXPECT_NEAR(number("c.a"), 0.75, 1e-4) << "a bare table with r, g, b, a is a colour";
    play(0.5);
    EXPECT_EQ(ui.eval("v .. ',' .. n .. ',' .. s .. ',' .. p.z"), "10,4,hello,6");

    // These errors are raised by the call to T.To itself. In the last one the typed getter fixes
    // the kind as a number, so the text end value is refused and does not turn it into a text
    // tween.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"T.To(nil, function() end, 1, 1)", "Tweens.To needs a getter and a setter"},
        {"T.To(function() return true end, function() end, true, 1)", "Tweens.To cannot tween a boolean"},
        {"T.To(Tween.Core.Getter_float(function() return 0 end), function() end, 'x', 1)",
         "number expected, got string"},
    };
    for (const auto& e : errors) {
        const std::string raised = ui.errorOf(e.call);
        EXPECT_NE(raised.find(e.error), std::string::npos) << e.call << ": " << raised;
    }
}

// A tween that its own setter or callback kills or completes: what lies ahead still happens once,
// in order, the completion included when it was asked for; nothing runs twice, and a callback
// that fails while its tween is being completed ends that tween too.
TEST_F(TweenScriptTest, ATweenKilledOrCompletedInsideItsOwnCallbacksEndsAsAskedOnce) {
    // In the logs u is an update, c the completion, k the kill, and "set 10" the final value. In
    // the third case the kill asks for completion, which brings one more update, hence two u. In
    // the last one another tween's KillAll(true) completes the sequence: cb2 fails, so cb3 and c
    // are missing, but k still comes. Each case declares its local before assigning it, because in
    // `local c = ...` a callback would see a global c.
    const struct {
        const char* tween;
        const char* log;
    } cases[] = {
        {"local c; c = T.To(get, function(x) v = x if x > 0 then c:Kill(true) end end, 10, 0.5) watch(c)",
         "set 10,c,k"},
        {"local c; c = T.To(get, function(x) v = x if x > 0 then c:Complete() end end, 10, 0.5) watch(c)",
         "set 10,c,k"},
        {"local c; c = T.To(get, set, 10, 0.5) c:WhenUpdated(function() note('u') c:Kill(true) end) watch(c)",
         "u,u,c,k"},
        {"local s; s = T.Sequence():AppendCallback(function() note('cb1') s:Kill(true) end):AppendInterval(0.1)"
         ":AppendCallback(function() note('cb2') s:Kill(true) end) watch(s)",
         "cb1,cb2,c,k"},
        {"local s; s = T.Sequence():AppendCallback(function() note('cb1') s:Complete() end):AppendInterval(0.1)"
         ":AppendCallback(function() note('cb2') end):AppendCallback(function() note('cb3') end) watch(s)",
         "cb1,cb2,cb3,c,k"},
        {"local s; s = T.Sequence():AppendCallback(function() note('cb1') end):AppendInterval(0.1)"
         ":AppendCallback(function() note('cb2') error('cb2 fails') end)"
         ":AppendCallback(function() note('cb3') end) watch(s) "
         "T.To(get, function(x) if x > 0 then T.KillAll(true) end end, 10, 0.5)",
         "cb1,cb2,k"},
    };
    for (const auto& c : cases) {
        // `log` and `v` are reset for each case, as all of them share one script host. They are
        // globals because the eval() calls below run outside this chunk.
        ui.run(std::string(R"(
            T = Tween.Tweens
            log, v = {}, 0
            function note(what) log[#log + 1] = what end
            function get() return v end
            function set(x) v = x end
            function watch(t) t:WhenCompleted(function() note('c') end):WhenKilled(function() note('k') end) end
        )") + c.tween);
        // Far longer than any tween here needs, so a callback that ran twice would be in the log.
        play(1);
        std::string log = ui.eval("table.concat(log, ',')");
        // rfind at position 0 tests for a prefix. Just the first two cases check the value, so
        // only their log gets "set 10" put in front.
        if (std::string(c.log).rfind("set 10", 0) == 0) log = "set " + ui.eval("v") + "," + log;
        EXPECT_EQ(log, c.log) << c.tween;
        EXPECT_EQ(ui.eval("T.activeCount"), "0") << c.tween << ": no tween is left half done";
    }
}

TEST_F(TweenScriptTest, SettingsChainAndCallbacksRunAsTheTweenGoes) {
    // After a delay of 0.1 s come two loops of 0.2 s, the second running backward, so the tween
    // ends at 0.5 s. WhenCompleted is given a wrapped callback and the others plain functions.
    ui.run(R"(
        T = Tween.Tweens
        log = {}
        local function note(what) return function() log[#log + 1] = what end end
        v = 0
        t = T.To(function() return v end, function(x) v = x end, 1, 0.2)
            :SetDelay(0.1):SetLoops(2, Tween.LoopType.Yoyo):SetEase(Tween.Ease.InQuad)
            :WhenStarted(note("started")):WhenLoopDone(note("loop"))
            :WhenCompleted(Tween.TweenCallback(note("completed"))):WhenKilled(note("killed"))
        chained = tostring(t) .. "," .. t.loops .. "," .. t.loopType .. "," .. t.ease .. "," .. t.delay
    )");
    EXPECT_EQ(ui.eval("chained"), "Tweener,2,1,4,0.1") << "yoyo is 1, in-quad 4";
    play(0.2);  // 0.1 into the first loop
    // Half of the loop under in-quad gives 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(number("v"), 0.25, 1e-4);
    play(0.2);  // 0.1 into the yoyo back
    EXPECT_NEAR(number("v"), 0.25, 1e-4) << "the curve traced backward";
    play(0.2);
    // The second loop end is reported too, before the completion, and the kill follows without
    // being asked for.
    EXPECT_EQ(ui.eval("table.concat(log, ',')"), "started,loop,loop,completed,killed");
    // The yoyo ends where it began, at 0. The script's handle can still be read after the tween is
    // gone.
    EXPECT_EQ(ui.eval("v .. ',' .. tostring(t.isActive) .. ',' .. tostring(t.isComplete)"), "0,false,true");
}

TEST_F(TweenScriptTest, SequencesFromScriptsPauseResumeAndKill) {
    ui.run(R"(
        T = Tween.Tweens
        a, b, hits = 0, 0, 0
        local ta = T.To(function() return a end, function(x) a = x end, 1, 0.5):SetEase(Tween.Ease.Linear)
        local tb = T.To(function() return b end, function(x) b = x end, 1, 0.5):SetEase(Tween.Ease.Linear)
        seq = T.Sequence():Append(ta):AppendInterval(0.25):AppendCallback(function() hits = hits + 1 end):Join(tb)
        items, length = seq.itemCount, seq.duration
    )");
    // Append puts a at 0 to 0.5 s, and the interval moves the callback to 0.75. Join starts b
    // together with the item added last, so it runs to 1.25. The interval adds length but is not
    // an item.
    EXPECT_EQ(ui.eval("items .. ',' .. length"), "3,1.25") << "b joins the callback at 0.75";
    play(0.25);
    EXPECT_NEAR(number("a"), 0.5, 1e-6);
    ui.run("seq:Pause()");
    play(0.5);
    EXPECT_NEAR(number("a"), 0.5, 1e-6);
    EXPECT_EQ(ui.eval("tostring(seq.isPlaying)"), "false");
    ui.run("seq:Play()");
    // The 0.5 s spent paused do not count. At 1.0 s, b is 0.25 s into its 0.5 s, so it stands at
    // 0.5.
    play(0.75);  // 1.0 s of the sequence
    EXPECT_EQ(ui.eval("hits"), "1");
    EXPECT_NEAR(number("b"), 0.5, 1e-6);
    // Killed without asking for completion, so b stays where it is and does not jump to 1.
    ui.run("seq:Kill()");
    play(0.5);
    EXPECT_NEAR(number("b"), 0.5, 1e-6) << "killed: nothing moves any more";
    EXPECT_EQ(ui.eval("tostring(seq.isActive) .. ',' .. T.activeCount"), "false,0");
}

TEST_F(TweenScriptTest, ShortcutsAnimateTheEnginesObjects) {
    ui.run(R"(
        T = Tween.Tweens
        box = Engine.GameObject.New("Box")
        T.ScaleTo(box.transform, 3, 0.5)
        T.MoveTo(box.transform, Vector3.New(10, 0, 0), 0.5):SetEase(Tween.Ease.Linear)
    )");
    play(0.25);
    EXPECT_NEAR(number("box.transform.position.x"), 5, 1e-4);
    // The count covers the scale and the move, both of which have this transform as their target.
    EXPECT_EQ(ui.eval("T.PauseTweensOf(box.transform)"), "2");
    play(0.5);
    EXPECT_NEAR(number("box.transform.position.x"), 5, 1e-4);
    ui.run("T.PlayAll()");
    // Each tween had 0.25 s left when it was paused, so this brings both exactly to their ends.
    play(0.25);
    EXPECT_EQ(ui.eval("box.transform.localScale.x .. ',' .. box.transform.position.x"), "3,10");
}

} // namespace

} // namespace windows
