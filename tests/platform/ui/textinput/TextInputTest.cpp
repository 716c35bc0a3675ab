/*
 * Drives single-line, multi-line and masked text fields through the same routers a front end would
 * use, then checks their text, shown text, cursor, selection, marks and undo history. Pointer
 * presses go through the bed's router and give a field the focus; after that, characters, keys and
 * compositions sent to the keyboard router reach that field, so a test clicks before it types. The
 * fixture builds one panel of three fields and a button, and records each change and end of an
 * edit in a shared event list. Its derived fixtures add repeated clicks and timed typing, which
 * depend on frames stepped on a fixed clock. Expected positions follow from the panel's layout and
 * the estimated letter widths, so a change to either moves many numbers here.
 */
#include "platform/ui/textinput/TextInput.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/textinput/Clipboard.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Utf8.h"

using engine::Vector2;
using Kind = ui::TextInput::ContentKind;

namespace {

// A text's rectangle fills its field. Without a front end texts are measured by the estimate: at
// font size 20 a Latin letter is 12 units wide, a space 6, a CJK character 20.
std::string field(const std::string& name, int y, int height, const std::string& settings) {
    // The settings are pasted straight after blinkSeconds, inside the same JSON object, so they
    // must be empty or begin with a comma. The field is 300 units wide and centred at x 640, which
    // puts its left edge at 490.
    return R"({"name": ")" + name + R"(", "transform": {"type": "UiTransform", "anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "sizeDelta": [300, )" + std::to_string(height) + R"(]},
      "components": [{"type": "Image"}, {"type": "TextInput", "display": "Text", "hint": "Hint", "blinkSeconds": 0)" +
           settings + R"(}],
      "children": [
        {"name": "Text", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]},
         "components": [{"type": "Text", "fontSize": 20, "alignment": "top-left", "pointerTarget": false}]},
        {"name": "Hint", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]},
         "components": [{"type": "Text", "text": "Type here", "pointerTarget": false}]}]})";
}

// Name (x 490–790, y 540–580), Secret (y 440–480), Notes (y 210–310), and Ok (y 70–150).
const std::string panel = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Image", "color": [0.2, 0.2, 0.2, 1]}],
  "children": [)" + field("Name", 200, 40, R"(, "maxLength": 12)") + "," +
                          field("Secret", 100, 40, R"(, "contentKind": "password")") + "," +
                          field("Notes", -100, 100, R"(, "multiLine": true)") + R"(,
    {"name": "Ok", "transform": {"type": "UiTransform", "anchoredPosition": [0, -250], "sizeDelta": [200, 80]},
     "components": [{"type": "Image"}, {"type": "Button"}]}
  ]})";

// The centres of the three fields and the button. The panel's middle is at (640, 360), so an
// anchored y of 200 becomes 560 and one of -250 becomes 110. They must move together with the
// layout above.
const Vector2 name{640, 560}, secret{640, 460}, notes{640, 260}, ok{640, 110};

// Base fixture: a fresh panel for each test, with both listeners of each field writing into one
// list, so that the order of events across fields can be checked as well as their content.
class TextInputTest : public ::testing::Test {
protected:
    TextInputTest() {
        bed.build({{"panel/Fields.template", panel}});
        bed.spawn("panel");
        bed.fx.frame();
        // The lambdas below keep the pointer f after the loop has ended. That holds because it
        // points at a string literal; a name built at run time would have to be captured as a
        // string.
        for (const char* f : {"Name", "Secret", "Notes"}) {
            ui::TextInput* input = get(f);
            input->changed().add(ui::UiTextAction(
                [this, f](const std::string& t) { events.push_back(std::string(f) + " changed " + t); }));
            input->editEnded().add(ui::UiTextAction(
                [this, f](const std::string& t) { events.push_back(std::string(f) + " ended " + t); }));
        }
    }
    // The lookup is not checked for null, so the name must be that of a field in the panel.
    ui::TextInput* get(const std::string& f) { return bed.find("Panel/" + f)->getComponent<ui::TextInput>(); }
    ui::Text* hint(const std::string& f) { return bed.find("Panel/" + f + "/Hint")->getComponent<ui::Text>(); }
    ui::KeyboardRouter& keys() { return ui::KeyboardRouter::of(bed.engine()); }
    // Press and release fall within one frame, and the clock does not move. Two taps in a row
    // therefore count as a double-click if they are close together; tests avoid this by tapping
    // far apart or by letting frames pass.
    void tap(Vector2 at) {
        bed.router().press(at);
        bed.router().release(at);
    }
    // The parsed event is dereferenced unchecked, so the spelling must be one that
    // keyEventFromName knows.
    void key(const char* spelled) { keys().keyDown(*ui::keyEventFromName(spelled)); }

    // The listeners write here until the fields go, with the engine.
    std::vector<std::string> events;
    // Declared after events on purpose: members are destroyed in reverse order, so the bed and its
    // fields go while the list that their listeners write to still exists.
    uitest::UiTestBed bed;
};

TEST_F(TextInputTest, TypingIntoAFieldEditsItsTextAndTellsTheListeners) {
    ui::TextInput* input = get("Name");
    EXPECT_FALSE(input->editing());
    keys().text("lost");
    EXPECT_EQ(input->text(), "") << "nothing is focused: typing goes nowhere";

    tap(name);
    ASSERT_TRUE(input->editing()) << "a click selects the field and begins an edit";
    EXPECT_TRUE(keys().wantsText());
    EXPECT_EQ(hint("Name")->visibility(), 1) << "the hint shows while the field is empty";
    keys().text("héllo");
    EXPECT_EQ(input->text(), "héllo");
    EXPECT_EQ(hint("Name")->visibility(), 0);
    EXPECT_EQ(input->cursor(), 5) << "code points, not bytes";

    // Each row starts from the state the row before left, so rows cannot be reordered or removed
    // alone. For example "left" moves the cursor from 3 to 2 and the typed X lands there, giving
    // "héXll" with the cursor at 3; shift+home then selects those three characters, and "right"
    // drops the selection at 3, where Y goes in.
    const struct {
        const char* key;
        const char* typed;  // typed after the key, or null
        const char* text;
        int cursor;
    } steps[] = {
        {"backspace", nullptr, "héll", 4},
        {"left", nullptr, "héll", 3},
        {"left", "X", "héXll", 3},
        {"shift+home", nullptr, "héXll", 0},
        {"right", "Y", "héXYll", 4},          // Right ends the selection at its end
        {"home", nullptr, "héXYll", 0},
        {"delete", nullptr, "éXYll", 0},
        {"ctrl+right", nullptr, "éXYll", 5},
        {"ctrl+backspace", "new", "new", 3},
        {"ctrl+a", "a b", "a b", 3},          // the selection is replaced
        {"ctrl+left", nullptr, "a b", 2},
    };
    for (const auto& s : steps) {
        key(s.key);
        if (s.typed) keys().text(s.typed);
        EXPECT_EQ(input->text(), s.text) << s.key;
        EXPECT_EQ(input->cursor(), s.cursor) << s.key;
    }
    // Enter has not been pressed yet, so no event so far may be an end of the edit.
    const std::vector<std::string> changes(events.begin(), events.end());
    EXPECT_EQ(changes.front(), "Name changed héllo");
    EXPECT_EQ(changes.back(), "Name changed a b");
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                            [](const std::string& e) { return e.find("ended") != std::string::npos; }),
              0);

    // Cleared so that the exact comparison below sees only what Enter causes: one end and no
    // further change.
    events.clear();
    key("enter");
    EXPECT_FALSE(input->editing()) << "Enter ends a single-line edit";
    EXPECT_EQ(events, std::vector<std::string>{"Name ended a b"});
    EXPECT_FALSE(keys().wantsText());
}

TEST_F(TextInputTest, CopyCutAndPasteGoThroughTheClipboardButNeverOutOfAMaskedField) {
    ui::TextInput* input = get("Name");
    tap(name);
    keys().text("hello world");
    // Extends the selection from the end of the text back to the start of the last word.
    key("ctrl+shift+left");
    EXPECT_EQ(input->selectedText(), "world");
    key("ctrl+x");
    EXPECT_EQ(input->text(), "hello ");
    EXPECT_EQ(ui::Clipboard::of(bed.engine()).text(), "world");
    key("home");
    key("ctrl+v");
    EXPECT_EQ(input->text(), "worldhello ");
    // The field holds 11 characters with the cursor at 5, after the pasted "world". One more fits
    // under the limit of 12, so only the leading "a" of this text goes in.
    ui::Clipboard::of(bed.engine()).setText("a very long pasted text");
    key("ctrl+v");
    EXPECT_EQ(input->text(), "worldahello ") << "the length limit (12) stops a paste";

    // A marker value: if the masked field let its text out by copy or cut, it would overwrite
    // this.
    ui::Clipboard::of(bed.engine()).setText("kept");
    tap(secret);
    keys().text("pw");
    key("ctrl+a");
    key("ctrl+c");
    key("ctrl+x");
    EXPECT_EQ(ui::Clipboard::of(bed.engine()).text(), "kept");
    EXPECT_EQ(get("Secret")->text(), "pw") << "no cut either";
    EXPECT_EQ(get("Secret")->shownText(), "**");
}

TEST_F(TextInputTest, EachContentKindLetsInItsOwnCharacters) {
    ui::TextInput* input = get("Name");
    // Zero lifts the length limit, so that only the content kind decides what gets in.
    input->setMaxLength(0);
    // Typed input, the text kept, and the text shown. Integer takes a minus only at the start and
    // drops the point and the letter; Decimal keeps the first point and drops the later one and
    // the comma. Name drops leading and doubled spaces and a doubled apostrophe, and capitalises
    // the start of each word, but not the letter after an apostrophe. Email keeps one @. Password
    // and Pin differ from the rest in what they show.
    const struct {
        Kind kind;
        const char* typed;
        const char* text;
        const char* shown;
    } cases[] = {
        {Kind::Standard, "a b\nc\t", "a bc", "a bc"},
        {Kind::Integer, "-12-3.4a", "-1234", "-1234"},
        {Kind::Decimal, "-1.2.3,4", "-1.234", "-1.234"},
        {Kind::Alphanumeric, "ab_c 1é2", "abc12", "abc12"},
        {Kind::Name, "  jean  o''neil", "Jean O'neil", "Jean O'neil"},
        {Kind::Name, "李 小龙", "李 小龙", "李 小龙"},
        {Kind::Email, "a b@c@d.e", "ab@cd.e", "ab@cd.e"},
        {Kind::Password, "pa ss", "pa ss", "*****"},
        {Kind::Pin, "12a34", "1234", "****"},
    };
    for (const auto& c : cases) {
        // Emptied before the kind changes, so that each row begins with no text from the row
        // before.
        input->setTextQuietly("");
        input->setContentKind(c.kind);
        input->beginEdit();
        ASSERT_TRUE(input->editing());
        // Typed one character at a time, as a keyboard sends them.
        for (char32_t ch : ui::Utf8::decode(c.typed)) keys().text(ui::Utf8::encode(ch));
        EXPECT_EQ(input->text(), c.text) << c.typed;
        EXPECT_EQ(input->shownText(), c.shown) << c.typed;
        input->endEdit();
    }
    // A digit in front of a minus, or a point in front of it, would break the number.
    input->setContentKind(Kind::Decimal);
    input->setText("-5");
    input->beginEdit();
    key("home");
    // With the cursor in front of the minus, both the digit and the point are refused, one by one,
    // and the text stays as it was.
    keys().text("3.");
    EXPECT_EQ(input->text(), "-5");
    // A text set by a script is held to the kind too, and the listeners hear of it.
    events.clear();
    input->setContentKind(Kind::Integer);
    input->setText("12ab3");
    EXPECT_EQ(input->text(), "123");
    EXPECT_EQ(events.back(), "Name changed 123");
}

TEST_F(TextInputTest, TheValidatorSeesEachTypedCharacterAndMayReplaceOrRefuseIt) {
    ui::TextInput* input = get("Name");
    std::vector<std::string> calls;
    // Returning 0 refuses the character, and another value is inserted in its place. The digit
    // branch refuses; subtracting 32 turns a lower-case ASCII letter into its capital, as 97 for
    // "a" becomes 65 for "A".
    input->setValidator(ui::TextInputValidator([&](std::string text, int index, int c) {
        calls.push_back(text + "|" + std::to_string(index) + "|" + std::string(1, static_cast<char>(c)));
        if (c >= '0' && c <= '9') return 0;
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    }));
    tap(name);
    keys().text("ab1c");
    EXPECT_EQ(input->text(), "ABC");
    // The validator gets the text as it stands after earlier replacements, hence "A" and not "a".
    // The refused "1" leaves text and index alone, so "c" is offered at index 2 again.
    EXPECT_EQ(calls, (std::vector<std::string>{"|0|a", "A|1|b", "AB|2|1", "AB|2|c"}));
    input->setText("xyz");
    EXPECT_EQ(input->text(), "xyz") << "a script's text is not the validator's business";
}

TEST_F(TextInputTest, AnInputMethodsCompositionShowsAtTheCursorUntilItIsCommitted) {
    ui::TextInput* input = get("Name");
    tap(name);
    keys().text("ab");
    key("left");
    events.clear();
    // The cursor stands at 1, between a and b, so the composed letters show there while text()
    // stays "ab".
    keys().compose("ni", 2);
    EXPECT_EQ(input->text(), "ab") << "nothing is committed yet";
    EXPECT_EQ(input->composition(), "ni");
    EXPECT_EQ(input->shownText(), "anib");
    key("backspace");
    EXPECT_EQ(input->text(), "ab") << "keys belong to the input method while it composes";
    keys().compose("你", 1);
    EXPECT_EQ(input->shownText(), "a你b");
    EXPECT_TRUE(events.empty());
    // Committing replaces the composition instead of adding to it: two characters go in at 1, the
    // cursor ends at 3, and the listeners hear of one change for both.
    keys().text("你好");
    EXPECT_EQ(input->text(), "a你好b");
    EXPECT_EQ(input->composition(), "");
    EXPECT_EQ(input->cursor(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"Name changed a你好b"});

    // The composition's underline lies under it, over the glyphs; the selection box under them.
    keys().compose("hao", 3);
    const auto& marks = bed.find("Panel/Name/Text")->getComponent<ui::Text>()->marks();
    // An assertion that stops the test, since marks[0] is read next. The underline is expected
    // first and the cursor last, which is the order cursorX() below relies on.
    ASSERT_GE(marks.size(), 2u);
    const ui::TextMark& underline = marks[0];
    EXPECT_TRUE(underline.overText);
    EXPECT_NEAR(underline.rect.width, 36, 0.01) << "three letters of 12";
    // Mark positions are measured from the middle of the 300-unit field, so its left edge is -150.
    // The three committed characters take 12 + 20 + 20 units, and the underline starts at -98.
    EXPECT_NEAR(underline.rect.x, -150 + 12 + 20 + 20, 0.01) << "after a, 你 and 好";
    keys().compose("", 0);
    EXPECT_EQ(input->shownText(), "a你好b");
    EXPECT_EQ(input->text(), "a你好b") << "an ended composition leaves nothing";
}

TEST_F(TextInputTest, EscapePutsBackTheTextTheEditBeganWithAndAPressElsewhereEndsTheEdit) {
    ui::TextInput* input = get("Name");
    input->setText("keep");
    events.clear();
    tap(name);
    // "keep" is 48 units wide and the click at the field's middle lies 150 units in, past its end,
    // so the cursor stands after the last letter and this is appended.
    keys().text(" this");
    key("escape");
    EXPECT_EQ(input->text(), "keep");
    EXPECT_FALSE(input->editing());
    EXPECT_EQ(events, (std::vector<std::string>{"Name changed keep this", "Name changed keep", "Name ended keep"}));

    events.clear();
    tap(name);
    keys().text("!");
    tap(ok);
    EXPECT_FALSE(input->editing()) << "the button took the selection";
    EXPECT_EQ(events, (std::vector<std::string>{"Name changed keep!", "Name ended keep!"}));
    keys().text("?");
    EXPECT_EQ(input->text(), "keep!") << "the button takes no text";

    // Tab goes on to the next field with its text selected, Shift+Tab back; past the last, to the first.
    get("Secret")->setText("pw");
    tap(name);
    // Tab goes from Name to Secret to Notes and back to Name, passing over the button. Notes takes
    // line breaks, yet Tab leaves it too instead of typing into it.
    key("tab");
    EXPECT_FALSE(input->editing());
    ASSERT_TRUE(get("Secret")->editing());
    EXPECT_EQ(get("Secret")->selectedText(), "pw");
    key("tab");
    key("tab");
    EXPECT_TRUE(input->editing()) << "Notes, then round to Name";
    key("shift+tab");
    EXPECT_TRUE(get("Notes")->editing());

    input->setInteractable(false);
    tap(name);
    EXPECT_FALSE(input->editing()) << "a field that is not interactable does not edit";
}

TEST_F(TextInputTest, APressPlacesTheCursorAndADragSelects) {
    ui::TextInput* input = get("Name");
    input->setText("abcdefgh");
    // Begins the edit well away from the next press. Both happen at the same clock time, so a
    // nearer point would make a double-click of them.
    tap(name);
    // The text's left edge is at x 490; letters are 12 wide.
    bed.router().press({490 + 29, 560});
    EXPECT_EQ(input->cursor(), 2) << "29 is nearer the boundary at 24 than the one at 36";
    bed.router().move({490 + 50, 560});
    // 65 is nearer the letter boundary at 60 than the one at 72, so the selection runs from the
    // press at 2 to 5.
    bed.router().move({490 + 65, 560});
    bed.router().release({490 + 65, 560});
    EXPECT_EQ(input->selectionStart(), 2);
    EXPECT_EQ(input->selectionEnd(), 5);
    EXPECT_EQ(input->selectedText(), "cde");
}

TEST_F(TextInputTest, ALongLineScrollsSidewaysToTheCursor) {
    ui::TextInput* input = get("Name");
    input->setMaxLength(0);
    tap(name);
    const std::string text(40, 'x');  // 480 units in a 300-unit field: 25 fit
    keys().text(text);
    // With nothing but x's this proves only how many letters show. The A and the Z typed below
    // mark the two ends, so that the later checks can tell which part is in view.
    EXPECT_EQ(input->shownText(), std::string(25, 'x'));
    key("home");
    keys().text("A");
    EXPECT_EQ(input->shownText(), "A" + std::string(24, 'x')) << "the start shows with the cursor there";
    key("end");
    keys().text("Z");
    EXPECT_EQ(input->shownText(), std::string(24, 'x') + "Z");
    input->endEdit();
    EXPECT_EQ(input->shownText(), "A" + std::string(24, 'x')) << "a field that does not edit shows its start";
}

TEST_F(TextInputTest, AScrolledLineTakesBackWhatWentOutOfSightWhenItsEndFreesRoom) {
    ui::TextInput* input = get("Name");
    input->setMaxLength(0);
    tap(name);
    keys().text(std::string(30, 'x') + "abcde");  // 35 letters of 12 in 300 units: the last 25 show
    EXPECT_EQ(input->shownText(), std::string(20, 'x') + "abcde");
    // At first the view starts at letter 10, being 35 less 25. With 30 letters left that start
    // would show only 20, so the view has to move back to letter 5.
    for (int i = 0; i < 5; ++i) key("backspace");
    EXPECT_EQ(input->shownText(), std::string(25, 'x')) << "no room is left empty at the end";
}

TEST_F(TextInputTest, AMultiLineFieldWrapsTakesEnterAndMovesByLines) {
    ui::TextInput* input = get("Notes");
    tap(notes);
    // 300 units hold 25 letters; the field's 100 units hold four lines of 23.4 (font height 23).
    keys().text("aaaa bbbb cccc dddd eeee ffff");
    // The first five words with their spaces take 20 × 12 + 5 × 6 = 270 units; "ffff" needs 48
    // more, which passes 300, so it wraps. The break appears only in the shown text, not in
    // text().
    EXPECT_EQ(input->shownText(), "aaaa bbbb cccc dddd eeee \nffff")
        << "broken after the spaces, as the front end breaks it";
    key("enter");
    keys().text("last");
    EXPECT_EQ(input->text(), "aaaa bbbb cccc dddd eeee ffff\nlast");
    // The wrapped line "ffff" starts at index 25, so its end is 29. Up moves by lines as shown,
    // not by the breaks in the text, and keeps the horizontal place: 48 units in, which is after
    // four letters on each of the three lines.
    key("up");
    EXPECT_EQ(input->cursor(), 25 + 4) << "straight up to the end of ffff";
    key("up");
    EXPECT_EQ(input->cursor(), 4) << "and on into the first line";
    key("ctrl+end");
    // The wrapped first text makes two lines, "last" a third, and this loop adds five. Of these
    // eight only four fit, since a fifth would need 117 of the 100 units.
    for (int i = 0; i < 5; ++i) {
        key("enter");
        keys().text(std::to_string(i));
    }
    EXPECT_EQ(input->shownText(), "1\n2\n3\n4") << "the last four lines, with the cursor";
    key("ctrl+home");
    EXPECT_EQ(input->shownText().substr(0, 5), "aaaa ");
}

// What a front end installs: here letters 10 wide instead of the estimate's 12, lines as the
// estimate has them.
class NarrowMeasurer : public ui::TextMeasurer {
public:
    // Font and size are ignored and code points are counted, so a space is 10 wide as well,
    // against 6 in the estimate.
    float width(const std::shared_ptr<bundle::Font>&, int, std::u32string_view text) override {
        return 10.0f * static_cast<float>(text.size());
    }
};

// The cursor's left edge, measured from the middle of the text's rectangle. It takes the last mark
// to be the cursor, so the field must be editing and there must be at least one mark.
float cursorX(const ui::Text* display) { return display->marks().back().rect.x; }

TEST_F(TextInputTest, AFieldKeepsTheMeasurerItShowsWithAfterTheFrontEndTookItAway) {
    ui::Toolkit& toolkit = ui::Toolkit::of(bed.engine());
    // Made apart from its count, so that the last owner letting go frees it, which
    // AddressSanitizer sees, rather than only destroying it.
    std::shared_ptr<NarrowMeasurer> narrow(new NarrowMeasurer);
    // Watches the measurer without owning it. The shared pointer is moved into the toolkit on the
    // next line, because a copy kept here would hold the measurer alive and the expiry check could
    // not succeed.
    const std::weak_ptr<ui::TextMeasurer> held = narrow;
    toolkit.setMeasurer(std::move(narrow));
    ui::TextInput* input = get("Name");
    input->setText("abcdefgh");
    tap(name);
    const ui::Text* display = bed.find("Panel/Name/Text")->getComponent<ui::Text>();
    EXPECT_FLOAT_EQ(cursorX(display), -150 + 80) << "the cursor after eight letters of 10";

    // The front end goes: the toolkit falls back to the estimate and no longer holds its measurer.
    toolkit.setMeasurer(nullptr);
    ASSERT_FALSE(held.expired()) << "the field keeps what it laid its text out with";
    // The two measurers disagree at this point: by letters of 10 the nearest boundary is 3, by
    // letters of 12 it would be 2. A cursor at 3 shows that the press was resolved against the old
    // layout before the field was laid out anew.
    tap({490 + 29, 560});
    EXPECT_EQ(input->cursor(), 3) << "hit-tested on what it shows: 29 is nearest the boundary at 30";
    EXPECT_TRUE(held.expired()) << "laid out again with the toolkit's measurer, it lets the old one go";
    EXPECT_FLOAT_EQ(cursorX(display), -150 + 36) << "and draws the cursor after three letters of 12";

    // A measurer that comes while the field shows lays it out again by the next frame.
    toolkit.setMeasurer(std::make_shared<NarrowMeasurer>());
    bed.fx.frame();
    // The cursor is still after three letters, now 10 wide each.
    EXPECT_FLOAT_EQ(cursorX(display), -150 + 30);
}

// Presses `count` times at one point, a frame (1/60 s on the fixed clock) apart.
class MultiClickTest : public TextInputTest {
protected:
    // Frames pass only between the clicks, not after the last one, so a second call without a
    // pause carries on the same count: two clicks and then one make a triple click.
    void clicks(Vector2 at, int count) {
        for (int i = 0; i < count; ++i) {
            if (i) bed.fx.frame();
            tap(at);
        }
    }
    // Lets the last click grow old, so that the next press counts from one.
    void pause() { bed.fx.frames(60); }
};

TEST_F(MultiClickTest, ADoubleClickSelectsTheWordOrTheRunUnderThePointer) {
    ui::TextInput* input = get("Notes");
    tap(notes);
    input->setText("hi,  世界 ok!!");
    // From the text's left edge at x 490: h i , at 0–36 (12 each), two spaces to 48, 世界 to 88,
    // a space, o k to 118, ! ! to 142. The first line's middle is at y 298.
    const struct {
        float x;
        const char* selected;
    } cases[] = {
        {5, "hi"}, {22, "hi"}, {30, ","}, {44, "  "}, {50, "世界"}, {86, "世界"}, {100, "ok"}, {125, "!!"}, {200, "!!"},
    };
    for (const auto& c : cases) {
        // Without this the last click on one row would count towards the next, as some points are
        // close together.
        pause();
        clicks({490 + c.x, 298}, 2);
        EXPECT_EQ(input->selectedText(), c.selected) << "at " << c.x;
        EXPECT_EQ(input->cursor(), input->selectionEnd()) << "the cursor at the word's end";
    }
    EXPECT_EQ(input->text(), "hi,  世界 ok!!");

    // Wandering off after a double-click keeps the word.
    pause();
    bed.router().press({490 + 100, 298});
    bed.router().release({490 + 100, 298});
    bed.fx.frame();
    // The second press is held while the pointer moves to x 10, which is over "hi"; the word
    // chosen by the press must stay.
    bed.router().press({490 + 100, 298});
    bed.router().move({490 + 10, 298});
    bed.router().release({490 + 10, 298});
    EXPECT_EQ(input->selectedText(), "ok");
}

TEST_F(MultiClickTest, OnlyPressesCloseInTimeAndPlaceMakeADoubleClick) {
    ui::TextInput* input = get("Notes");
    tap(notes);
    input->setText("alpha beta");
    const Vector2 onBeta{490 + 80, 298};
    // The rows bracket the limits: 24 frames of 1/60 s still make a double-click and 42 do not; 3
    // units apart do and 8 do not. The shift of 8 is vertical and ends at y 306, still on the
    // first line, so distance alone decides that row.
    const struct {
        const char* what;
        int framesBetween;
        Vector2 shift;
        const char* selected;
    } cases[] = {
        {"a frame apart, 3 pixels off", 1, {3, 0}, "beta"},
        {"0.4 s apart", 24, {0, 0}, "beta"},
        {"0.7 s apart: two single clicks", 42, {0, 0}, ""},
        {"8 pixels apart: two single clicks", 1, {0, 8}, ""},
    };
    for (const auto& c : cases) {
        pause();
        tap(onBeta);
        bed.fx.frames(c.framesBetween);
        tap(onBeta + c.shift);
        EXPECT_EQ(input->selectedText(), c.selected) << c.what;
    }
}

TEST_F(MultiClickTest, ATripleClickSelectsTheLineOfAMultiLineFieldAndAllOfASingleLineOne) {
    ui::TextInput* notesInput = get("Notes");
    tap(notes);
    notesInput->setText("one two\nthree four\nfive");
    pause();
    clicks({490 + 70, 275}, 3);  // on the second line
    EXPECT_EQ(notesInput->selectedText(), "three four") << "the line without its break";
    // Follows the triple click at once, in time and place, so it is the fourth press of a series,
    // and the count starts again at one.
    clicks({490 + 70, 275}, 1);
    EXPECT_EQ(notesInput->selectedText(), "") << "a fourth press places the cursor again";
    pause();
    clicks({490 + 20, 252}, 3);
    EXPECT_EQ(notesInput->selectedText(), "five");

    ui::TextInput* nameInput = get("Name");
    tap(name);
    nameInput->setText("ab cd, ef");
    pause();
    clicks({490 + 5, 560}, 2);
    EXPECT_EQ(nameInput->selectedText(), "ab");
    // The third press of the series begun by the two clicks above; in a single-line field it takes
    // the whole text, commas and spaces included.
    clicks({490 + 5, 560}, 1);
    EXPECT_EQ(nameInput->selectedText(), "ab cd, ef");
}

TEST_F(MultiClickTest, AMaskedFieldSelectsEverythingOnADoubleClick) {
    ui::TextInput* input = get("Secret");
    tap(secret);
    input->setText("hunter2 pass");
    pause();
    clicks({490 + 5, 460}, 2);
    EXPECT_EQ(input->selectionStart(), 0) << "no word boundary shows through the mask";
    // All 12 characters: seven, a space and four. Selecting only the first word would give away
    // where the space is.
    EXPECT_EQ(input->selectionEnd(), 12);
    ui::Clipboard::of(bed.engine()).setText("before");
    key("ctrl+c");
    EXPECT_EQ(ui::Clipboard::of(bed.engine()).text(), "before") << "and the selection still does not copy out";
}

// Steps of an edit typed through the keyboard router, a frame apart on the fixed clock:
// "t:abc" types each character in a frame of its own, "k:left" presses a key, "pause" waits
// 1.5 s, longer than a typing run lasts.
class UndoTest : public TextInputTest {
protected:
    // Every typed character or key is followed by a frame, so time does pass between keystrokes,
    // but too little to end a typing run. Text is decoded first, so that a CJK character arrives
    // as one input and not as its bytes.
    void play(const std::vector<std::string>& steps) {
        for (const std::string& s : steps) {
            if (s == "pause") {
                bed.fx.frames(90);
            } else if (s.rfind("t:", 0) == 0) {
                for (char32_t c : ui::Utf8::decode(s.substr(2))) {
                    keys().text(ui::Utf8::encode(std::u32string(1, c)));
                    bed.fx.frame();
                }
            } else if (s.rfind("k:", 0) == 0) {
                key(s.substr(2).c_str());
                bed.fx.frame();
            }
        }
    }
};

TEST_F(UndoTest, TypingRunsUndoAsOneStepUntilAPauseACursorMoveOrADelete) {
    // The list of undone texts must go all the way back to the empty text, since canUndo() is
    // expected to be false after it. In the delete row the text goes "abc", "a", "ayz": three
    // steps, so undoing gives "a", then "abc", then nothing.
    const struct {
        const char* what;
        std::vector<std::string> steps;
        std::vector<const char*> undone;  // the text after each Ctrl+Z
    } cases[] = {
        {"one run", {"t:hello"}, {""}},
        {"a pause ends a run", {"t:hello", "pause", "t: world"}, {"hello", ""}},
        {"a cursor move ends a run", {"t:ab", "k:left", "t:X"}, {"ab", ""}},
        {"a delete ends a run; deleting runs too", {"t:abc", "k:backspace", "k:backspace", "t:yz"}, {"a", "abc", ""}},
        {"Enter types into a multi-line field", {"t:ab", "k:enter", "t:c"}, {""}},
        {"CJK typed as text", {"t:你好", "pause", "t:世界"}, {"你好", ""}},
    };
    ui::TextInput* input = get("Notes");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the text also starts a new history, so no steps of the row before can be undone
        // in this one.
        input->setText("");
        tap(notes);
        play(c.steps);
        const std::string typed = input->text();
        const int cursor = input->cursor();
        for (const char* expected : c.undone) {
            key("ctrl+z");
            EXPECT_EQ(input->text(), expected);
        }
        EXPECT_FALSE(input->canUndo());
        events.clear();
        key("ctrl+z");
        EXPECT_TRUE(events.empty()) << "nothing left to undo changes nothing";
        // Redoes as many steps as were undone, alternating the two shortcuts. Rows with a single
        // step try only ctrl+y.
        for (std::size_t i = 0; i < c.undone.size(); ++i) key(i % 2 ? "ctrl+shift+z" : "ctrl+y");
        EXPECT_EQ(input->text(), typed) << "redone, by either key";
        EXPECT_EQ(input->cursor(), cursor);
        // Ends the edit and lets a second pass, so that the next row's click on Notes counts as a
        // first click.
        tap(ok);
        bed.fx.frames(60);
    }
}

TEST_F(UndoTest, UndoPutsBackTheExactTextAndSelectionAndTellsTheChangeListenersOnly) {
    ui::TextInput* input = get("Name");  // at most 12 characters
    input->setText("hello world");
    tap(name);
    events.clear();
    key("ctrl+a");
    key("ctrl+x");
    key("ctrl+v");
    key("ctrl+v");
    EXPECT_EQ(input->text(), "hello worldh") << "the second paste is cut at the limit";
    // Undo brings back the selection along with the text: the third row returns to the moment
    // before the cut, with all 11 characters selected. Redo leaves the cursor where the paste had
    // put it, at 11 and then at 12.
    const struct {
        const char* key;
        const char* text;
        int selectionStart, selectionEnd;
    } steps[] = {
        {"ctrl+z", "hello world", 11, 11},  // each paste one step
        {"ctrl+z", "", 0, 0},
        {"ctrl+z", "hello world", 0, 11},  // before the cut, all selected
        {"ctrl+y", "", 0, 0},
        {"ctrl+y", "hello world", 11, 11},
        {"ctrl+y", "hello worldh", 12, 12},
    };
    for (const auto& s : steps) {
        events.clear();
        key(s.key);
        EXPECT_EQ(input->text(), s.text) << s.key;
        EXPECT_EQ(input->selectionStart(), s.selectionStart) << s.key << " to " << s.text;
        EXPECT_EQ(input->selectionEnd(), s.selectionEnd) << s.key << " to " << s.text;
        EXPECT_EQ(events, std::vector<std::string>{"Name changed " + std::string(s.text)})
            << "changed, and no end of the edit";
        EXPECT_TRUE(input->editing());
    }

    // A new edit after an undo drops what could be redone.
    key("ctrl+z");
    // The undo above brought the text back to 11 characters, so this one is the twelfth and still
    // fits the limit.
    keys().text("!");
    EXPECT_FALSE(input->canRedo());
    key("ctrl+y");
    EXPECT_EQ(input->text(), "hello world!");
}

TEST_F(UndoTest, RefusedCharactersMakeNoStepAndEscapeCanBeUndone) {
    ui::TextInput* input = get("Name");
    input->setValidator(ui::TextInputValidator([](std::string, int, int c) { return c == 'x' ? 0 : c; }));
    tap(name);
    // The x in the middle must not split the run, or one undo would leave "a"; the two after the
    // pause must not add a step, or the first undo would leave "ab".
    play({"t:axb", "pause", "t:xx"});
    EXPECT_EQ(input->text(), "ab");
    key("ctrl+z");
    EXPECT_EQ(input->text(), "") << "the refused x's made no step of their own";

    play({"t:keep", "k:escape"});
    EXPECT_EQ(input->text(), "") << "Escape put back the text the edit began with";
    // Escape ended the edit, so the field has to be clicked again before it takes the undo key.
    // The history outlives the end of an edit.
    tap(name);
    key("ctrl+z");
    EXPECT_EQ(input->text(), "keep") << "and that is one step";
    input->setText("script");
    EXPECT_FALSE(input->canUndo()) << "a script's text starts the history afresh";
}

TEST_F(UndoTest, TheHistoryKeepsABoundedNumberOfSteps) {
    ui::TextInput* input = get("Notes");
    tap(notes);
    // Thirty steps more than the history holds, so that exactly the thirty oldest must have been
    // dropped.
    const int typed = static_cast<int>(ui::TextInput::kUndoSteps) + 30;
    for (int i = 0; i < typed; ++i) {
        keys().text("a");
        key("end");  // each character a step of its own
    }
    int undone = 0;
    // The bound of 1000 ends the loop even if canUndo() stayed true, so a mistake there fails the
    // count below instead of hanging the test.
    while (input->canUndo() && undone < 1000) {
        key("ctrl+z");
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(ui::TextInput::kUndoSteps));
    EXPECT_EQ(input->text(), std::string(30, 'a')) << "the oldest steps went";
    // Redo must reach the full text again: dropping the oldest steps must not harm the ones that
    // are kept.
    for (int i = 0; i < undone; ++i) key("ctrl+y");
    EXPECT_EQ(input->text(), std::string(static_cast<std::size_t>(typed), 'a'));
}

} // namespace
