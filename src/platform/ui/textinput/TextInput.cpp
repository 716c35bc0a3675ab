/*
 * Connects an editable text to keys, pointer, clipboard and display. The input handlers turn
 * events into calls on model_, which holds the text, the cursor and the history, and pass the
 * outcome to helpers such as textChanged and cursorMoved. Those two restart the blinking and
 * rebuild the view; textChanged can also tell the listeners. Editing follows the router's
 * selection: beginEdit and endEdit change the selection, and selectionChanged starts or finishes
 * the edit. update watches what changes without an event, such as the rectangle, the scale and the
 * blink.
 */
#include "platform/ui/textinput/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "platform/ui/drawing/Utf8.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/textinput/Clipboard.h"

namespace ui {

namespace {

// Negative indices become 0 here; the model clamps the upper end.
std::size_t indexFrom(int i) { return static_cast<std::size_t>(std::max(0, i)); }

// 0 is left out because it means no character, and 0xD800 to 0xDFFF because surrogates are no
// characters of their own.
bool isCodePoint(int c) { return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// The screen box around a rectangle of the rectangle's local space, however it is turned.
engine::Rect screenBox(const UiTransform& rect, const engine::Rect& local) {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // All four corners count, since turning can make a different one the outermost. The first sets
    // the bounds, because starting from 0 would stretch the box to the origin.
    for (const engine::Vector2 corner : {engine::Vector2{local.x, local.y},
                                         {local.xMax(), local.yMax()},
                                         {local.x, local.yMax()},
                                         {local.xMax(), local.y}}) {
        const engine::Vector3 w = rect.transformPoint({corner.x, corner.y, 0});
        minX = first ? w.x : std::min(minX, w.x);
        maxX = first ? w.x : std::max(maxX, w.x);
        minY = first ? w.y : std::min(minY, w.y);
        maxY = first ? w.y : std::max(maxY, w.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace

TextInput::TextInput() = default;

double TextInput::now() const { return gameObject() ? gameObject()->engine().time().unscaledTime() : 0; }

// ---- the text ----

std::string TextInput::text() const { return Utf8::encode(model_.text()); }

std::string TextInput::selectedText() const { return Utf8::encode(model_.selectedText()); }

std::string TextInput::composition() const { return Utf8::encode(model_.composition()); }

void TextInput::replaceAll(std::string_view utf8, bool notify) { settle(model_.setText(Utf8::decode(utf8)), notify); }

void TextInput::setMaxLength(int limit) {
    if (model_.setMaxLength(limit)) textChanged(true);
}

void TextInput::setMaskCharacter(char32_t c) {
    mask_ = c < 0x20 ? U'*' : c;
    refreshView();
}

void TextInput::settle(bool changed, bool notify) {
    if (changed) {
        textChanged(notify);
    } else {
        // With the text unchanged, the model may still have dropped a composition that the display
        // shows.
        refreshView();
    }
}

void TextInput::edited(bool changed) {
    if (changed) textChanged(true);
}

void TextInput::textChanged(bool notify) {
    // The blink restarts first, because refreshView makes the marks with cursorShown_.
    restartBlink();
    refreshView();
    // Listeners come last, so a callback finds the model and the display up to date.
    if (notify) changed_.invoke(*this, "text change", text());
}

void TextInput::cursorMoved() {
    restartBlink();
    refreshView();
}

TextEditModel::CharacterCheck TextInput::validation() const {
    if (!validator_) return {};
    // Captures `this`, so the function must not outlive the field; the model uses it during the
    // call and does not keep it.
    return [this](std::u32string_view text, std::size_t index, char32_t c) { return validate(text, index, c); };
}

char32_t TextInput::validate(std::u32string_view text, std::size_t index, char32_t c) const {
    int answer = 0;
    try {
        // The text goes over as UTF-8, but the index counts code points: after one é it is 1,
        // though that letter takes two bytes.
        answer = validator_(Utf8::encode(text), static_cast<int>(index), static_cast<int>(c));
    } catch (const engine::CallbackGone&) {
        return c;  // a validator that is gone (its scripts were discarded) checks nothing
    }
    // An answer that is no code point drops the character, as 0 does.
    return isCodePoint(answer) ? static_cast<char32_t>(answer) : 0;
}

// ---- editing ----

void TextInput::beginEdit() {
    if (!acceptsInput()) return;
    PointerRouter& router = PointerRouter::of(gameObject()->engine());
    // Selecting is left to start the edit through selectionChanged. A field that is already
    // selected sees no such change, so its edit is started directly.
    if (router.selected() != gameObject()) {
        router.select(gameObject());
    } else {
        startEditing();
    }
}

void TextInput::endEdit() {
    PointerRouter& router = PointerRouter::of(gameObject()->engine());
    // The same split as in beginEdit: giving up the selection finishes the edit, and a field that
    // is not selected finishes it directly.
    if (router.selected() == gameObject()) {
        router.select(nullptr);
    } else {
        finishEditing();
    }
}

void TextInput::selectionChanged(bool selected) {
    if (selected) {
        startEditing();
    } else {
        finishEditing();
    }
}

void TextInput::startEditing() {
    // A repeated call must stop here, or the model would overwrite the text it keeps for Escape
    // and move the cursor to the end.
    if (editing_ || !acceptsInput()) return;
    // Set before cursorMoved, which shows the cursor and the marks only while this is true.
    editing_ = true;
    model_.beginEdit();
    clicks_.reset();  // a press that begins an edit is its first click
    cursorMoved();
}

void TextInput::finishEditing() {
    // The router and onDeactivate may both lead here for one edit; its end is reported once.
    if (!editing_) return;
    editing_ = false;
    model_.endEdit();
    cursorShown_ = false;
    refreshView();
    editEnded_.invoke(*this, "end of edit", text());
}

void TextInput::select(int anchor, int cursor) {
    model_.select(indexFrom(anchor), indexFrom(cursor));
    cursorMoved();
}

void TextInput::selectAll() {
    model_.selectAll();
    cursorMoved();
}

void TextInput::moveCursor(std::size_t to, bool extend) {
    model_.moveCursor(to, extend);
    cursorMoved();
}

bool TextInput::undo() {
    if (!editable_ || !model_.undo()) return false;
    textChanged(true);
    return true;
}

bool TextInput::redo() {
    if (!editable_ || !model_.redo()) return false;
    textChanged(true);
    return true;
}

// ---- keys ----

void TextInput::handleKey(const KeyEvent& e) {
    // While an input method composes, the keys are its own.
    if (!editing_ || model_.composing()) return;
    switch (e.key) {
    case Key::Left:
    case Key::Right: return moveSideways(e);
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End: return moveCursor(lineTarget(e), e.has(Shift));
    case Key::Backspace:
    case Key::Delete: return eraseByKey(e);
    case Key::Enter: return enter();
    case Key::Escape: return cancelEdit();
    case Key::Tab: return focusNeighbour(e.has(Shift) ? -1 : 1);
    default:
        // Letters without Ctrl do nothing here, as typed text comes in through handleText.
        if (e.has(Ctrl)) shortcut(e.key, e.has(Shift));
        return;
    }
}

void TextInput::moveSideways(const KeyEvent& e) {
    const bool left = e.key == Key::Left;
    const bool shift = e.has(Shift);
    const bool ctrl = e.has(Ctrl);
    // Alone, the key ends a selection at its own side of it.
    if (model_.hasSelection() && !shift && !ctrl) {
        // With 2 to 5 selected, Left goes to 2 and Right to 5, whichever end the cursor is on.
        return moveCursor(left ? model_.selection().begin : model_.selection().end, false);
    }
    const std::u32string& text = model_.text();
    const std::size_t c = model_.cursor();
    // With Shift or Ctrl the move starts from the cursor, even when there is a selection.
    if (left) return moveCursor(ctrl ? TextBoundaries::wordLeft(text, c) : c > 0 ? c - 1 : 0, shift);
    moveCursor(ctrl ? TextBoundaries::wordRight(text, c) : std::min(text.size(), c + 1), shift);
}

std::size_t TextInput::lineTarget(const KeyEvent& e) const {
    const std::size_t n = model_.text().size();
    const std::size_t c = model_.cursor();
    // In a single-line field Up and Page Up act as Home, and Down and Page Down as End.
    const bool lines = multiLine();
    const int page = static_cast<int>(view_.visibleLines());
    switch (e.key) {
    case Key::Up: return lines ? view_.lineMove(c, -1) : 0;
    case Key::Down: return lines ? view_.lineMove(c, 1) : n;
    case Key::PageUp: return lines ? view_.lineMove(c, -page) : 0;
    case Key::PageDown: return lines ? view_.lineMove(c, page) : n;
    case Key::Home: return e.has(Ctrl) || !lines ? 0 : view_.lineStart(c);
    // This is End, as handleKey sends no other key here.
    default: return e.has(Ctrl) || !lines ? n : view_.lineEnd(c);
    }
}

void TextInput::eraseByKey(const KeyEvent& e) {
    if (editable_) edited(model_.erase(e.key == Key::Backspace, e.has(Ctrl), now()));
}

void TextInput::enter() {
    // Enter ends the edit of a single-line field, read-only or not.
    if (!multiLine()) return endEdit();
    if (editable_) edited(model_.type(U"\n", now(), validation()));
}

void TextInput::cancelEdit() {
    // Reverting comes first, so that the end-of-edit listeners get the restored text.
    if (model_.revertEdit(now())) textChanged(true);
    endEdit();
}

void TextInput::shortcut(Key key, bool shift) {
    switch (key) {
    case Key::A: return selectAll();
    case Key::C: return copySelection();
    case Key::X: return cut();
    case Key::V: return paste();
    case Key::Z: shift ? redo() : undo(); return;
    case Key::Y: redo(); return;
    default: return;
    }
}

void TextInput::copySelection() const {
    // Masked text stays out of the clipboard, and without a selection the clipboard keeps what it
    // had.
    if (masked() || !model_.hasSelection()) return;
    Toolkit::of(gameObject()->engine()).clipboard().setText(selectedText());
}

void TextInput::cut() {
    if (!editable_ || masked() || !model_.hasSelection()) return;
    copySelection();
    edited(model_.eraseSelection(now()));
}

void TextInput::paste() {
    if (!editable_) return;
    const std::u32string pasted = Utf8::decode(Toolkit::of(gameObject()->engine()).clipboard().text());
    // In a single-line standard field the filter drops line breaks, so "a\nb" goes in as "ab".
    edited(model_.paste(pasted, now(), validation()));
}

void TextInput::focusNeighbour(int step) {
    const Canvas* c = canvas();
    if (!c) return;
    std::vector<TextInput*> fields = c->gameObject()->findComponentsInTree<TextInput>();
    // This field stays in the list even when read-only, since its place there decides which one is
    // next.
    std::erase_if(fields, [this](const TextInput* f) { return f != this && (!f->acceptsInput() || !f->editable()); });
    const auto here = std::find(fields.begin(), fields.end(), this);
    if (fields.size() < 2 || here == fields.end()) return;
    const auto count = static_cast<long>(fields.size());
    // Adding count keeps the sum from going negative: with three fields, a step of -1 from 0 gives
    // (0 - 1 + 3) % 3 = 2.
    const long next = ((here - fields.begin()) + step + count) % count;
    TextInput* target = fields[static_cast<std::size_t>(next)];
    target->beginEdit();
    // Must follow beginEdit, which puts the cursor at the end of the text.
    target->selectAll();
}

void TextInput::handleText(std::string_view utf8) {
    if (!editing_) return;
    if (!editable_) {
        // A read-only field drops the text that came in, along with a composition still held.
        model_.cancelComposition();
        return refreshView();
    }
    settle(model_.commit(Utf8::decode(utf8), now(), validation()), true);
}

void TextInput::handleComposition(std::string_view utf8, int cursor) {
    if (!editing_ || !editable_) return;
    // True means that a selection was erased to make room, which the listeners must hear of;
    // composed characters alone do not change the text.
    if (model_.compose(Utf8::decode(utf8), cursor, now())) return textChanged(true);
    cursorMoved();
}

// Gives the cursor's box on the screen, not the field's, and an empty one without a display.
engine::Rect TextInput::textArea() const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    if (!rect) return {};
    return screenBox(*rect, view_.cursorRect(cursorWidth_));
}

// ---- pointer ----

std::optional<engine::Vector2> TextInput::displayPoint(engine::Vector2 screen) const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    engine::Vector2 local;
    if (!rect || !ScreenMapping::screenToLocalInRect(*rect, screen, nullptr, local)) return std::nullopt;
    return local;
}

std::size_t TextInput::indexAtScreen(engine::Vector2 screen) const {
    const std::optional<engine::Vector2> local = displayPoint(screen);
    // The view counts in the shown text, which a composition makes longer, so the index is clamped
    // to the model's text. Where the point cannot be mapped to the display, the cursor's own index
    // is the answer.
    return local ? std::min(view_.indexAt(*local), model_.text().size()) : model_.cursor();
}

std::size_t TextInput::characterAtScreen(engine::Vector2 screen) const {
    const std::optional<engine::Vector2> local = displayPoint(screen);
    return local ? std::min(view_.characterAt(*local), model_.text().size()) : model_.cursor();
}

void TextInput::handlePress(const PointerEvent& e) {
    // The base class goes first: if the press begins an edit, startEditing resets the counter, and
    // a count taken earlier would be lost.
    Control::handlePress(e);
    const int presses = clicks_.press(now(), e.position);
    if (!editing_) return;
    model_.cancelComposition();
    if (presses == 2) {
        model_.selectRunAt(characterAtScreen(e.position));
    } else if (presses == 3) {
        model_.selectLineAt(characterAtScreen(e.position));
    } else {
        // Kept as the fixed end of the selection for a drag that may follow.
        dragAnchor_ = indexAtScreen(e.position);
        model_.select(dragAnchor_, dragAnchor_);
    }
    cursorMoved();
}

void TextInput::handleDragStart(const PointerEvent& e) { handleDragMove(e); }

void TextInput::handleDragMove(const PointerEvent& e) {
    // A double or triple click's selection stays as it is when the pointer wanders off.
    if (!editing_ || clicks_.count() > 1) return;
    // A press at 5 dragged to 2 gives anchor 5 and cursor 2, so 2 to 5 is selected; the selection
    // turns round when the pointer passes 5 again.
    model_.select(dragAnchor_, indexAtScreen(e.position));
    cursorMoved();
}

// The release may lie beyond the last move, so it sets the selection's end once more.
void TextInput::handleDragEnd(const PointerEvent& e) { handleDragMove(e); }

// ---- showing ----

void TextInput::setDisplay(Text* text) {
    // A display that is replaced must lose its marks here, as refreshMarks no longer reaches it.
    if (Text* old = display_.get(); old && old != text) old->setMarks({});
    display_ = text;
    refreshView();
}

void TextInput::setHint(Drawable* hint) {
    // refreshView may have hidden the old hint, so it is made visible again before it is let go.
    if (Drawable* old = hint_.get(); old && old != hint) old->setVisibility(1);
    hint_ = hint;
    refreshView();
}

void TextInput::setCursorColor(std::optional<engine::Color> c) {
    cursorColor_ = c;
    // A colour does not affect the layout, so the marks alone are made again.
    refreshMarks();
}

void TextInput::setCursorWidth(float width) {
    cursorWidth_ = std::max(0.0f, width);
    refreshMarks();
}

void TextInput::setSelectionColor(engine::Color c) {
    selectionColor_ = c;
    refreshMarks();
}

std::string TextInput::shownText() const { return display_ ? display_->text() : std::string(); }

TextInputView::Source TextInput::viewSource(const Text& display, const UiTransform& rect) const {
    TextInputView::Source s;
    s.text = model_.displayed(mask_);
    const std::size_t cursor = model_.cursor();
    if (model_.composing()) {
        // Indices count in the shown text: with the cursor at 3 and two characters composing, the
        // composition's cursor at 1, the cursor shows at 4 and the mark runs from 3 to 5.
        s.cursor = cursor + model_.compositionCursor();
        s.markBegin = cursor;
        s.markEnd = cursor + model_.composition().size();
    } else {
        s.cursor = cursor;
        s.selectionBegin = model_.selection().begin;
        s.selectionEnd = model_.selection().end;
    }
    s.multiLine = multiLine();
    s.editing = editing_;
    s.font = display.font();
    s.fontSize = display.fontSize();
    s.alignment = display.alignment();
    s.lineSpacing = display.lineSpacing();
    s.rect = rect.rect();
    // The sign is dropped, so a rectangle flipped upside down still has a positive scale.
    s.pixelScale = std::fabs(rect.worldScale().y);
    return s;
}

void TextInput::refreshView() {
    // Comes before the check for a display, so that the hint works without one.
    if (Drawable* h = hint_.get()) h->setVisibility(model_.text().empty() && !model_.composing() ? 1.0f : 0.0f);
    Text* d = display_.get();
    UiTransform* rect = d ? d->uiTransform() : nullptr;
    if (!rect || !gameObject()) return;
    const TextInputView::Source s = viewSource(*d, *rect);
    view_.update(s, Toolkit::of(gameObject()->engine()).measurer());
    // The rectangle and scale of this layout are kept for layoutStale to compare with the current
    // ones.
    viewRect_ = s.rect;
    viewScale_ = s.pixelScale;
    if (d->text() != view_.shown()) d->setText(view_.shown());
    refreshMarks();
}

void TextInput::refreshMarks() {
    Text* d = display_.get();
    if (!d) return;
    TextInputView::Colors colors;
    colors.cursor = cursorColor_.value_or(d->color());
    colors.selection = selectionColor_;
    colors.underline = d->color();
    colors.cursorWidth = cursorWidth_;
    // A field that does not edit shows no selection either.
    d->setMarks(editing_ ? view_.marks(colors, cursorShown_) : std::vector<TextMark>{});
}

bool TextInput::layoutStale() const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    if (!rect) return false;
    // A front end that came or went measures the glyphs differently.
    const bool newMeasurer = view_.measurer() != Toolkit::of(gameObject()->engine()).measurer();
    // Exact comparison works for the floats, as the stored values came from the same expressions.
    return newMeasurer || rect->rect() != viewRect_ || std::fabs(rect->worldScale().y) != viewScale_;
}

void TextInput::blink() {
    // With blinkSeconds_ at 0.5 the cursor shows for the first half of each second since
    // blinkFrom_; at 0 or less it stays on.
    const bool on = blinkSeconds_ <= 0 || std::fmod(now() - blinkFrom_, 2.0 * blinkSeconds_) < blinkSeconds_;
    if (on == cursorShown_) return;
    cursorShown_ = on;
    refreshMarks();
}

void TextInput::restartBlink() {
    if (!gameObject()) return;
    blinkFrom_ = now();
    // Sets the flag alone; textChanged and cursorMoved refresh the view right after.
    cursorShown_ = editing_;
}

// ---- life ----

void TextInput::onCreate() {
    Control::onCreate();
    // The path serves when no display has been set by now; if it leads nowhere, the field goes on
    // without one.
    if (!display_ && !displayPath_.empty()) {
        if (engine::Transform* t = transform()->find(displayPath_)) display_ = t->gameObject()->getComponent<Text>();
    }
    if (!hint_ && !hintPath_.empty()) {
        if (engine::Transform* t = transform()->find(hintPath_)) hint_ = t->gameObject()->getComponent<Drawable>();
    }
    refreshView();
}

void TextInput::onActivate() {
    Control::onActivate();
    refreshView();
}

void TextInput::onDeactivate() {
    if (editing_) {
        PointerRouter& router = PointerRouter::of(gameObject()->engine());
        // Giving up the selection may already finish the edit; the call below covers a field that
        // was editing without being selected.
        if (router.selected() == gameObject()) router.select(nullptr);
        finishEditing();
    }
    Control::onDeactivate();
}

void TextInput::update() {
    Control::update();
    // A field can stop accepting input in the middle of an edit, and this is where that is
    // noticed.
    if (editing_ && !acceptsInput()) endEdit();
    if (layoutStale()) refreshView();
    if (editing_) blink();
}

} // namespace ui
