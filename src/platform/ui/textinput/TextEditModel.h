#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/textinput/ContentFilter.h"
#include "platform/ui/textinput/EditHistory.h"
#include "platform/ui/textinput/TextBoundaries.h"

namespace ui {

// The text a field edits, apart from how it is shown and from where its keys come: the text, the
// cursor and the other end of the selection (the anchor), an input method's composition, the
// content filter and length limit that hold what goes in, and the undo history.
//
// Indices count code points. An edit changes the text only as far as the filter, the check and
// the limit let it; it returns whether the text changed, and a change is an undo step (or part of
// the typing or deleting run going on at `now`, seconds of a steady clock). Moving the cursor
// ends the run going on.
class TextEditModel {
public:
    // Asked for each character an edit puts in, after the filter let it in: (the text so far, the
    // index where it goes, the character) → the character to put in, 0 for none.
    using CharacterCheck = std::function<char32_t(std::u32string_view text, std::size_t index, char32_t c)>;

    // ---- the text and its rules ----
    const std::u32string& text() const { return text_; }
    // Takes the characters the filter lets in, up to the limit, without the check (that is for
    // what people type); the composition goes, the selection is clamped, the history starts
    // afresh. The rules' setters below set the text again where it may no longer fit them.
    bool setText(std::u32string_view text);
    ContentFilter::Kind kind() const { return filter_.kind(); }
    bool setKind(ContentFilter::Kind kind);
    bool multiLine() const { return filter_.multiLine(); }
    bool setMultiLine(bool on);
    // At most this many code points; 0: no limit.
    int maxLength() const { return maxLength_; }
    bool setMaxLength(int limit);
    bool masked() const { return filter_.masked(); }

    // ---- the selection ----
    std::size_t cursor() const { return cursor_; }
    std::size_t anchor() const { return anchor_; }
    TextRange selection() const;
    bool hasSelection() const { return cursor_ != anchor_; }
    std::u32string_view selectedText() const;
    // Clamped to the text.
    void select(std::size_t anchor, std::size_t cursor);
    void selectAll() { select(0, text_.size()); }
    // Moves the cursor; the anchor follows unless the selection is extended.
    void moveCursor(std::size_t to, bool extend);
    // Selects the word, the run of spaces or the run of punctuation at the character `at`
    // (everything when masked: no word boundary shows through the mask); at a line break, the
    // cursor goes there.
    void selectRunAt(std::size_t at);
    // Selects the line the boundary `at` stands on in a multi-line text, else everything.
    void selectLineAt(std::size_t at);

    // ---- edits ----
    // Characters typed (or the input method's result) go in at the cursor, replacing the
    // selection, as part of a typing run.
    bool type(std::u32string_view chars, double now, const CharacterCheck& check = {});
    // The input method's result: its composition goes, the characters are typed.
    bool commit(std::u32string_view chars, double now, const CharacterCheck& check = {});
    // Pasted characters: one step of their own.
    bool paste(std::u32string_view chars, double now, const CharacterCheck& check = {});
    // Backspace (backward) or Delete: the selection, else the character (the word) next to the
    // cursor, as part of a deleting run.
    bool erase(bool backward, bool word, double now);
    // The selection goes as one step of its own (a cut).
    bool eraseSelection(double now);

    // ---- an edit ----
    // An edit begins: its text is kept for revertEdit, the cursor goes to the end.
    void beginEdit();
    // Puts back the text the edit began with, as one step, the cursor at its end.
    bool revertEdit(double now);
    // The edit ends: no composition, no selection.
    void endEdit();

    // ---- undo ----
    // Puts back the text and selection before the last step (after the last undone one).
    bool undo() { return restore(history_.undo(state())); }
    bool redo() { return restore(history_.redo(state())); }
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    void endRun() { history_.endRun(); }

    // ---- composition ----
    // The input method's text being composed, shown at the cursor, not part of the text; its
    // cursor counts from its start, clamped to it. A composition that begins takes the
    // selection's place at once, as typing would (that is a change); empty ends it.
    bool compose(std::u32string_view chars, int cursor, double now);
    void cancelComposition() { composition_.clear(); }
    bool composing() const { return !composition_.empty(); }
    const std::u32string& composition() const { return composition_; }
    std::size_t compositionCursor() const { return compositionCursor_; }

    // The text as a display shows it: `mask` for each character when masked, the composition
    // (masked alike) at the cursor.
    std::u32string displayed(char32_t mask) const;

private:
    EditState state() const { return {text_, cursor_, anchor_}; }
    bool restore(std::optional<EditState> state);
    bool refilter() { return setText(std::u32string(text_)); }
    bool full() const { return maxLength_ > 0 && text_.size() >= static_cast<std::size_t>(maxLength_); }
    bool insert(std::u32string_view chars, const CharacterCheck& check);
    bool removeSelection();
    void remove(std::size_t from, std::size_t to);

    std::u32string text_;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::u32string composition_;
    std::size_t compositionCursor_ = 0;
    std::u32string editStart_;
    ContentFilter filter_;
    int maxLength_ = 0;
    EditHistory history_;
};

} // namespace ui
