#include "platform/ui/textinput/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/textinput/Clipboard.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextLines.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Utf8.h"

namespace ui {

namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Letters of any script as far as a name needs them: ASCII and Latin-1 letters, and everything
// from Latin Extended on except spaces and the punctuation blocks.
bool isLetter(char32_t c) {
    if (isAsciiLetter(c)) return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (TextLines::isSpace(c)) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // general punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
    return true;
}

char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

bool isEmailCharacter(char32_t c) {
    static constexpr std::u32string_view others = U"!#$%&'*+-/=?^_`{|}~.";
    return isAsciiLetter(c) || isDigit(c) || others.find(c) != std::u32string_view::npos;
}

// What double-clicking groups: letters and digits of any script (CJK included) make words; spaces
// and punctuation make runs of their own; a line break stands alone.
enum class CharacterClass { Word, Space, Punctuation, LineBreak };

CharacterClass classOf(char32_t c) {
    if (c == U'\n') return CharacterClass::LineBreak;
    if (TextLines::isSpace(c)) return CharacterClass::Space;
    if (isDigit(c) || isLetter(c) || (c >= 0xFF10 && c <= 0xFF19)) return CharacterClass::Word;
    return CharacterClass::Punctuation;
}

bool isWordCharacter(char32_t c) { return !TextLines::isSpace(c) && c != U'\n' && !(c < 0x80 && std::u32string_view(U".,;:!?()[]{}<>\"'/\\-").find(c) != std::u32string_view::npos); }

} // namespace

TextInput::TextInput() = default;

// ---- the text ----

std::string TextInput::text() const { return Utf8::encode(value_); }

std::string TextInput::selectedText() const {
    const std::size_t from = std::min(cursor_, anchor_);
    const std::size_t to = std::max(cursor_, anchor_);
    return Utf8::encode(std::u32string_view(value_).substr(from, to - from));
}

std::string TextInput::composition() const { return Utf8::encode(composition_); }

void TextInput::replaceAll(std::string_view utf8, bool notify) {
    const std::u32string before = value_;
    value_.clear();
    for (char32_t c : Utf8::decode(utf8)) {
        if (maxLength_ > 0 && value_.size() >= static_cast<std::size_t>(maxLength_)) break;
        if (const char32_t admitted = admitForKind(c, value_.size())) value_.push_back(admitted);
    }
    composition_.clear();
    cursor_ = std::min(cursor_, value_.size());
    anchor_ = std::min(anchor_, value_.size());
    undo_.clear();
    redo_.clear();
    endRun();
    if (value_ != before) {
        textChanged(notify);
    } else {
        refreshView();
    }
}

void TextInput::setContentKind(ContentKind kind) {
    kind_ = kind;
    setText(text());
}

bool TextInput::multiLine() const { return multiLine_ && kind_ == ContentKind::Standard; }

void TextInput::setMultiLine(bool on) {
    multiLine_ = on;
    if (!multiLine()) setText(text());  // line breaks go
    refreshView();
}

void TextInput::setMaxLength(int limit) {
    maxLength_ = std::max(0, limit);
    if (maxLength_ > 0 && value_.size() > static_cast<std::size_t>(maxLength_)) setText(text());
}

void TextInput::setMaskCharacter(char32_t c) {
    mask_ = c < 0x20 ? U'*' : c;
    refreshView();
}

char32_t TextInput::admitForKind(char32_t c, std::size_t index) const {
    if (c == U'\n') return multiLine() ? c : 0;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return 0;
    const char32_t before = index > 0 && index <= value_.size() ? value_[index - 1] : 0;
    const char32_t after = index < value_.size() ? value_[index] : 0;
    const bool leadingMinus = !value_.empty() && value_[0] == U'-';
    switch (kind_) {
    case ContentKind::Standard:
    case ContentKind::Password: return c;
    case ContentKind::Pin: return isDigit(c) ? c : 0;
    case ContentKind::Alphanumeric: return isDigit(c) || isAsciiLetter(c) ? c : 0;
    case ContentKind::Integer:
    case ContentKind::Decimal:
        if (isDigit(c)) return index == 0 && leadingMinus ? 0 : c;
        if (c == U'-') return index == 0 && !leadingMinus ? c : 0;
        if (c == U'.' && kind_ == ContentKind::Decimal) {
            return value_.find(U'.') == std::u32string::npos && !(index == 0 && leadingMinus) ? c : 0;
        }
        return 0;
    case ContentKind::Email:
        if (c == U'@') return value_.find(U'@') == std::u32string::npos ? c : 0;
        return isEmailCharacter(c) ? c : 0;
    case ContentKind::Name:
        if (isLetter(c)) return before == 0 || before == U' ' ? upper(c) : c;
        if (c == U' ' || c == U'\'') {
            const bool afterLetter = before != 0 && before != U' ' && before != U'\'';
            return afterLetter && after != U' ' && after != U'\'' ? c : 0;
        }
        return 0;
    }
    return 0;
}

char32_t TextInput::admit(char32_t c, std::size_t index, bool typed) const {
    char32_t admitted = admitForKind(c, index);
    if (admitted == 0 || !typed || !validator_) return admitted;
    int answer = 0;
    try {
        answer = validator_(text(), static_cast<int>(index), static_cast<int>(admitted));
    } catch (const engine::CallbackGone&) {
        return admitted;  // a validator that is gone (its scripts were discarded) checks nothing
    }
    if (answer <= 0 || answer > 0x10FFFF || (answer >= 0xD800 && answer <= 0xDFFF)) return 0;
    return static_cast<char32_t>(answer);
}

bool TextInput::eraseSelection() {
    if (cursor_ == anchor_) return false;
    erase(std::min(cursor_, anchor_), std::max(cursor_, anchor_));
    return true;
}

void TextInput::erase(std::size_t from, std::size_t to) {
    value_.erase(from, to - from);
    cursor_ = anchor_ = from;
}

bool TextInput::insert(std::u32string_view chars, bool typed) {
    if (!editable_) return false;
    bool changed = eraseSelection();
    for (char32_t c : chars) {
        if (maxLength_ > 0 && value_.size() >= static_cast<std::size_t>(maxLength_)) break;
        const char32_t admitted = admit(c, cursor_, typed);
        if (admitted == 0) continue;
        value_.insert(cursor_, 1, admitted);
        ++cursor_;
        changed = true;
    }
    anchor_ = cursor_;
    return changed;
}

void TextInput::textChanged(bool notify) {
    restartBlink();
    refreshView();
    if (notify) changed_.invoke(text());
}

// ---- editing ----

void TextInput::beginEdit() {
    if (!acceptsInput()) return;
    PointerRouter& router = PointerRouter::of(gameObject()->engine());
    if (router.selected() != gameObject()) {
        router.select(gameObject());
    } else {
        startEditing();
    }
}

void TextInput::endEdit() {
    PointerRouter& router = PointerRouter::of(gameObject()->engine());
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
    if (editing_ || !acceptsInput()) return;
    editing_ = true;
    beforeEdit_ = value_;
    pressCount_ = 0;  // a press that begins an edit is its first click
    cursor_ = anchor_ = value_.size();
    restartBlink();
    refreshView();
}

void TextInput::finishEditing() {
    if (!editing_) return;
    editing_ = false;
    composition_.clear();
    anchor_ = cursor_;
    cursorShown_ = false;
    refreshView();
    editEnded_.invoke(text());
}

// ---- undo ----

void TextInput::remember(EditState before, EditKind kind) {
    const double now = gameObject() ? gameObject()->engine().time().unscaledTime() : 0;
    const bool continues = kind != EditKind::Single && kind == lastEdit_ && now - lastEditTime_ < kUndoPauseSeconds && !undo_.empty();
    lastEdit_ = kind;
    lastEditTime_ = now;
    redo_.clear();
    if (continues) return;
    undo_.push_back(std::move(before));
    if (undo_.size() > kUndoSteps) undo_.pop_front();
}

bool TextInput::restore(std::deque<EditState>& from, std::deque<EditState>& to) {
    if (from.empty() || !editable_) return false;
    to.push_back(state());
    if (to.size() > kUndoSteps) to.pop_front();
    EditState back = std::move(from.back());
    from.pop_back();
    value_ = std::move(back.text);
    cursor_ = std::min(back.cursor, value_.size());
    anchor_ = std::min(back.anchor, value_.size());
    composition_.clear();
    endRun();
    textChanged(true);
    return true;
}

bool TextInput::undo() { return restore(undo_, redo_); }

bool TextInput::redo() { return restore(redo_, undo_); }

void TextInput::setCursor(int index) { select(index, index); }

void TextInput::select(int anchor, int cursor) {
    const auto clamp = [this](int i) { return static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(value_.size()))); };
    anchor_ = clamp(anchor);
    cursor_ = clamp(cursor);
    endRun();
    restartBlink();
    refreshView();
}

void TextInput::selectAll() { select(0, static_cast<int>(value_.size())); }

void TextInput::moveCursor(std::size_t to, bool extend) {
    cursor_ = std::min(to, value_.size());
    if (!extend) anchor_ = cursor_;
    endRun();
    restartBlink();
    refreshView();
}

std::size_t TextInput::wordLeft(std::size_t from) const {
    std::size_t i = from;
    while (i > 0 && !isWordCharacter(value_[i - 1])) --i;
    while (i > 0 && isWordCharacter(value_[i - 1])) --i;
    return i;
}

std::size_t TextInput::wordRight(std::size_t from) const {
    std::size_t i = from;
    const std::size_t n = value_.size();
    while (i < n && !isWordCharacter(value_[i])) ++i;
    while (i < n && isWordCharacter(value_[i])) ++i;
    return i;
}

void TextInput::copySelection() const {
    if (masked() || cursor_ == anchor_) return;
    Clipboard::of(gameObject()->engine()).setText(selectedText());
}

// ---- keyboard ----

void TextInput::handleKey(const KeyEvent& e) {
    // While an input method composes, the keys are its own.
    if (!editing_ || !composition_.empty()) return;
    const bool shift = e.has(Shift);
    const bool ctrl = e.has(Ctrl);
    const bool selection = cursor_ != anchor_;
    const std::size_t n = value_.size();
    const std::size_t start = std::min(cursor_, anchor_);
    const std::size_t end = std::max(cursor_, anchor_);
    const bool lines = multiLine();
    switch (e.key) {
    case Key::Left:
        if (selection && !shift && !ctrl) return moveCursor(start, false);
        return moveCursor(ctrl ? wordLeft(cursor_) : cursor_ > 0 ? cursor_ - 1 : 0, shift);
    case Key::Right:
        if (selection && !shift && !ctrl) return moveCursor(end, false);
        return moveCursor(ctrl ? wordRight(cursor_) : std::min(n, cursor_ + 1), shift);
    case Key::Up: return moveCursor(lines ? view_.lineMove(cursor_, -1) : 0, shift);
    case Key::Down: return moveCursor(lines ? view_.lineMove(cursor_, 1) : n, shift);
    case Key::PageUp: return moveCursor(lines ? view_.lineMove(cursor_, -static_cast<int>(view_.visibleLines())) : 0, shift);
    case Key::PageDown: return moveCursor(lines ? view_.lineMove(cursor_, static_cast<int>(view_.visibleLines())) : n, shift);
    case Key::Home: return moveCursor(ctrl || !lines ? 0 : view_.lineStart(cursor_), shift);
    case Key::End: return moveCursor(ctrl || !lines ? n : view_.lineEnd(cursor_), shift);
    case Key::Backspace:
    case Key::Delete: {
        if (!editable_) return;
        EditState before = state();
        if (!eraseSelection()) {
            const bool back = e.key == Key::Backspace;
            if (back ? cursor_ == 0 : cursor_ == n) return;
            const std::size_t other = back ? (ctrl ? wordLeft(cursor_) : cursor_ - 1) : (ctrl ? wordRight(cursor_) : cursor_ + 1);
            erase(std::min(cursor_, other), std::max(cursor_, other));
        }
        remember(std::move(before), EditKind::Deleting);
        return textChanged(true);
    }
    case Key::Enter: {
        if (!lines) return endEdit();
        EditState before = state();
        if (insert(U"\n", true)) {
            remember(std::move(before), EditKind::Typing);
            textChanged(true);
        }
        return;
    }
    case Key::Escape: {
        const bool differs = value_ != beforeEdit_;
        if (differs) remember(state(), EditKind::Single);
        value_ = beforeEdit_;
        cursor_ = anchor_ = value_.size();
        if (differs) textChanged(true);
        return endEdit();
    }
    case Key::Tab: return focusNeighbour(shift ? -1 : 1);
    case Key::A:
        if (ctrl) selectAll();
        return;
    case Key::C:
        if (ctrl) copySelection();
        return;
    case Key::X:
        if (ctrl && editable_ && !masked() && selection) {
            EditState before = state();
            copySelection();
            eraseSelection();
            remember(std::move(before), EditKind::Single);
            textChanged(true);
        }
        return;
    case Key::V: {
        if (!ctrl) return;
        EditState before = state();
        if (insert(Utf8::decode(Clipboard::of(gameObject()->engine()).text()), true)) {
            remember(std::move(before), EditKind::Single);
            textChanged(true);
        }
        return;
    }
    case Key::Z:
        if (ctrl && shift) redo();
        else if (ctrl) undo();
        return;
    case Key::Y:
        if (ctrl) redo();
        return;
    default: return;
    }
}

void TextInput::focusNeighbour(int step) {
    const Canvas* c = canvas();
    if (!c) return;
    std::vector<TextInput*> fields = c->gameObject()->findComponentsInTree<TextInput>();
    std::erase_if(fields, [this](const TextInput* f) { return f != this && (!f->acceptsInput() || !f->editable()); });
    const auto here = std::find(fields.begin(), fields.end(), this);
    if (fields.size() < 2 || here == fields.end()) return;
    const auto count = static_cast<long>(fields.size());
    const long next = ((here - fields.begin()) + step + count) % count;
    TextInput* target = fields[static_cast<std::size_t>(next)];
    target->beginEdit();
    target->selectAll();
}

void TextInput::handleText(std::string_view utf8) {
    if (!editing_) return;
    composition_.clear();
    EditState before = state();
    if (insert(Utf8::decode(utf8), true)) {
        remember(std::move(before), EditKind::Typing);
        textChanged(true);
    } else {
        refreshView();
    }
}

void TextInput::handleComposition(std::string_view utf8, int cursor) {
    if (!editing_ || !editable_) return;
    // What is being composed takes the selection's place at once, as typing would.
    EditState before = state();
    const bool erased = composition_.empty() && !utf8.empty() && eraseSelection();
    if (erased) remember(std::move(before), EditKind::Typing);
    composition_ = Utf8::decode(utf8);
    compositionCursor_ = static_cast<std::size_t>(std::clamp(cursor, 0, static_cast<int>(composition_.size())));
    if (erased) {
        textChanged(true);
    } else {
        restartBlink();
        refreshView();
    }
}

engine::Rect TextInput::textArea() const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    if (!rect) return {};
    const engine::Rect local = view_.cursorRect(cursorWidth_);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const engine::Vector2 corner : {engine::Vector2{local.x, local.y}, {local.xMax(), local.yMax()}, {local.x, local.yMax()},
                                         {local.xMax(), local.y}}) {
        const engine::Vector3 w = rect->transformPoint({corner.x, corner.y, 0});
        minX = first ? w.x : std::min(minX, w.x);
        maxX = first ? w.x : std::max(maxX, w.x);
        minY = first ? w.y : std::min(minY, w.y);
        maxY = first ? w.y : std::max(maxY, w.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- pointer ----

std::size_t TextInput::indexAtScreen(engine::Vector2 screen) const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    engine::Vector2 local;
    if (!rect || !ScreenMapping::screenToLocalInRect(*rect, screen, nullptr, local)) return cursor_;
    return std::min(view_.indexAt(local), value_.size());
}

std::size_t TextInput::characterAtScreen(engine::Vector2 screen) const {
    const Text* d = display_.get();
    const UiTransform* rect = d ? d->uiTransform() : nullptr;
    engine::Vector2 local;
    if (!rect || !ScreenMapping::screenToLocalInRect(*rect, screen, nullptr, local)) return cursor_;
    return std::min(view_.characterAt(local), value_.size());
}

int TextInput::countPress(const PointerEvent& e) {
    const double now = gameObject()->engine().time().unscaledTime();
    const bool again = pressCount_ > 0 && now - lastPressTime_ <= kMultiClickSeconds &&
                       std::hypot(e.position.x - lastPressAt_.x, e.position.y - lastPressAt_.y) <= kMultiClickPixels;
    pressCount_ = again ? pressCount_ % 3 + 1 : 1;
    lastPressTime_ = now;
    lastPressAt_ = e.position;
    return pressCount_;
}

void TextInput::selectWordAt(std::size_t at) {
    const std::size_t n = value_.size();
    // A masked field keeps where its words break to itself.
    if (masked() || n == 0) return select(0, static_cast<int>(n));
    at = std::min(at, n - 1);
    const CharacterClass kind = classOf(value_[at]);
    if (kind == CharacterClass::LineBreak) return setCursor(static_cast<int>(at));
    std::size_t from = at, to = at + 1;
    while (from > 0 && classOf(value_[from - 1]) == kind) --from;
    while (to < n && classOf(value_[to]) == kind) ++to;
    select(static_cast<int>(from), static_cast<int>(to));
}

void TextInput::selectLineAt(std::size_t at) {
    if (!multiLine()) return selectAll();
    const std::size_t n = value_.size();
    at = std::min(at, n);
    const std::size_t breakBefore = at == 0 ? std::u32string::npos : value_.rfind(U'\n', at - 1);
    const std::size_t from = breakBefore == std::u32string::npos ? 0 : breakBefore + 1;
    std::size_t to = value_.find(U'\n', at);
    if (to == std::u32string::npos) to = n;
    select(static_cast<int>(from), static_cast<int>(to));
}

void TextInput::handlePress(const PointerEvent& e) {
    Control::handlePress(e);
    const int presses = countPress(e);
    if (!editing_) return;
    composition_.clear();
    endRun();
    if (presses == 2) return selectWordAt(characterAtScreen(e.position));
    if (presses == 3) return selectLineAt(characterAtScreen(e.position));
    cursor_ = anchor_ = dragAnchor_ = indexAtScreen(e.position);
    restartBlink();
    refreshView();
}

void TextInput::handleDragStart(const PointerEvent& e) { handleDragMove(e); }

void TextInput::handleDragMove(const PointerEvent& e) {
    // A double or triple click's selection stays as it is when the pointer wanders off.
    if (!editing_ || pressCount_ > 1) return;
    anchor_ = dragAnchor_;
    cursor_ = indexAtScreen(e.position);
    restartBlink();
    refreshView();
}

void TextInput::handleDragEnd(const PointerEvent& e) { handleDragMove(e); }

// ---- showing ----

void TextInput::setDisplay(Text* text) {
    if (Text* old = display_.get(); old && old != text) old->setMarks({});
    display_ = text;
    refreshView();
}

void TextInput::setHint(Drawable* hint) {
    if (Drawable* old = hint_.get(); old && old != hint) old->setVisibility(1);
    hint_ = hint;
    refreshView();
}

void TextInput::setCursorColor(std::optional<engine::Color> c) {
    cursorColor_ = c;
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

std::u32string TextInput::displayed() const {
    std::u32string shown = masked() ? std::u32string(value_.size(), mask_) : value_;
    if (!composition_.empty()) {
        shown.insert(cursor_, masked() ? std::u32string(composition_.size(), mask_) : composition_);
    }
    return shown;
}

void TextInput::refreshView() {
    if (Drawable* h = hint_.get()) h->setVisibility(value_.empty() && composition_.empty() ? 1.0f : 0.0f);
    Text* d = display_.get();
    UiTransform* rect = d ? d->uiTransform() : nullptr;
    if (!rect || !gameObject()) return;
    TextInputView::Source s;
    s.text = displayed();
    const bool composing = !composition_.empty();
    s.cursor = composing ? cursor_ + compositionCursor_ : cursor_;
    if (!composing) {
        s.selectionBegin = std::min(cursor_, anchor_);
        s.selectionEnd = std::max(cursor_, anchor_);
    } else {
        s.markBegin = cursor_;
        s.markEnd = cursor_ + composition_.size();
    }
    s.multiLine = multiLine();
    s.editing = editing_;
    s.font = d->font();
    s.fontSize = d->fontSize();
    s.alignment = d->alignment();
    s.lineSpacing = d->lineSpacing();
    s.rect = rect->rect();
    s.pixelScale = std::fabs(rect->worldScale().y);
    view_.update(s, TextMeasurer::of(gameObject()->engine()));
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

void TextInput::restartBlink() {
    if (!gameObject()) return;
    blinkFrom_ = gameObject()->engine().time().unscaledTime();
    cursorShown_ = editing_;
}

// ---- life ----

void TextInput::onCreate() {
    Control::onCreate();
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
        if (router.selected() == gameObject()) router.select(nullptr);
        finishEditing();
    }
    Control::onDeactivate();
}

void TextInput::update() {
    Control::update();
    if (editing_ && !acceptsInput()) endEdit();
    if (const Text* d = display_.get()) {
        if (const UiTransform* rect = d->uiTransform()) {
            if (rect->rect() != viewRect_ || std::fabs(rect->worldScale().y) != viewScale_) refreshView();
        }
    }
    if (!editing_) return;
    const double now = gameObject()->engine().time().unscaledTime();
    const bool on = blinkSeconds_ <= 0 || std::fmod(now - blinkFrom_, 2.0 * blinkSeconds_) < blinkSeconds_;
    if (on != cursorShown_) {
        cursorShown_ = on;
        refreshMarks();
    }
}

} // namespace ui
