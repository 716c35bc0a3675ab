/*
 * Holds one text and applies edits to it, apart from display. Typing, pasting and erasing take a
 * snapshot with state(), change the text, and hand the snapshot to the history if something
 * changed. Undo and redo put such snapshots back whole. A composition stays outside the text until
 * commit, and displayed joins the two for showing. beginEdit must come before revertEdit, which
 * goes back to the text kept there.
 */
#include "platform/ui/textinput/TextEditModel.h"

#include <algorithm>

namespace ui {

// ---- the text and its rules ----

bool TextEditModel::setText(std::u32string_view text) {
    std::u32string kept;
    for (char32_t c : text) {
        // Counts what was kept, so refused characters use up none of the limit.
        if (maxLength_ > 0 && kept.size() >= static_cast<std::size_t>(maxLength_)) break;
        // Each character is judged against what was kept so far: for Integer, "1-2" becomes "12".
        if (const char32_t admitted = filter_.admit(kept, kept.size(), c)) kept.push_back(admitted);
    }
    const bool changed = kept != text_;
    text_ = std::move(kept);
    composition_.clear();
    cursor_ = std::min(cursor_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    history_.clear();
    return changed;
}

bool TextEditModel::setKind(ContentFilter::Kind kind) {
    filter_.setKind(kind);
    // The whole text is filtered again, so the composition and the history go even when the text
    // comes out the same.
    return refilter();
}

bool TextEditModel::setMultiLine(bool on) {
    filter_.setMultiLine(on);
    return !multiLine() && refilter();  // line breaks go
}

bool TextEditModel::setMaxLength(int limit) {
    maxLength_ = std::max(0, limit);
    // A limit that the text already meets leaves the composition and the history alone.
    return maxLength_ > 0 && text_.size() > static_cast<std::size_t>(maxLength_) && refilter();
}

// ---- the selection ----

TextRange TextEditModel::selection() const { return {std::min(cursor_, anchor_), std::max(cursor_, anchor_)}; }

std::u32string_view TextEditModel::selectedText() const {
    const TextRange s = selection();
    // The view points into text_ and holds only until the text next changes.
    return std::u32string_view(text_).substr(s.begin, s.end - s.begin);
}

void TextEditModel::select(std::size_t anchor, std::size_t cursor) {
    anchor_ = std::min(anchor, text_.size());
    cursor_ = std::min(cursor, text_.size());
    endRun();
}

void TextEditModel::moveCursor(std::size_t to, bool extend) {
    cursor_ = std::min(to, text_.size());
    if (!extend) anchor_ = cursor_;
    endRun();
}

void TextEditModel::selectRunAt(std::size_t at) {
    if (masked() || text_.empty()) return selectAll();
    const TextRange run = TextBoundaries::runAround(text_, at);
    select(run.begin, run.end);
}

void TextEditModel::selectLineAt(std::size_t at) {
    if (!multiLine()) return selectAll();
    const TextRange line = TextBoundaries::lineAround(text_, at);
    select(line.begin, line.end);
}

// ---- edits ----

bool TextEditModel::type(std::u32string_view chars, double now, const CharacterCheck& check) {
    EditState before = state();
    if (!insert(chars, check)) return false;
    history_.record(std::move(before), EditHistory::Step::Typing, now);
    return true;
}

bool TextEditModel::commit(std::u32string_view chars, double now, const CharacterCheck& check) {
    // Goes even if no character is let in, so a caller must refresh its display when the result is
    // false too.
    composition_.clear();
    return type(chars, now, check);
}

bool TextEditModel::paste(std::u32string_view chars, double now, const CharacterCheck& check) {
    EditState before = state();
    if (!insert(chars, check)) return false;
    history_.record(std::move(before), EditHistory::Step::Single, now);
    return true;
}

bool TextEditModel::erase(bool backward, bool word, double now) {
    EditState before = state();
    if (!removeSelection()) {
        // At the edge nothing is recorded, and cursor_ - 1 below cannot wrap around.
        if (backward ? cursor_ == 0 : cursor_ == text_.size()) return false;
        const std::size_t other = backward ? (word ? TextBoundaries::wordLeft(text_, cursor_) : cursor_ - 1)
                                           : (word ? TextBoundaries::wordRight(text_, cursor_) : cursor_ + 1);
        remove(std::min(cursor_, other), std::max(cursor_, other));
    }
    history_.record(std::move(before), EditHistory::Step::Deleting, now);
    return true;
}

bool TextEditModel::eraseSelection(double now) {
    EditState before = state();
    if (!removeSelection()) return false;
    history_.record(std::move(before), EditHistory::Step::Single, now);
    return true;
}

// `chars` must not be a view of text_, which changes during the loop.
bool TextEditModel::insert(std::u32string_view chars, const CharacterCheck& check) {
    // The selection goes first and makes room under the limit: with a limit of 5 and "ell"
    // selected in "hello", "abcd" gives "habco". It goes even if no character is let in, and that
    // counts as a change.
    bool changed = removeSelection();
    for (char32_t c : chars) {
        if (full()) break;
        char32_t admitted = filter_.admit(text_, cursor_, c);
        if (admitted != 0 && check) admitted = check(text_, cursor_, admitted);
        if (admitted == 0) continue;
        text_.insert(cursor_, 1, admitted);
        ++cursor_;
        changed = true;
    }
    anchor_ = cursor_;
    return changed;
}

bool TextEditModel::removeSelection() {
    if (!hasSelection()) return false;
    const TextRange s = selection();
    remove(s.begin, s.end);
    return true;
}

void TextEditModel::remove(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    cursor_ = anchor_ = from;
}

// ---- an edit ----

void TextEditModel::beginEdit() {
    // The history stays, so undo can reach back past the start of the edit.
    editStart_ = text_;
    cursor_ = anchor_ = text_.size();
}

bool TextEditModel::revertEdit(double now) {
    const bool differs = text_ != editStart_;
    // Lets undo bring back the text that is discarded here.
    if (differs) history_.record(state(), EditHistory::Step::Single, now);
    text_ = editStart_;
    cursor_ = anchor_ = text_.size();
    return differs;
}

void TextEditModel::endEdit() {
    composition_.clear();
    anchor_ = cursor_;
}

// ---- undo ----

bool TextEditModel::restore(std::optional<EditState> state) {
    if (!state) return false;
    text_ = std::move(state->text);
    cursor_ = std::min(state->cursor, text_.size());
    anchor_ = std::min(state->anchor, text_.size());
    composition_.clear();
    return true;
}

// ---- composition ----

bool TextEditModel::compose(std::u32string_view chars, int cursor, double now) {
    EditState before = state();
    // Further calls of the same composition find composing() true and leave the text alone.
    const bool erased = !composing() && !chars.empty() && removeSelection();
    // Recorded as typing, so that a commit soon after joins the same undo step.
    if (erased) history_.record(std::move(before), EditHistory::Step::Typing, now);
    composition_ = chars;
    compositionCursor_ = static_cast<std::size_t>(std::clamp(cursor, 0, static_cast<int>(composition_.size())));
    return erased;
}

std::u32string TextEditModel::displayed(char32_t mask) const {
    std::u32string shown = masked() ? std::u32string(text_.size(), mask) : text_;
    // Indices up to the cursor are the same in the text and in the shown string; behind it they
    // shift by the composition's length. "ab" with the cursor at 1 and "xy" composing shows
    // "axyb".
    if (composing()) shown.insert(cursor_, masked() ? std::u32string(composition_.size(), mask) : composition_);
    return shown;
}

} // namespace ui
