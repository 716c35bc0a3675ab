#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Delegate.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/events/KeyReceivers.h"
#include "platform/ui/events/Keys.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/textinput/TextInputView.h"

namespace ui {


// Checks each character typed or pasted into a text input: (the text so far, the code-point index
// where the character goes, the character's code point) → the code point to insert, 0 for none.
// A validator that is gone (engine::CallbackGone: its scripts were discarded) lets everything in.
using TextInputValidator = engine::Delegate<int(std::string, int, int), struct TextInputValidatorTag>;

// A field that takes text from the keyboard: a cursor, a selection, and what its content kind
// lets in, shown on a Text below it (the display) and with a hint (a drawable shown while it is
// empty).
//
// Editing begins when the field is selected (pressed, or by beginEdit) and ends when the selection
// goes elsewhere, with Enter in a single-line field, or with Escape (which puts back the text the
// edit began with). While it edits, the keyboard router sends it keys and text: characters go in at
// the cursor (replacing the selection) when the content kind, the validator and the length limit
// let them; Backspace and Delete remove (a word with Ctrl); Left, Right, Home, End, Up, Down,
// PageUp and PageDown move the cursor (Shift extends the selection, Ctrl moves by words or to the
// ends); Tab (Shift+Tab) moves the edit to the next (previous) field of the canvas with its text
// selected; Ctrl+A selects everything, Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste (no copying
// out of a masked field); Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (typing or deleting runs
// undo as one step until a pause of kUndoPauseSeconds, a cursor move or the other kind of edit;
// a paste, a cut or an Escape is one step). The pointer places the cursor and drags a selection; a double-click
// (a second press within kMultiClickSeconds and kMultiClickPixels, on the engine's clock) selects
// the word under it (or the run of spaces or of punctuation there; everything in a masked field),
// a triple-click the line in a multi-line field and everything in a single-line one. An input method's
// composition shows underlined at the cursor until it is committed.
//
// Lengths and positions count code points. The display shows the part of the text that fits: one
// line scrolled sideways to the cursor, or (multi-line) the lines around it; password and pin
// fields show one mask character per character.
class TextInput : public Control,
                  public DragStartReceiver,
                  public DragMoveReceiver,
                  public DragEndReceiver,
                  public KeyReceiver,
                  public TextReceiver {
public:
    // What the field lets in. Integer: digits, a leading minus. Decimal: the same and one point.
    // Alphanumeric: ASCII letters and digits. Name: letters, single spaces and apostrophes between
    // them, each word's first letter capitalised. Email: the characters of an address, one "@".
    // Password: anything, masked. Pin: digits, masked. Integer, decimal, email and pin fields are
    // single-line.
    enum class ContentKind { Standard, Integer, Decimal, Alphanumeric, Name, Email, Password, Pin };

    // How close in real time and screen pixels presses come to count as a double or triple click.
    static constexpr double kMultiClickSeconds = 0.5;
    static constexpr float kMultiClickPixels = 4;
    // Undo keeps this many steps; typing (or deleting) with no pause this long between keys is one.
    static constexpr std::size_t kUndoSteps = 100;
    static constexpr double kUndoPauseSeconds = 1.0;

    TextInput();
    std::string typeName() const override { return "TextInput"; }

    // ---- the text ----
    std::string text() const;
    // Takes the characters the content kind lets in, up to the length limit; the listeners hear of
    // a change. The validator is not asked: it checks what people type.
    void setText(std::string_view utf8) { replaceAll(utf8, true); }
    void setTextQuietly(std::string_view utf8) { replaceAll(utf8, false); }
    ContentKind contentKind() const { return kind_; }
    void setContentKind(ContentKind kind);
    bool multiLine() const;
    void setMultiLine(bool on);
    // At most this many code points; 0: no limit.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int limit);
    // Off: the text can be selected and copied, not changed.
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    char32_t maskCharacter() const { return mask_; }
    void setMaskCharacter(char32_t c);
    bool masked() const { return kind_ == ContentKind::Password || kind_ == ContentKind::Pin; }
    const TextInputValidator& validator() const { return validator_; }
    void setValidator(TextInputValidator validator) { validator_ = std::move(validator); }

    // Every change of the text, with the new text.
    ListenerList<UiTextAction>& changed() { return changed_; }
    // The end of an edit, with the text.
    ListenerList<UiTextAction>& editEnded() { return editEnded_; }

    // ---- how it shows ----
    Text* display() const { return display_.get(); }
    void setDisplay(Text* text);
    Drawable* hint() const { return hint_.get(); }
    void setHint(Drawable* hint);
    // Paths below the field's object, looked up when the field is created; for templates.
    void setDisplayPath(std::string path) { displayPath_ = std::move(path); }
    void setHintPath(std::string path) { hintPath_ = std::move(path); }
    // The cursor's colour (none: the display's text colour), width in canvas units and blink
    // half-period in seconds of real time (0: steady).
    std::optional<engine::Color> cursorColor() const { return cursorColor_; }
    void setCursorColor(std::optional<engine::Color> c);
    float cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(float width);
    float blinkSeconds() const { return blinkSeconds_; }
    void setBlinkSeconds(float seconds) { blinkSeconds_ = seconds < 0 ? 0 : seconds; }
    engine::Color selectionColor() const { return selectionColor_; }
    void setSelectionColor(engine::Color c);
    // What the display shows now.
    std::string shownText() const;

    // ---- editing ----
    bool editing() const { return editing_; }
    // Selects the field (through the event system) and so begins an edit with the cursor at the end.
    void beginEdit();
    // Takes the selection away, which ends the edit.
    void endEdit();
    int cursor() const { return static_cast<int>(cursor_); }
    int selectionStart() const { return static_cast<int>(std::min(cursor_, anchor_)); }
    int selectionEnd() const { return static_cast<int>(std::max(cursor_, anchor_)); }
    std::string selectedText() const;
    // Moves the cursor (and the selection's other end with it); clamped to the text.
    void setCursor(int index);
    // Selects [anchor, cursor) or (cursor, anchor]: the cursor stands at `cursor`.
    void select(int anchor, int cursor);
    void selectAll();
    // Puts back the text and selection before the last edit step (after the last undone one);
    // the listeners hear of the change. False when there is nothing to undo (redo).
    bool undo();
    bool redo();
    // A script's setText starts the history afresh.
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The input method's text being composed (empty when none).
    std::string composition() const;

    // ---- events ----
    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void update() override;
    void handlePress(const PointerEvent& e) override;
    void handleDragStart(const PointerEvent& e) override;
    void handleDragMove(const PointerEvent& e) override;
    void handleDragEnd(const PointerEvent& e) override;
    void handleKey(const KeyEvent& e) override;
    bool takesText() const override { return editing_; }
    void handleText(std::string_view utf8) override;
    void handleComposition(std::string_view utf8, int cursor) override;
    engine::Rect textArea() const override;

protected:
    void selectionChanged(bool selected) override;

private:
    struct EditState {
        std::u32string text;
        std::size_t cursor = 0;
        std::size_t anchor = 0;
    };
    // What an edit step was, for grouping: typing and deleting runs make one step each.
    enum class EditKind { None, Typing, Deleting, Single };
    EditState state() const { return {value_, cursor_, anchor_}; }
    // Records the state before a change that happened, as a step of its own or part of a run.
    void remember(EditState before, EditKind kind);
    // The run going on ends: the next change makes a step of its own.
    void endRun() { lastEdit_ = EditKind::None; }
    bool restore(std::deque<EditState>& from, std::deque<EditState>& to);
    void startEditing();
    void finishEditing();
    void replaceAll(std::string_view utf8, bool notify);
    // Puts the characters in at the cursor, replacing the selection, as far as they are let in;
    // `typed` asks the validator too.
    bool insert(std::u32string_view chars, bool typed);
    bool eraseSelection();
    void erase(std::size_t from, std::size_t to);
    // The character to insert for `c` at `index`, or 0.
    char32_t admit(char32_t c, std::size_t index, bool typed) const;
    char32_t admitForKind(char32_t c, std::size_t index) const;
    void moveCursor(std::size_t to, bool extend);
    std::size_t wordLeft(std::size_t from) const;
    std::size_t wordRight(std::size_t from) const;
    std::size_t indexAtScreen(engine::Vector2 screen) const;
    std::size_t characterAtScreen(engine::Vector2 screen) const;
    // Counts presses close in time and place: 1, 2 (a double-click), 3, then 1 again.
    int countPress(const PointerEvent& e);
    // The run of word characters, of spaces or of punctuation around the character at `at`.
    void selectWordAt(std::size_t at);
    // The line (between line breaks) the character at `at` stands on, the whole of a single-line text.
    void selectLineAt(std::size_t at);
    void copySelection() const;
    // Moves the edit to the next (or previous) field of the canvas in tree order, all selected.
    void focusNeighbour(int step);
    void textChanged(bool notify);
    std::u32string displayed() const;
    // Lays the display out again and puts its text, marks and the hint's visibility right.
    void refreshView();
    void refreshMarks();
    bool cursorShows() const;
    void restartBlink();

    std::u32string value_;
    std::u32string beforeEdit_;
    std::u32string composition_;
    std::size_t compositionCursor_ = 0;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::size_t dragAnchor_ = 0;
    std::deque<EditState> undo_;
    std::deque<EditState> redo_;
    EditKind lastEdit_ = EditKind::None;
    double lastEditTime_ = 0;
    int pressCount_ = 0;
    double lastPressTime_ = 0;
    engine::Vector2 lastPressAt_;
    ContentKind kind_ = ContentKind::Standard;
    bool multiLine_ = false;
    int maxLength_ = 0;
    bool editable_ = true;
    bool editing_ = false;
    char32_t mask_ = U'*';
    TextInputValidator validator_;
    ListenerList<UiTextAction> changed_;
    ListenerList<UiTextAction> editEnded_;

    engine::Ref<Text> display_;
    engine::Ref<Drawable> hint_;
    std::string displayPath_;
    std::string hintPath_;
    std::optional<engine::Color> cursorColor_;
    engine::Color selectionColor_{0.66f, 0.81f, 1.0f, 0.75f};
    float cursorWidth_ = 2;
    float blinkSeconds_ = 0.5f;
    double blinkFrom_ = 0;
    bool cursorShown_ = false;

    TextInputView view_;
    engine::Rect viewRect_{};
    float viewScale_ = 0;
};

} // namespace ui
