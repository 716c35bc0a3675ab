// Text inputs, sliders, scroll views and layouts as scripts see them: settings by the templates'
// names, listeners and validators made from Lua functions, input from the event system and the
// keyboard router, and a layout rebuild a script forces.
#include <gtest/gtest.h>

#include "UiScriptFixture.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/events/PointerRouter.h"

namespace windows {

namespace {

// On the 1280 × 720 canvas: Name (x 490–790, y 590–630), Volume (a slider 400 wide at x 440–840,
// y 440–480), List (a 200 × 200 viewport at x 540–740, y 60–260 over 20 rows asking for 40 in a
// column that fits its height).
std::string rows() {
    std::string out;
    for (int i = 0; i < 20; ++i) {
        // The comma goes before each row but the first, so the list can be spliced into the form's
        // JSON array without a trailing comma, which JSON does not allow.
        out +=
            std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
            R"(", "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}, {"type": "LayoutHints",
              "preferred": [-1, 40]}]})";
    }
    return out;
}

// Widgets find their parts by child name ("display", "knob", "content"). Content hangs from the
// viewport's top edge, with anchors and pivot at y 1, so it grows downwards: 20 rows of 40 make it
// 800 high and leave 600 to scroll behind a viewport of 200. The scroll checks below rest on these
// numbers, so a change to a row or to the viewport's size changes them too.
const std::string form = R"({
  "name": "Form",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Name", "transform": {"type": "UiTransform", "anchoredPosition": [0, 250], "sizeDelta": [300, 40]},
     "components": [{"type": "Image"}, {"type": "TextInput", "display": "Text"}],
     "children": [{"name": "Text", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "pointerTarget": false}]}]},
    {"name": "Volume", "transform": {"type": "UiTransform", "anchoredPosition": [0, 100], "sizeDelta": [400, 40]},
     "components": [{"type": "Image"}, {"type": "Slider", "knob": "Knob"}],
     "children": [{"name": "Knob", "transform": {"type": "UiTransform", "sizeDelta": [20, 0]},
       "components": [{"type": "Image"}]}]},
    {"name": "List", "transform": {"type": "UiTransform", "anchoredPosition": [0, -200], "sizeDelta": [200, 200]},
     "components": [{"type": "Image"}, {"type": "ClipArea"}, {"type": "ScrollView", "content": "Content"}],
     "children": [{"name": "Content", "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
       "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "LineLayout", "childWidth": "fill", "childHeight": "fit"},
                     {"type": "FitToContent", "height": "preferred"}],
                   "children": [)" +
                         rows() + R"(]}]}
  ]})";

// The size of 40 and the preferred height of 90 differ, so a test can tell which one counts: the
// column goes by the 90.
const std::string extraRow = R"({"name": "Extra", "transform": {"type": "UiTransform", "sizeDelta": [0, 40]},
  "components": [{"type": "Image"}, {"type": "LayoutHints", "preferred": [-1, 90]}]})";

// The widgets are kept in globals because each later run or eval is a chunk of its own and cannot
// see Main's locals.
const char* const main = R"(
function Main()
    Art = OpenBundle("form")
    Form = Art:LoadAsset("Form"):Spawn(Engine.GameObject.Find("Canvas"))
    local function find(path, type) return Form.transform:Find(path):GetComponent(type) end
    Name, Volume, List = find("Name", "TextInput"), find("Volume", "Slider"), find("List", "ScrollView")
    Content = find("List/Content", "LineLayout")
end
)";

class UiInputScriptTest : public ::testing::Test {
protected:
    // The folder in a path is the name OpenBundle takes. GoogleTest makes a new fixture object for
    // each test, so text, listeners and Lua globals do not carry over from one test to the next.
    UiScriptFixture ui{{{"form/Form.template", form}, {"extra/Extra.template", extraRow}}, main};
    ui::PointerRouter& router() { return ui::PointerRouter::of(ui.host.fx.engine()); }
    ui::KeyboardRouter& keys() { return ui::KeyboardRouter::of(ui.host.fx.engine()); }
    // A whole click with no frame stepped in between; the tests read its effect straight
    // afterwards.
    void tap(engine::Vector2 at) {
        router().press(at);
        router().release(at);
    }
};

TEST_F(UiInputScriptTest, ScriptsSetUpAFieldAndHearWhatIsTyped) {
    ui.run(R"(
        Name.contentKind = "integer"
        Name.maxLength = 4
        -- no sevens: the validator sees (text, index, code point)
        Name.validator = Engine.UI.TextInput.InputValidator(function(text, index, c)
            seen = (seen or "") .. text .. "@" .. index .. ";"
            if c == string.byte("7") then return 0 end
            return c
        end)
        changes, ends = "", ""
        Name:AddChangeListener(function(t) changes = changes .. t .. ";" end)
        Name:AddEndEditListener(function(t) ends = ends .. t .. ";" end)
        badKind = select(2, pcall(function() Name.contentKind = "phone" end))
    )");
    EXPECT_NE(ui.eval("badKind").find("a text input's content kind is \"standard\", \"integer\""), std::string::npos)
        << ui.eval("badKind");
    // The point lies in Name's rectangle; its Text child covers the same area but is no pointer
    // target, so the press lands on the field and starts the edit.
    tap({640, 610});
    EXPECT_EQ(ui.eval("tostring(Name.editing)"), "true");
    keys().text("-172a59");
    EXPECT_EQ(ui.eval("Name.text"), "-125") << "no letter, no 7, four characters";
    // One entry per validator call, with the text before the character. The 7 is asked about at
    // index 2 and refused, so the 2 is asked about at index 2 again. The "a" never gets here
    // because the integer kind drops it first, nor does the 9, as "-125" already has the four
    // characters allowed.
    EXPECT_EQ(ui.eval("seen"), "@0;-@1;-1@2;-1@2;-12@3;");
    // Enter closes the edit and calls the end listener once. The change listener was also called
    // once, for the whole typed string and not per character.
    keys().keyDown({ui::Key::Enter});
    EXPECT_EQ(ui.eval("changes .. '|' .. ends .. '|' .. tostring(Name.editing)"), "-125;|-125;|false");

    // Text set by a script goes through the content kind as well, so "12ab3" is kept as "123", and
    // the selection and mask below work on three characters.
    ui.run(R"(
        Name.text = "12ab3"
        Name:BeginEdit()
        Name:Select(1, 3)
        picked = Name.selectedText .. "," .. Name.cursor .. "," .. Name.selectionStart
        Name.contentKind = "password"
        shown = Name.shownText
        Name:EndEdit()
    )");
    // Positions count from 0 and the end is not included: 1 to 3 of "123" is "23", with the cursor
    // at the second position given.
    EXPECT_EQ(ui.eval("picked"), "23,3,1");
    EXPECT_EQ(ui.eval("shown"), "***");
    // Only the shown text is masked; the stored text stays readable to scripts after the change of
    // kind.
    EXPECT_EQ(ui.eval("Name.text .. ',' .. Name.contentKind .. ',' .. Name.maskCharacter"), "123,password,*");
    EXPECT_EQ(ui.eval("changes"), "-125;123;") << "a script's text is told too";
}

TEST_F(UiInputScriptTest, ScriptsUndoAndRedoWhatWasTypedAndHearTheChanges) {
    ui.run(R"(
        changes = ""
        Name:AddChangeListener(function(t) changes = changes .. t .. ";" end)
    )");
    tap({640, 610});
    keys().text("hi");
    keys().keyDown(*ui::keyEventFromName("ctrl+z"));
    // Both letters were typed in one call and form one undo step, so a single undo empties the
    // field and leaves nothing more to undo.
    EXPECT_EQ(ui.eval("Name.text .. '|' .. tostring(Name.canUndo) .. '|' .. tostring(Name.canRedo)"), "|false|true");
    ui.run(R"(
        redone = Name:Redo()
        again = Name:Redo()
    )");
    // The second redo finds nothing left, returns false and adds no entry to the changes checked
    // next.
    EXPECT_EQ(ui.eval("tostring(redone) .. ',' .. tostring(again) .. ',' .. Name.text"), "true,false,hi");
    EXPECT_EQ(ui.eval("changes"), "hi;;hi;") << "typed (one run), undone, redone";
}

TEST_F(UiInputScriptTest, ASlidersValueAndListenersFromScripts) {
    // The listener is added after the value is set, so the 25 does not appear in the recorded
    // values.
    ui.run(R"(
        Volume:SetRange(0, 100)
        Volume.integerOnly = true
        Volume.value = 25
        values = ""
        Volume:AddChangeListener(function(v) values = values .. v .. ";" end)
    )");
    EXPECT_EQ(ui.eval("Volume.fraction"), "0.25");
    // x is 680, which is 240 of the slider's 400, so the fraction 0.6 of the range 0 to 100 gives
    // 60.
    tap({440 + 0.6f * 400, 460});
    // The press at the right end sets 100. The moves beyond it are held at 100, and since the
    // value no longer changes, the listener is not called again.
    router().press({840, 460});
    router().move({900, 460});
    router().move({1100, 460});
    router().release({1100, 460});
    EXPECT_EQ(ui.eval("values .. Volume.value"), "60;100;100");
    // The quiet setter changes the value without calling the listener, so the recorded values stay
    // as they were.
    ui.run("Volume.axis = 'vertical' Volume:SetValueQuietly(10)");
    EXPECT_EQ(ui.eval("Volume.axis .. ',' .. Volume.value .. ',' .. values"), "vertical,10,60;100;");
}

TEST_F(UiInputScriptTest, AScrollViewsPlaceFromScriptsAndALayoutRebuildTheyForce) {
    // The layout needs a frame to run before the content has its height; the positions below are
    // fractions of what that height leaves to scroll.
    ui.step(1.0 / 60);
    // A y of 1 is the top of the content and 0 its bottom.
    EXPECT_EQ(ui.eval("List.scrollPosition.y .. ',' .. List.content.size.y .. ',' .. List.edges"), "1,800,spring");
    ui.run(R"(
        places = ""
        List:AddScrollListener(function(p) places = places .. string.format("%.3f;", p.y) end)
        List.scrollPosition = Vector2.New(0, 0.5)
        List.edges = "stop"
    )");
    EXPECT_EQ(ui.eval("places"), "0.500;");
    EXPECT_EQ(ui.eval("List.contentBounds.y + List.contentBounds.height"), "400")
        << "300 scrolled of 600 spare, the viewport's top at 100";
    // The wheel goes to what lies under the pointer, so the pointer is first moved to the middle
    // of the list.
    router().move({640, 160});
    router().wheel({0, 1});
    // The content moves down by 40, back towards its top: (300 + 40) / 600 = 0.567.
    EXPECT_EQ(ui.eval("places"), "0.500;0.567;") << "40 down of 600";

    // A row added by a script takes its place at the next frame, or at once when the script asks.
    ui.run(R"(
        local extra = OpenBundle("extra"):LoadAsset("Extra"):Spawn(List.content)
        extra.transform:SetSiblingIndex(0)
        before = Form.transform:Find("List/Content/Row0"):GetComponent("Image").uiTransform.anchoredPosition.y
        Engine.UI.LayoutPass.Rebuild(List.content)
        after = Form.transform:Find("List/Content/Row0"):GetComponent("Image").uiTransform.anchoredPosition.y
        Content.spacing = 5
        Content.padding = {left = 1, right = 2, top = 3, bottom = 4}
        padded = Content.padding.top .. "," .. Content.padding.bottom
    )");
    // Positions are row centres measured down from the content's top. Row0 still stands at 40 / 2
    // = 20 until the rebuild, then at 90 + 20 = 110.
    EXPECT_EQ(ui.eval("before .. ',' .. after"), "-20,-110") << "the extra row is 90 high";
    // Spacing and padding were set after the forced rebuild, so the height is still 800 + 90 until
    // the next frame lays the column out again.
    EXPECT_EQ(ui.eval("List.content.size.y .. ',' .. padded"), "890,3,4");
    ui.step(1.0 / 60);
    EXPECT_EQ(ui.eval("List.content.size.y"), "997") << "3 + 4 of padding, 90 and 20 rows of 40, 20 gaps of 5";
}

// The form outlives a restart of the scripts; what the discarded scripts gave its field, slider
// and scroll view is dropped: typing goes on as without a validator, and no listener is called.
TEST(UiInputRestartTest, AFormsScriptFunctionsGoWithTheirScripts) {
    // Main runs twice. The first run spawns the form, attaches its functions, starts an edit and
    // asks for the restart; the second finds the form still under the canvas and only sets the
    // flag the test waits for.
    const char* const once = R"(
function Main()
    if Engine.GameObject.Find("Canvas/Form") then restarted = true return end
    local form = OpenBundle("form"):LoadAsset("Form"):Spawn(Engine.GameObject.Find("Canvas"))
    local function find(path, type) return form.transform:Find(path):GetComponent(type) end
    local name = find("Name", "TextInput")
    name.validator = Engine.UI.TextInput.InputValidator(function(text, index, c) return 0 end)
    name:AddChangeListener(function() end)
    name:AddEndEditListener(function() end)
    find("Volume", "Slider"):AddChangeListener(function() end)
    find("List", "ScrollView"):AddScrollListener(function() end)
    name:BeginEdit()
    Util.ReStart()
end
)";
    UiScriptFixture ui{{{"form/Form.template", form}}, once};
    ASSERT_TRUE(ui.host.fx.runUntil([&] { return ui.eval("restarted") == "true"; }, 120));
    engine::Engine& engine = ui.host.fx.engine();
    // No tap is needed: the edit begun by the first scripts is still open, so the keys reach the
    // field.
    ui::KeyboardRouter::of(engine).text("42");
    ui::KeyboardRouter::of(engine).keyDown({ui::Key::Enter});
    auto& pointer = ui::PointerRouter::of(engine);
    // The middle of the slider, then the wheel over the list: each changes a value whose listener
    // belonged to the discarded scripts.
    pointer.press({640, 460});
    pointer.release({640, 460});
    pointer.move({640, 160});
    pointer.wheel({0, 1});
    ui.step(1.0 / 60);
    EXPECT_EQ(engine.errorCount(), 0u);
    // The field is looked up by path because the second run of Main returns before it keeps any
    // handle.
    EXPECT_EQ(ui.eval("Engine.GameObject.Find('Canvas/Form/Name'):GetComponent('TextInput').text"), "42")
        << "the validator that refused everything went with its scripts";
}

} // namespace

} // namespace windows
