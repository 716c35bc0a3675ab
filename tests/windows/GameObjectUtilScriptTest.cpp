// GameObjectUtil as scripts call it, through the real script host and bindings.
#include <gtest/gtest.h>

#include "TestMedia.h"
#include "UiScriptFixture.h"

namespace windows {

namespace {

// A window on the canvas: Panel (400 × 300 at the centre) holding a Label (text with an outline)
// and an Icon (image).
const char* const window = R"({
  "name": "Window",
  "transform": {"type": "UiTransform", "sizeDelta": [400, 300]},
  "children": [
    {"name": "Label", "transform": {"type": "UiTransform"},
     "components": [{"type": "Text", "text": "Hi", "color": [0, 0, 0, 1]}, {"type": "Outline", "color": [0, 0, 0, 1]}]},
    {"name": "Icon", "transform": {"type": "UiTransform"}, "components": [{"type": "Image", "color": [1, 1, 1, 1]}]}
  ]})";

// The tree of the searches: Root with the children A and X in this order, A with B, B with X.
const char* const main = R"(
local function node(name, parent)
    local o = Engine.GameObject.New(name)
    if parent then o.transform:SetParent(parent.transform, false) end
    return o
end
function Main()
    Root = node("Root")
    A = node("A", Root)
    X1 = node("X", Root)
    B = node("B", A)
    X2 = node("X", B)
    Win = OpenBundle("window"):LoadAsset("Window"):Spawn(Engine.GameObject.Find("Canvas"))
    Rect = Win.transform
    Label = Rect:Find("Label"):GetComponent("Text")
    Edge = Rect:Find("Label"):GetComponent("Outline")
    Icon = Rect:Find("Icon"):GetComponent("Image")
    G = GameObjectUtil
end
)";

// Gives each test its own script host with the window bundle and the main script. The globals set
// in Main(), such as Root, Rect, Label and G, are what the tests' expressions refer to.
class GameObjectUtilScriptTest : public ::testing::Test {
protected:
    UiScriptFixture ui{{{"window/Window.template", window}}, main};

    // Frames of 0.05 s until `seconds` have passed (multiples of 0.05 land on frame ends).
    void play(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count. Without it play(0.3) would
        // run 5 frames and not 6, because 0.3 / 0.05 comes out just under 6 in doubles.
        for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i) ui.step(0.05);
    }
    // eval() gives text. An expression that yields nil makes stod throw, which fails the test.
    double number(const std::string& expression) { return std::stod(ui.eval(expression)); }
};

// GetChildRecursively starts with the object itself and goes depth first: from Root it enters A,
// then B, and meets X2 before it gets to X1, though X1 is nearer. GetTranChilds lists matches in
// the same order, so X2 is entry 1 and X1 entry 2.
TEST_F(GameObjectUtilScriptTest, TreeSearchesFollowTheirOrdersAndTakeMissingArgumentsQuietly) {
    // GetChild and GetTranChild follow a path of direct children and do not search: 'X' is X1, and
    // 'A/X' finds nothing since that X lies under B. An empty path means the object itself,
    // whereas an empty name finds nothing in GetChildRecursively. The last case passes a Text
    // component, which is neither an object nor a transform, and that raises an error where nil
    // does not.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"G.GetChildRecursively(Root, 'X') == X2", "true"},  // deep in the first child wins
        {"G.GetChildRecursively(Root, 'Root') == Root", "true"},
        {"G.GetChildRecursively(Root, '')", "nil"},
        {"G.GetChildRecursively(nil, 'X')", "nil"},
        {"G.GetChildRecursively(Root, 'Nope')", "nil"},
        {"#G.GetTranChilds(Root.transform, 'X')", "2"},
        {"G.GetTranChilds(Root.transform, 'X')[1] == X2.transform", "true"},
        {"G.GetTranChilds(Root.transform, 'X')[2] == X1.transform", "true"},
        {"#G.GetTranChilds(Root.transform, 'Root')", "1"},
        {"#G.GetTranChilds(Root.transform, 'Nope')", "0"},
        {"G.GetTranChilds(nil, 'X')", "nil"},  // none, not an empty list
        {"G.GetChild(Root, '') == Root", "true"},
        {"G.GetChild(Root, 'A/B/X') == X2", "true"},
        {"G.GetChild(Root.transform, 'X') == X1", "true"},
        {"G.GetChild(Root.transform, '') == Root", "true"},
        {"G.GetChild(Root, 'A/X')", "nil"},
        {"G.GetChild(nil, 'A')", "nil"},
        {"G.GetTranChild(Root.transform, 'A/B') == B.transform", "true"},
        {"G.GetTranChild(Root.transform, '') == Root.transform", "true"},
        {"G.GetTranChild(nil, 'A')", "nil"},
        {"select(2, pcall(G.GetChild, Label, 'A'))", "invalid arguments to method: GameObjectUtil.GetChild"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui.eval(c.expression), c.expected) << c.expression;
}

TEST_F(GameObjectUtilScriptTest, LayersRemovalAndDestruction) {
    // Setting A also reaches B and X2 below it. X1 is given as a transform and Root keeps layer 0;
    // the call on nil changes nothing.
    ui.run("G.SetLayerRecursively(A, 5) G.SetLayerRecursively(X1.transform, 7) G.SetLayerRecursively(nil, 3)");
    EXPECT_EQ(ui.eval("table.concat({Root.layer, A.layer, B.layer, X2.layer, X1.layer}, ',')"), "0,5,5,5,7");

    // Box gets four children, two of them named Title. The counts look at direct children only, so
    // the Deep objects one level down do not enter into them.
    ui.run(R"(
        Box = Engine.GameObject.New("Box")
        for _, name in ipairs({"Title", "Body", "Title", "Footer"}) do
            local c = Engine.GameObject.New(name)
            c.transform:SetParent(Box.transform, false)
            Engine.GameObject.New("Deep").transform:SetParent(c.transform, false)
        end
        G.RemoveAllChildButName(Box, "Title")
        sameFrame = Box.transform.childCount
        missingName = select(2, pcall(G.RemoveAllChildButName, Box, nil))
        G.RemoveAllChildButName(nil, "Title")
    )");
    EXPECT_EQ(ui.eval("sameFrame"), "4") << "destroyed at the end of the frame";
    // A missing name raises an error, unlike a missing object, which the last call of the script
    // passes without one.
    EXPECT_NE(ui.eval("missingName").find("needs the name"), std::string::npos) << ui.eval("missingName");
    // The removed children still count until the frame ends, so one step must pass before 4
    // becomes 2. Both children named Title stay.
    ui.step(0.05);
    EXPECT_EQ(ui.eval("Box.transform.childCount"), "2");
    EXPECT_EQ(ui.eval("Box.transform:GetChild(0).name .. Box.transform:GetChild(1).name"), "TitleTitle");

    // Three ways to go: X1 is marked and lives until the frame ends, A goes at once and takes B
    // and X2 along, and B is also given a delay.
    ui.run("G.Destroy(X1) G.Destroy(B, 0.1) G.DestroyImmediate(A) G.Destroy(nil) G.DestroyImmediate(nil)");
    EXPECT_EQ(ui.eval("IsNull(A)"), "true") << "at once";
    EXPECT_EQ(ui.eval("IsNull(X1)"), "false");
    play(0.5);
    EXPECT_EQ(ui.eval("IsNull(X1)"), "true");
    EXPECT_EQ(ui.eval("IsNull(B)"), "true") << "it went with A; the delayed form itself destroys nothing";
    // B went with A and so proves nothing about the delayed form. Keep has no parent that could
    // take it along, and even a delay of 0 leaves it alive.
    ui.run("Keep = Engine.GameObject.New('Keep') G.Destroy(Keep, 0)");
    play(0.5);
    EXPECT_EQ(ui.eval("IsNull(Keep)"), "false") << "the delayed form has no effect";
}

TEST_F(GameObjectUtilScriptTest, RectangleValuesReadBackAsTheyWereSet) {
    // The getters return values with x and y only, which is why each expected text ends in nil,
    // the one for the 3D position included.
    const struct {
        const char* set;
        const char* get;
        const char* expected;
    } cases[] = {
        {"G.SetAnchoredPosition(Rect, 10, -20)", "G.GetAnchoredPosition(Rect)", "10,-20,nil"},
        {"G.SetAnchoredPosition3D(Rect, 1, 2, 3)", "G.GetAnchoredPosition3D(Rect)", "1,2,nil"},  // z is dropped
        {"G.SetAnchorMax(Rect, 0.75, 1)", "G.GetAnchorMax(Rect)", "0.75,1,nil"},
        {"G.SetAnchorMin(Rect, 0.25, 0)", "G.GetAnchorMin(Rect)", "0.25,0,nil"},
        {"G.SetPivot(Rect, 0, 1)", "G.GetPivot(Rect)", "0,1,nil"},
        {"G.SetSizeDelta(Rect, 40, 30)", "G.GetSizeDelta(Rect)", "40,30,nil"},
        {"G.SetOffsetMin(Rect, -5, -6)", "G.GetOffsetMin(Rect)", "-5,-6,nil"},
        {"G.SetOffsetMax(Rect, 7, 8)", "G.GetOffsetMax(Rect)", "7,8,nil"},
    };
    for (const auto& c : cases) {
        ui.run(c.set);
        // The function calls the getter once and reads three fields from its result. The tostring
        // is needed because joining nil to a string is an error in Lua.
        EXPECT_EQ(
            ui.eval("(function(v) return v.x .. ',' .. v.y .. ',' .. tostring(v.z) end)(" + std::string(c.get) + ")"),
            c.expected)
            << c.set;
    }
    // The 3 was stored by the second case; only the getter leaves it out. The later cases did not
    // disturb it.
    EXPECT_EQ(ui.eval("Rect.anchoredPosition3D.z"), "3") << "the rectangle keeps its z";
    // With both anchors at one point the size delta is the whole size, 200 by 100. The rectangle
    // is measured from its pivot, so x is -0.25 × 200 = -50 and y is -0.5 × 100 = -50.
    ui.run("G.SetAnchorMin(Rect, 0.5, 0.5) G.SetAnchorMax(Rect, 0.5, 0.5) G.SetPivot(Rect, 0.25, 0.5) "
           "G.SetSizeDelta(Rect, 200, 100) r = G.GetRect(Rect)");
    EXPECT_EQ(ui.eval("r.x .. ',' .. r.y .. ',' .. r.width .. ',' .. r.height"), "-50,-50,200,100");
    // The rectangle functions insist on a transform, where the tree searches answer nil for a
    // missing one.
    EXPECT_NE(ui.errorOf("G.SetPivot(nil, 0, 0)").find("UiTransform expected, got nil"), std::string::npos)
        << "a missing rectangle is the script's error";
}

// ---- tweens ----

TEST_F(GameObjectUtilScriptTest, ASequenceBuiltByTheAppendFunctionsPlaysOnTheEnginesClock) {
    // Appended items follow one another. The position tween runs to 0.5 s, the pause to 0.75,
    // where the callback falls; then come x to 1.25, y to 1.75, scale to 2.25, the three colours
    // to 2.75, 3.25 and 3.75, the 3D position to 4.25 and the move to 4.75. The times noted below
    // are times of the sequence, so the pause in the middle does not count.
    ui.run(R"(
        G.SetAnchoredPosition(Rect, 0, 0)
        calls = 0
        seq = G.CreateMotion()
        G.AppendDOAnchorPos(seq, Rect, 100, 40, 0.5)
        G.AppendInterval(seq, 0.25)
        G.AppendCallback(seq, function() calls = calls + 1 end)
        G.AppendDOAnchorPosX(seq, Rect, 0, 0.5)
        G.AppendDOAnchorPosY(seq, Rect, 0, 0.5)
        G.AppendDOScale(seq, Rect, 2, 2, 1, 0.5)
        G.AppendColor(seq, Label, 1, 0, 0, 0.5, 0.5)
        G.AppendColor(seq, Icon, 0, 0, 1, 1, 0.5)
        G.AppendColor(seq, Edge, 0, 1, 0, 0, 0.5)
        G.AppendDOAnchorPos3D(seq, Rect, 5, 6, 7, 0.5)
        G.AppendDoMove(seq, Rect, 600, 300, 7, 0.5)
        G.AppendCallback(seq, nil)
        G.Kill(function() end)
    )");
    const auto x = [&] { return number("Rect.anchoredPosition.x"); };
    const auto y = [&] { return number("Rect.anchoredPosition.y"); };
    // Made between frames, it moves from the next frame on; the default ease (out-quad) is three
    // quarters of the way at half the time.
    play(0.25);
    EXPECT_NEAR(x(), 75, 1e-3);
    EXPECT_NEAR(y(), 30, 1e-3);
    play(0.25);
    EXPECT_NEAR(x(), 100, 1e-4);
    EXPECT_EQ(ui.eval("calls"), "0");
    play(0.3);      // 0.8 s: past the pause, 0.05 s into the tween of x
    EXPECT_EQ(ui.eval("calls"), "1");
    // A tenth of the tween has passed, and out-quad leaves 0.9 × 0.9 = 0.81 of the way from 100 to
    // 0.
    EXPECT_NEAR(x(), 81, 1e-3);
    ui.run("G.Pause(seq)");
    play(0.5);
    EXPECT_NEAR(x(), 81, 1e-3) << "paused";
    ui.run("G.Play(seq)");
    play(0.2);      // 1.0 s: half of the tween of x
    // Half the time leaves a quarter of the way, so x is 25. The tween of y starts at 1.25 s, so y
    // still has its 40.
    EXPECT_NEAR(x(), 25, 1e-3) << "x only, from where it was";
    EXPECT_NEAR(y(), 40, 1e-4);
    play(0.8);      // 1.8 s
    EXPECT_NEAR(y(), 0, 1e-4);
    play(0.5);      // 2.3 s
    EXPECT_EQ(ui.eval("Rect.localScale.x .. ',' .. Rect.localScale.z"), "2,1");
    play(1.5);      // 3.8 s
    // By now the three colour tweens are over, one each on a text, an image and an outline.
    EXPECT_EQ(ui.eval("Label.color.r .. ',' .. Label.color.a"), "1,0.5");
    EXPECT_EQ(ui.eval("Icon.color.b .. ',' .. Icon.color.r"), "1,0");
    EXPECT_EQ(ui.eval("Edge.color.g .. ',' .. Edge.color.a"), "1,0");
    play(0.5);      // 4.3 s
    // Read from the rectangle itself, because GetAnchoredPosition3D drops z.
    EXPECT_EQ(ui.eval("Rect.anchoredPosition3D.z"), "7");
    play(0.5);      // 4.8 s
    EXPECT_NEAR(number("Rect.position.x"), 600, 1e-3) << "the world position";
    EXPECT_NEAR(number("Rect.position.y"), 300, 1e-3);
    // The last item ends at 4.75 s, so the sequence is over in the frame that reaches 4.8.
    EXPECT_EQ(ui.eval("seq.isComplete"), "true") << "the callback of no function added nothing to wait for";
    EXPECT_EQ(ui.eval("calls"), "1");
}

TEST_F(GameObjectUtilScriptTest, LoopsRepeatTheWholeSequence) {
    // A count of 0 plays the sequence once, as 1 does.
    const struct {
        int loops;
        const char *seconds, *played;
    } cases[] = {{3, "0.60", "3"}, {1, "0.20", "1"}, {0, "0.20", "1"}};
    for (const auto& [loops, seconds, played] : cases) {
        // One round is an interval of 0.2 s and a callback at its end, so three loops last 0.6 s
        // and call three times.
        ui.run(R"(
            count = 0
            seq = G.CreateMotion()
            G.AppendInterval(seq, 0.2)
            G.AppendCallback(seq, function() count = count + 1 end)
            G.SetLoops(seq, )" + std::to_string(loops) + ")");
        // Two decimals keep rounding errors of the sum out of the comparison.
        EXPECT_EQ(ui.eval("string.format('%.2f', seq.fullDuration)"), seconds) << loops << " loops";
        play(0.1);
        EXPECT_EQ(ui.eval("count"), "0") << "the first interval has not passed, " << loops << " loops";
        // Now 1.0 s has passed, well beyond the longest case, so a loop too many would show in the
        // count.
        play(0.9);
        EXPECT_EQ(ui.eval("count"), played) << loops << " loops";
        EXPECT_EQ(ui.eval("seq.isActive"), "false") << "done and gone, " << loops << " loops";
    }
}

TEST_F(GameObjectUtilScriptTest, StandAloneTweensRunOnTheirOwnAndLeaveTheSequenceAlone) {
    // DOAnchorPos takes a sequence as its first argument but adds nothing to it, and accepts nil
    // there. The other functions have no such parameter.
    ui.run(R"(
        G.SetAnchoredPosition(Rect, 0, 0)
        seq = G.CreateMotion()
        G.DOAnchorPos(seq, Rect, 50, 60, 0.5)
        G.DOAnchorPosX(Label.transform, 30, 0.5)
        G.DOAnchorPosY(Icon.transform, -30, 0.5)
        G.DOScale(Rect, 3, 3, 1, 0.5)
        G.DOColor(Label, 0, 1, 0, 1, 0.5)
        G.DOColor(Icon, 1, 0, 0, 0.25, 0.5)
        G.DOColor(Edge, 1, 1, 1, 1, 0.5)
        G.DOAnchorPos(nil, Icon.transform, 1, 2, 0.5)
        items = seq.itemCount
    )");
    EXPECT_EQ(ui.eval("items"), "0") << "the sequence is not used";
    play(0.5);
    EXPECT_EQ(ui.eval("Rect.anchoredPosition.x .. ',' .. Rect.anchoredPosition.y"), "50,60");
    EXPECT_EQ(ui.eval("Label.transform.anchoredPosition.x"), "30");
    // Two tweens write the icon's y, one towards -30 and one towards 2. Were the earlier one to
    // write last, y would be -30.
    EXPECT_EQ(ui.eval("Icon.transform.anchoredPosition.x .. ',' .. Icon.transform.anchoredPosition.y"), "1,2")
        << "the later tween of the anchored position wins";
    EXPECT_EQ(ui.eval("Rect.localScale.y"), "3");
    // Three values joined without a separator: 1, 0.25 and 1.
    EXPECT_EQ(ui.eval("Label.color.g .. Icon.color.a .. Edge.color.r"), "10.251");
    EXPECT_EQ(ui.eval("seq.isComplete"), "true") << "empty, it completed in its first frame";
    // A transform has no colour to tween. Both forms refuse it, and each error names the function
    // that was called.
    EXPECT_EQ(ui.errorOf("G.DOColor(Rect, 1, 1, 1, 1, 0.5)"), "invalid arguments to method: GameObjectUtil.DOColor");
    EXPECT_EQ(ui.errorOf("G.AppendColor(seq, Rect, 1, 1, 1, 1, 0.5)"),
              "invalid arguments to method: GameObjectUtil.AppendColor");
}

} // namespace

} // namespace windows
