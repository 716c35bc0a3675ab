/*
 * Checks the editing model behind a text field: its edits, content rules, word boundaries, undo
 * history and input-method composition. Most tests write text, cursor and selection as one marked
 * string, which load puts into a model and marked reads back, so a single comparison covers all
 * three. Edits take a time in seconds from the caller, and tests pass fixed values to decide which
 * edits join into one undo step. Setting a whole text starts the history afresh, so after load any
 * undo step comes from the test itself. Indices count code points.
 */
#include "platform/ui/textinput/TextEditModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/drawing/Utf8.h"

using ui::TextEditModel;
using Kind = ui::ContentFilter::Kind;

namespace {

// Texts with their selection written in: "|" is the cursor, "^" the anchor where it stands apart.
// "ab^cd|e" is "abcde" with "cd" selected and the cursor after it.
void load(TextEditModel& model, std::string_view marked) {
    // The marks are left out of the text, so its size when a mark is met is that mark's index. For
    // "ab^cd|e" the anchor is 2 and the cursor 4. The texts themselves can therefore hold neither
    // "|" nor "^".
    std::u32string text;
    std::size_t cursor = 0, anchor = std::u32string::npos;
    for (char32_t c : ui::Utf8::decode(marked)) {
        if (c == U'|') {
            cursor = text.size();
        } else if (c == U'^') {
            anchor = text.size();
        } else {
            text.push_back(c);
        }
    }
    model.setText(text);
    // Selecting comes after setText because the indices refer to the new text. Without "^" both
    // ends are the cursor, which selects nothing.
    model.select(anchor == std::u32string::npos ? cursor : anchor, cursor);
}

// The reverse of load. The anchor is written only when something is selected, so an empty
// selection gives just "|".
std::string marked(const TextEditModel& model) {
    std::u32string out;
    const std::u32string& text = model.text();
    // Runs one past the last character, since a cursor or anchor may stand at the text's end.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == model.anchor() && model.hasSelection()) out.push_back(U'^');
        if (i == model.cursor()) out.push_back(U'|');
        if (i < text.size()) out.push_back(text[i]);
    }
    return ui::Utf8::encode(out);
}

std::u32string u32(std::string_view utf8) { return ui::Utf8::decode(utf8); }

// The line mode is set before the text, so that line breaks in the marked string arrive in a model
// that takes them.
TextEditModel loaded(std::string_view text, bool multiLine = false) {
    TextEditModel model;
    model.setMultiLine(multiLine);
    load(model, text);
    return model;
}

TEST(TextEditModelTest, EditsGoInAtTheCursorAndReplaceOrRemoveTheSelection) {
    enum class Op { Type, Paste, Backspace, Delete, WordBackspace, WordDelete, EraseSelection };
    // A word erase crosses spaces and punctuation first and then one word: from "ab|  -- cd"
    // everything up to the end of "cd" goes. Started inside a word, as in "he|llo world", it stops
    // at that word's edge.
    const struct {
        const char* before;
        Op op;
        const char* chars;
        const char* after;
        bool changed;
    } cases[] = {
        {"ab|cd", Op::Type, "X", "abX|cd", true},
        {"a^bc|d", Op::Type, "XY", "aXY|d", true},
        {"a|bc^d", Op::Type, "X", "aX|d", true},  // a selection made leftwards alike
        {"|", Op::Paste, "one two", "one two|", true},
        {"a^bc|d", Op::Paste, "", "a|d", true},  // nothing pasted still takes the selection
        {"ab|", Op::Backspace, "", "a|", true},
        {"|ab", Op::Backspace, "", "|ab", false},
        {"ab|", Op::Delete, "", "ab|", false},
        {"|ab", Op::Delete, "", "|b", true},
        {"a^bc|d", Op::Backspace, "", "a|d", true},
        {"a|bc^d", Op::Delete, "", "a|d", true},
        {"hello wor|ld", Op::WordBackspace, "", "hello |ld", true},
        {"hello, |world", Op::WordBackspace, "", "|world", true},  // over the punctuation, then the word
        {"he|llo world", Op::WordDelete, "", "he| world", true},
        {"ab|  -- cd", Op::WordDelete, "", "ab|", true},
        {"a^b|c", Op::EraseSelection, "", "a|c", true},
        {"ab|c", Op::EraseSelection, "", "ab|c", false},
        // Code points, not bytes or UTF-16 units: CJK, a combining-free é and a non-BMP emoji.
        {"你|好", Op::Backspace, "", "|好", true},
        {"é|", Op::Backspace, "", "|", true},
        {"a😀|b", Op::Backspace, "", "a|b", true},
        {"a|😀b", Op::Delete, "", "a|b", true},
        {"a|b", Op::Type, "😀é", "a😀é|b", true},
    };
    for (const auto& c : cases) {
        TextEditModel model = loaded(c.before);
        bool changed = false;
        // The first flag of erase gives the direction, true for what stands before the cursor, and
        // the second takes a word in place of a character. With a selection, Backspace and Delete
        // both remove just that.
        switch (c.op) {
        case Op::Type: changed = model.type(u32(c.chars), 0); break;
        case Op::Paste: changed = model.paste(u32(c.chars), 0); break;
        case Op::Backspace: changed = model.erase(true, false, 0); break;
        case Op::Delete: changed = model.erase(false, false, 0); break;
        case Op::WordBackspace: changed = model.erase(true, true, 0); break;
        case Op::WordDelete: changed = model.erase(false, true, 0); break;
        case Op::EraseSelection: changed = model.eraseSelection(0); break;
        }
        EXPECT_EQ(marked(model), c.after) << c.before << " + " << c.chars;
        EXPECT_EQ(changed, c.changed) << c.before;
        EXPECT_EQ(model.canUndo(), c.changed) << c.before << ": a change, and only a change, is a step";
    }
}

TEST(TextEditModelTest, TheContentKindTheLineModeAndTheLimitHoldWhatIsTyped) {
    // Characters are judged one by one against the text built so far. In "-12-3.4" the first minus
    // stands at the start and is kept, while the second and the point are refused, giving "-1234".
    // In "  jean  o''neil" the leading spaces, the second space and the second apostrophe go, and
    // each word's first letter is raised.
    const struct {
        Kind kind;
        bool multiLine;
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {Kind::Standard, false, 0, "|", "a\tb\nc\x7f", "abc|"},  // control characters and breaks refused
        {Kind::Standard, true, 0, "|", "a\nb", "a\nb|"},
        {Kind::Integer, true, 0, "|", "a\nb", "|"},  // only standard fields take lines
        {Kind::Integer, false, 0, "|", "-12-3.4", "-1234|"},
        {Kind::Integer, false, 0, "|-5", "3-", "|-5"},  // nothing in front of the minus
        {Kind::Integer, false, 0, "5|", "-", "5|"},
        {Kind::Decimal, false, 0, "|", "-1.2.3", "-1.23|"},
        {Kind::Decimal, false, 0, "|-5", ".", "|-5"},
        {Kind::Alphanumeric, false, 0, "|", "aZ_9 é", "aZ9|"},
        {Kind::Name, false, 0, "|", "  jean  o''neil", "Jean O'neil|"},
        {Kind::Name, false, 0, "|", "élise", "Élise|"},
        {Kind::Name, false, 0, "Ab|cd", " ", "Ab |cd"},   // in between letters, a space goes in
        {Kind::Name, false, 0, "Ab|'cd", " ", "Ab|'cd"},  // not next to an apostrophe
        {Kind::Name, false, 0, "Ab| Cd", "'", "Ab| Cd"},  // nor an apostrophe next to a space
        {Kind::Name, false, 0, "|", "李 小龙", "李 小龙|"},
        {Kind::Email, false, 0, "|", "a b@c@d.e", "ab@cd.e|"},
        {Kind::Password, false, 0, "|", "pa ss", "pa ss|"},
        {Kind::Pin, false, 0, "|", "12a34", "1234|"},
        {Kind::Standard, false, 3, "|", "abcdef", "abc|"},
        {Kind::Standard, false, 3, "a^bc|", "xyz", "axy|"},  // the selection's room is freed first
        {Kind::Standard, false, 2, "|", "😀😀😀", "😀😀|"},       // the limit counts code points
    };
    for (const auto& c : cases) {
        // The rules are set before the text: a later rule change could shorten the text and move
        // the cursor that load has just placed.
        TextEditModel model;
        model.setKind(c.kind);
        model.setMultiLine(c.multiLine);
        model.setMaxLength(c.limit);
        load(model, c.before);
        model.type(u32(c.typed), 0);
        EXPECT_EQ(marked(model), c.after) << c.typed;
    }
}

TEST(TextEditModelTest, ChangedRulesSetTheTextAgainAndStartTheHistoryAfresh) {
    // Typing 4 makes "12ab34" with the cursor at 6; taking out the letters leaves four characters,
    // so the cursor ends at 4. The undo step just made is dropped with the old text.
    TextEditModel model = loaded("12ab3|");
    model.type(U"4", 0);
    EXPECT_TRUE(model.setKind(Kind::Integer));
    EXPECT_EQ(marked(model), "1234|") << "the cursor is clamped to the shorter text";
    EXPECT_FALSE(model.canUndo());
    // The setters return whether the text had to change, not whether the rule did.
    EXPECT_FALSE(model.setKind(Kind::Decimal)) << "nothing to take out";

    model = loaded("a\nb|", true);
    EXPECT_EQ(model.text(), U"a\nb");
    EXPECT_TRUE(model.setMultiLine(false));
    EXPECT_EQ(model.text(), U"ab");

    model = loaded("abc|");
    // A text exactly as long as the limit is left alone; a longer one loses its end.
    EXPECT_FALSE(model.setMaxLength(3));
    EXPECT_TRUE(model.setMaxLength(2));
    EXPECT_EQ(marked(model), "ab|");
    EXPECT_EQ(model.maxLength(), 2);
    model.setMaxLength(-4);
    EXPECT_EQ(model.maxLength(), 0) << "no limit";
}

// The selected "y" is gone before the first call, so "a" is offered at index 1 of "x" and goes in
// as "A". Then "1" is offered at index 2 of "xA", and "2" at index 3 of "xA1", where it is
// refused.
TEST(TextEditModelTest, TheCheckSeesEachAdmittedCharacterWhereItGoesAndMayReplaceOrRefuseIt) {
    TextEditModel model = loaded("x^y|");
    model.setKind(Kind::Alphanumeric);
    std::vector<std::string> calls;
    const TextEditModel::CharacterCheck check = [&](std::u32string_view text, std::size_t index, char32_t c) {
        calls.push_back(ui::Utf8::encode(text) + "|" + std::to_string(index) + "|" + ui::Utf8::encode(c));
        // Zero refuses the character; any other result is inserted in its place.
        if (c == U'2') return char32_t{0};
        return c == U'a' ? U'A' : c;
    };
    EXPECT_TRUE(model.type(U"a-12", 0, check));
    EXPECT_EQ(marked(model), "xA1|");
    EXPECT_EQ(calls, (std::vector<std::string>{"x|1|a", "xA|2|1", "xA1|3|2"})) << "the filter took the '-' first";
    // Nothing is selected and the one character is refused, so the paste changes nothing and says
    // so.
    EXPECT_FALSE(model.paste(U"2", 0, check));
    EXPECT_EQ(model.text(), U"xA1");
    model.setText(U"a2");
    EXPECT_EQ(model.text(), U"a2") << "a text set whole is not checked";
}

TEST(TextEditModelTest, WordsAndRunsBreakWhereTheCursorAndDoubleClicksExpectThem) {
    // The words lie at 0 to 2, 5 to 7 and 8 to 10, and the length is 12. Moving right from 2
    // crosses the comma and both spaces, then the word, and stops at 7. Moving left from 12
    // crosses "!!" and stops at 8. A start beyond the end, such as 40, acts like 12.
    const std::u32string text = U"hi,  世界 ok!!";
    const struct {
        std::size_t from;
        std::size_t left, right;
    } moves[] = {{0, 0, 2}, {2, 0, 7}, {3, 0, 7}, {7, 5, 10}, {10, 8, 12}, {12, 8, 12}, {40, 8, 12}};
    for (const auto& m : moves) {
        EXPECT_EQ(ui::TextBoundaries::wordLeft(text, m.from), m.left) << m.from;
        EXPECT_EQ(ui::TextBoundaries::wordRight(text, m.from), m.right) << m.from;
    }
    // A run is a stretch of one sort of character: word, space or punctuation. Its range starts at
    // the first and ends just after the last, so the comma at 2 gives 2 to 3. A line break or an
    // empty text gives an empty range.
    const struct {
        std::u32string_view text;
        std::size_t at;
        ui::TextRange run;
    } runs[] = {
        {text, 0, {0, 2}},    {text, 1, {0, 2}},    {text, 2, {2, 3}},       {text, 3, {3, 5}}, {text, 5, {5, 7}},
        {text, 8, {8, 10}},   {text, 10, {10, 12}}, {text, 99, {10, 12}},     // past the end: the last run
        {U"a\nb", 1, {1, 1}}, {U"", 0, {0, 0}},     {U"ab１２c", 0, {0, 5}},  // full-width digits are word
    };
    for (const auto& r : runs) EXPECT_EQ(ui::TextBoundaries::runAround(r.text, r.at), r.run) << r.at;
    const std::u32string lines = U"one\ntwo\n\nfour";
    const struct {
        std::size_t at;
        ui::TextRange line;
    } around[] = {{0, {0, 3}}, {3, {0, 3}}, {4, {4, 7}}, {7, {4, 7}}, {8, {8, 8}}, {9, {9, 13}}, {50, {9, 13}}};
    for (const auto& l : around) EXPECT_EQ(ui::TextBoundaries::lineAround(lines, l.at), l.line) << l.at;
}

TEST(TextEditModelTest, RunAndLineSelectionsShowNoWordsOfAMaskAndAllOfASingleLine) {
    TextEditModel model = loaded("one two\nthree|", true);
    model.selectRunAt(5);
    EXPECT_EQ(marked(model), "one ^two|\nthree");
    model.selectRunAt(7);
    EXPECT_EQ(marked(model), "one two|\nthree") << "a line break selects nothing";
    model.selectLineAt(10);
    EXPECT_EQ(marked(model), "one two\n^three|");
    // Going to a single line takes out the break and joins "two" and "three"; the line is then the
    // whole text.
    model.setMultiLine(false);
    model.selectLineAt(2);
    EXPECT_EQ(marked(model), "^one twothree|");

    model.setKind(Kind::Password);
    load(model, "hunter2 |pass");
    // Selecting only "hunter2" would show where the space stands behind the mask, so a run in a
    // password is the whole text.
    model.selectRunAt(2);
    EXPECT_EQ(marked(model), "^hunter2 pass|");
    load(model, "|");
    model.selectRunAt(0);
    EXPECT_EQ(marked(model), "|");
}

// Edits at given times, then undo until nothing is left.
enum class Op { Type, Paste, Backspace, Move, Cut };
// One step of a scripted edit; at is in seconds. Backspace, Move and Cut do not read chars, and
// Move does not read at.
struct Timed {
    Op op;
    const char* chars;
    double at;
};

void play(TextEditModel& model, const std::vector<Timed>& steps) {
    for (const Timed& s : steps) {
        switch (s.op) {
        case Op::Type: model.type(u32(s.chars), s.at); break;
        case Op::Paste: model.paste(u32(s.chars), s.at); break;
        case Op::Backspace: model.erase(true, false, s.at); break;
        // After typing, the cursor already stands at the end, so this move changes no position. It
        // still has to end the typing run.
        case Op::Move: model.moveCursor(model.text().size(), false); break;
        case Op::Cut:
            model.selectAll();
            model.eraseSelection(s.at);
            break;
        }
    }
}

TEST(TextEditModelTest, TypingAndDeletingRunsUndoAsOneStepUntilAPauseTheOtherKindOrAMove) {
    // The pause is counted from the last edit, not from the run's start: in the first case "c"
    // comes 1.4 after "a" but only 0.9 after "b", and joins. In the deleting case "abc" shrinks to
    // "a" and becomes "ax", so three runs undo to "a", "abc" and "".
    const struct {
        const char* what;
        std::vector<Timed> steps;
        std::vector<const char*> undone;  // the text after each undo
    } cases[] = {
        {"one run", {{Op::Type, "a", 0}, {Op::Type, "b", 0.5}, {Op::Type, "c", 1.4}}, {""}},
        {"just short of a pause", {{Op::Type, "a", 0}, {Op::Type, "b", 0.99}}, {""}},
        {"a pause of a whole second", {{Op::Type, "a", 0}, {Op::Type, "b", 1.0}}, {"a", ""}},
        {"a move", {{Op::Type, "a", 0}, {Op::Move, "", 0}, {Op::Type, "b", 0}}, {"a", ""}},
        {"deleting after typing",
         {{Op::Type, "abc", 0}, {Op::Backspace, "", 0}, {Op::Backspace, "", 0}, {Op::Type, "x", 0}},
         {"a", "abc", ""}},
        {"pastes stand alone", {{Op::Paste, "a", 0}, {Op::Paste, "b", 0}, {Op::Type, "c", 0}}, {"ab", "a", ""}},
        {"typing after a cut", {{Op::Type, "ab", 0}, {Op::Cut, "", 0}, {Op::Type, "c", 0}}, {"", "ab", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextEditModel model;
        play(model, c.steps);
        // Kept with its cursor, so that redoing every step can be compared with the selection too
        // and not just the text.
        const std::string done = marked(model);
        for (const char* expected : c.undone) {
            ASSERT_TRUE(model.undo());
            EXPECT_EQ(ui::Utf8::encode(model.text()), expected);
        }
        // One undo more than listed must fail, which proves that no edit left an extra step
        // behind.
        EXPECT_FALSE(model.undo());
        for (std::size_t i = 0; i < c.undone.size(); ++i) EXPECT_TRUE(model.redo());
        EXPECT_FALSE(model.redo());
        EXPECT_EQ(marked(model), done) << "redone to the very selection";
    }
}

TEST(TextEditModelTest, UndoPutsBackTheSelectionAndANewEditDropsWhatCouldBeRedone) {
    TextEditModel model = loaded("he^llo|");
    model.eraseSelection(0);
    EXPECT_EQ(marked(model), "he|");
    model.undo();
    EXPECT_EQ(marked(model), "he^llo|");
    // Redo followed by undo leaves "he^llo|" with a step waiting to be redone, which the typing
    // below must discard.
    model.redo();
    model.undo();
    EXPECT_TRUE(model.canRedo());
    model.type(U"!", 5);
    EXPECT_FALSE(model.canRedo());
    EXPECT_FALSE(model.redo());
    EXPECT_EQ(marked(model), "he!|") << "the selection was typed over";

    model.setText(U"fresh");
    EXPECT_FALSE(model.canUndo()) << "a text set whole starts the history afresh";
}

TEST(TextEditModelTest, EachSideOfTheHistoryKeepsItsNewestSteps) {
    TextEditModel model;
    // Seven more than the history holds. Pastes are used because each is a step of its own even at
    // the same time; typed letters would join into one.
    const std::size_t typed = ui::EditHistory::kSteps + 7;
    for (std::size_t i = 0; i < typed; ++i) model.paste(U"a", 0);
    // The loops stop at 1000 in case undo or redo never reports an end, so kSteps must not exceed
    // that for the counts to match.
    std::size_t undone = 0;
    while (model.undo() && undone < 1000) ++undone;
    EXPECT_EQ(undone, ui::EditHistory::kSteps);
    EXPECT_EQ(model.text(), std::u32string(7, U'a')) << "the oldest steps went";
    std::size_t redone = 0;
    while (model.redo() && redone < 1000) ++redone;
    EXPECT_EQ(redone, ui::EditHistory::kSteps);
    EXPECT_EQ(model.text().size(), typed);
}

TEST(TextEditModelTest, ACompositionShowsAtTheCursorUntilItIsCommittedOrEnds) {
    TextEditModel model = loaded("a^xy|b");
    // Returns true because the selected "xy" leaves the text; the composed characters do not enter
    // it until they are committed.
    EXPECT_TRUE(model.compose(U"ni", 1, 0)) << "a composition that begins takes the selection's place";
    EXPECT_EQ(marked(model), "a|b");
    // The composition is shown between "a" and "b" while text() stays "ab". The mask character has
    // no effect on a kind that is not masked.
    EXPECT_EQ(model.displayed(U'*'), U"anib");
    EXPECT_EQ(model.compositionCursor(), 1u);
    // The cursor inside the composition is held between 0 and its length: 9 in three characters
    // becomes 3, and −1 becomes 0.
    const struct {
        std::u32string_view chars;
        int cursor;
        std::size_t clamped;
    } updates[] = {{U"nih", 9, 3}, {U"你", -1, 0}, {U"你好", 2, 2}};
    for (const auto& u : updates) {
        EXPECT_FALSE(model.compose(u.chars, u.cursor, 0.1)) << "an update changes no text";
        EXPECT_EQ(model.composition(), u.chars);
        EXPECT_EQ(model.compositionCursor(), u.clamped);
        EXPECT_EQ(model.text(), U"ab");
    }
    // The commit comes 0.2 after the selection was erased, with no pause or move between them, so
    // the undo below takes back both.
    EXPECT_TRUE(model.commit(U"你好", 0.2));
    EXPECT_FALSE(model.composing());
    EXPECT_EQ(marked(model), "a你好|b");
    model.undo();
    EXPECT_EQ(marked(model), "a^xy|b") << "the erased selection and the result were one typing run";

    // With the cursor at 2 in "axyb" the composed "zh" appears between "x" and "y", and cancelling
    // leaves the text as it was.
    model.moveCursor(2, false);
    model.compose(U"zh", 2, 5);
    EXPECT_EQ(model.displayed(U'*'), U"axzhyb");
    model.cancelComposition();
    EXPECT_EQ(model.displayed(U'*'), U"axyb");
    model.select(0, 2);
    EXPECT_FALSE(model.compose(U"", 0, 5)) << "an empty composition takes nothing away";
    EXPECT_EQ(model.text(), U"axyb");

    load(model, "ab|");
    model.compose(U"n", 1, 7);
    // The selection is made while composing, so the next compose is an update and must leave the
    // selected "a" in place.
    model.select(0, 1);
    EXPECT_FALSE(model.compose(U"ni", 2, 7)) << "only a composition that begins takes the selection";
    EXPECT_EQ(model.text(), U"ab");

    model.setKind(Kind::Password);
    // Loading sets a whole text, which also ends the composition left open above; two characters
    // and three composed ones then give five mask characters.
    load(model, "pw|");
    model.compose(U"abc", 3, 6);
    EXPECT_EQ(model.displayed(U'•'), U"•••••") << "the composition is masked alike";
    model.setText(U"pw");
    EXPECT_FALSE(model.composing()) << "a text set whole ends the composition";
}

TEST(TextEditModelTest, RevertingAnEditPutsBackItsTextAsOneStep) {
    TextEditModel model = loaded("ke|ep");
    // beginEdit fixes the text that revertEdit returns to, here "keep".
    model.beginEdit();
    EXPECT_EQ(marked(model), "keep|") << "an edit begins with the cursor at the end";
    model.type(U" this", 0);
    model.erase(true, false, 0.1);
    EXPECT_TRUE(model.revertEdit(0.2));
    EXPECT_EQ(marked(model), "keep|");
    // Reverting is a step like any other, so undoing it brings back "keep thi", the text after the
    // typing and the backspace.
    EXPECT_TRUE(model.undo());
    EXPECT_EQ(model.text(), U"keep thi");
    model.endEdit();

    model.beginEdit();
    // Compared with the state before the call, so the check holds whether or not earlier steps
    // remain: a revert without a change adds none.
    const bool hadSteps = model.canUndo();
    EXPECT_FALSE(model.revertEdit(0.3)) << "nothing changed";
    EXPECT_EQ(model.canUndo(), hadSteps);
    model.select(1, 3);
    model.compose(U"x", 1, 0.4);
    // Ending an edit must also close an open composition and leave nothing selected.
    model.endEdit();
    EXPECT_FALSE(model.composing());
    EXPECT_FALSE(model.hasSelection());
}

} // namespace
