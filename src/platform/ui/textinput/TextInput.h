#pragma once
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
#include "platform/ui/textinput/ClickCounter.h"
#include "platform/ui/textinput/TextEditModel.h"
#include "platform/ui/textinput/TextInputView.h"

namespace ui {

class UiTransform;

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
// a paste, a cut or an Escape is one step). The pointer places the cursor and drags a selection;
// a double-click (a second press within kMultiClickSeconds and kMultiClickPixels, on the engine's
// clock) selects the word under it (or the run of spaces or of punctuation there; everything in a
// masked field), a triple-click the line in a multi-line field and everything in a single-line
// one. An input method's composition shows underlined at the cursor until it is committed.
//
// Lengths and positions count code points. The display shows the part of the text that fits: one
// line scrolled sideways to the cursor, or (multi-line) the lines around it; password and pin
// fields show one mask character per character.
//
// The field is the control: it turns keys, presses and the input method into edits of its
// TextEditModel (which holds the text, the selection, the composition and the undo history) and
// tells the listeners; its TextInputView lays out what the display shows and maps points to
// characters.
class TextInput : public Control,
                  public DragStartReceiver,
                  public DragMoveReceiver,
                  public DragEndReceiver,
                  public KeyReceiver,
                  public TextReceiver {
public:
    using ContentKind = ContentFilter::Kind;

    static constexpr double kMultiClickSeconds = ClickCounter::kSeconds;
    static constexpr float kMultiClickPixels = ClickCounter::kPixels;
    static constexpr std::size_t kUndoSteps = EditHistory::kSteps;
    static constexpr double kUndoPauseSeconds = EditHistory::kPauseSeconds;

    TextInput();
    std::string typeName() const override { return "TextInput"; }

    // ---- the text ----
    std::string text() const;
    // Takes the characters the content kind lets in, up to the length limit; the listeners hear of
    // a change. The validator is not asked: it checks what people type.
    void setText(std::string_view utf8) { replaceAll(utf8, true); }
    void setTextQuietly(std::string_view utf8) { replaceAll(utf8, false); }
    ContentKind contentKind() const { return model_.kind(); }
    void setContentKind(ContentKind kind) { settle(model_.setKind(kind), true); }
    bool multiLine() const { return model_.multiLine(); }
    void setMultiLine(bool on) { settle(model_.setMultiLine(on), true); }
    // At most this many code points; 0: no limit.
    int maxLength() const { return model_.maxLength(); }
    void setMaxLength(int limit);
    // Off: the text can be selected and copied, not changed.
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    char32_t maskCharacter() const { return mask_; }
    void setMaskCharacter(char32_t c);
    bool masked() const { return model_.masked(); }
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
    int cursor() const { return static_cast<int>(model_.cursor()); }
    int selectionStart() const { return static_cast<int>(model_.selection().begin); }
    int selectionEnd() const { return static_cast<int>(model_.selection().end); }
    std::string selectedText() const;
    // Moves the cursor (and the selection's other end with it); clamped to the text.
    void setCursor(int index) { select(index, index); }
    // Selects [anchor, cursor) or (cursor, anchor]: the cursor stands at `cursor`.
    void select(int anchor, int cursor);
    void selectAll();
    // Puts back the text and selection before the last edit step (after the last undone one);
    // the listeners hear of the change. False when there is nothing to undo (redo).
    bool undo();
    bool redo();
    // A script's setText starts the history afresh.
    bool canUndo() const { return model_.canUndo(); }
    bool canRedo() const { return model_.canRedo(); }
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
    // The engine's real-time clock, which undo runs and blinking go by.
    double now() const;
    void startEditing();
    void finishEditing();
    void replaceAll(std::string_view utf8, bool notify);
    // After a script changed the text or its rules: the listeners hear of a change (if `notify`).
    void settle(bool changed, bool notify);
    // After an edit: the listeners hear of a change.
    void edited(bool changed);
    void textChanged(bool notify);
    void cursorMoved();
    void moveCursor(std::size_t to, bool extend);
    // The validator as the model asks it; none without a validator.
    TextEditModel::CharacterCheck validation() const;
    char32_t validate(std::u32string_view text, std::size_t index, char32_t c) const;

    // ---- keys ----
    void moveSideways(const KeyEvent& e);
    // Where Up, Down, PageUp, PageDown, Home and End take the cursor.
    std::size_t lineTarget(const KeyEvent& e) const;
    void eraseByKey(const KeyEvent& e);
    void enter();
    void cancelEdit();
    // Ctrl with a letter.
    void shortcut(Key key, bool shift);
    void copySelection() const;
    void cut();
    void paste();
    // Moves the edit to the next (or previous) field of the canvas in tree order, all selected.
    void focusNeighbour(int step);

    // ---- pointer ----
    // A screen point in the display's local space; none off it (or without a display).
    std::optional<engine::Vector2> displayPoint(engine::Vector2 screen) const;
    std::size_t indexAtScreen(engine::Vector2 screen) const;
    std::size_t characterAtScreen(engine::Vector2 screen) const;

    // ---- showing ----
    TextInputView::Source viewSource(const Text& display, const UiTransform& rect) const;
    // Lays the display out again and puts its text, marks and the hint's visibility right.
    void refreshView();
    void refreshMarks();
    // The display's rectangle, its scale or the toolkit's measurer changed since the last layout.
    bool layoutStale() const;
    void blink();
    void restartBlink();

    TextEditModel model_;
    bool editable_ = true;
    bool editing_ = false;
    char32_t mask_ = U'*';
    TextInputValidator validator_;
    ListenerList<UiTextAction> changed_;
    ListenerList<UiTextAction> editEnded_;
    ClickCounter clicks_;
    std::size_t dragAnchor_ = 0;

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
