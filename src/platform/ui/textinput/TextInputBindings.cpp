/*
 * Exposes the text input control to Lua as a class derived from Control. Reads and writes go
 * straight to the TextInput's own methods, and small adapters stand in where the script's form of
 * a value differs from the control's: names for content kinds, a UTF-8 string for the mask, a Lua
 * function for a listener. No state is held here beyond the constant table of kind names, so each
 * call acts on the field it is given.
 */
#include "platform/ui/textinput/TextInputBindings.h"

#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/LuaFunction.h"
#include "platform/ui/ScriptListeners.h"
#include "platform/ui/SettingNames.h"
#include "platform/ui/UiKinds.h"
#include "platform/ui/drawing/Utf8.h"
#include "platform/ui/textinput/TextInput.h"

namespace ui {

using namespace lua;

namespace {

using engine::Vector2;

// Read in both directions by the contentKind property: of() turns a kind into its name and from()
// a name into its kind. A kind added to the enum needs a row here before scripts can name it.
const SettingNames<TextInput::ContentKind> contentKinds{
    {{"standard", TextInput::ContentKind::Standard}, {"integer", TextInput::ContentKind::Integer},
     {"decimal", TextInput::ContentKind::Decimal}, {"alphanumeric", TextInput::ContentKind::Alphanumeric},
     {"name", TextInput::ContentKind::Name}, {"email", TextInput::ContentKind::Email},
     {"password", TextInput::ContentKind::Password}, {"pin", TextInput::ContentKind::Pin}},
    "a text input's content kind"};

// The field keeps its mask as one code point, while scripts see it as a string, so it is encoded
// on each read.
std::string maskOf(const TextInput& t) { return Utf8::encode(t.maskCharacter()); }

void setMask(TextInput& t, const std::string& mask) {
    const std::u32string c = Utf8::decode(mask);
    // The count is of code points, not bytes: "é" as a single code point takes two bytes and
    // passes, while "", "**" or a letter followed by a separate combining accent throws. The throw
    // comes before the field is touched, so the old mask stays.
    if (c.size() != 1) throw std::invalid_argument("a text input's mask is one character, not \"" + mask + "\"");
    t.setMaskCharacter(c[0]);
}

void bindTextInput(Binder& binder) {
    using Change = UiTextAction;
    // A property given only a getter, such as shownText or selectionStart, has no setter for
    // scripts; the selection changes through cursor, Select and SelectAll. Setting text notifies
    // the change listeners, SetTextQuietly does not. Each Add and Remove pair builds its listener
    // from the Lua function with the same type arguments, and the two must stay alike for a
    // removal to name what was added.
    ClassBinder<TextInput>(binder, "TextInput", base<Control>())
        .property("text", &TextInput::text, [](TextInput& t, std::string s) { t.setText(s); })
        .function("SetTextQuietly", [](TextInput& t, std::string s) { t.setTextQuietly(s); })
        .property(
            "contentKind", [](const TextInput& t) { return contentKinds.of(t.contentKind()); },
            [](TextInput& t, const std::string& name) { t.setContentKind(contentKinds.from(name)); })
        .property("multiLine", &TextInput::multiLine, &TextInput::setMultiLine)
        .property("maxLength", &TextInput::maxLength, &TextInput::setMaxLength)
        .property("editable", &TextInput::editable, &TextInput::setEditable)
        .property("maskCharacter", &maskOf, &setMask)
        .property(
            "validator", [](const TextInput& t) { return kinds::InputValidator(t.validator()); },
            &TextInput::setValidator)
        .property("display", &TextInput::display, &TextInput::setDisplay)
        .property("hint", &TextInput::hint, &TextInput::setHint)
        .property("cursorWidth", &TextInput::cursorWidth, &TextInput::setCursorWidth)
        .property("blinkSeconds", &TextInput::blinkSeconds, &TextInput::setBlinkSeconds)
        .property("selectionColor", &TextInput::selectionColor, &TextInput::setSelectionColor)
        .property("shownText", &TextInput::shownText)
        .property("editing", &TextInput::editing)
        .function("BeginEdit", &TextInput::beginEdit)
        .function("EndEdit", &TextInput::endEdit)
        .property("cursor", &TextInput::cursor, &TextInput::setCursor)
        .property("selectionStart", &TextInput::selectionStart)
        .property("selectionEnd", &TextInput::selectionEnd)
        .property("selectedText", &TextInput::selectedText)
        .function("Select", &TextInput::select)
        .function("SelectAll", &TextInput::selectAll)
        .function("Undo", &TextInput::undo)
        .function("Redo", &TextInput::redo)
        .property("canUndo", &TextInput::canUndo)
        .property("canRedo", &TextInput::canRedo)
        .property("composition", &TextInput::composition)
        .function("AddChangeListener",
                  [](TextInput& t, LuaFunction f) { t.changed().add(scriptListener<Change, std::string>(f)); })
        .function("RemoveChangeListener",
                  [](TextInput& t, LuaFunction f) { t.changed().remove(scriptListener<Change, std::string>(f)); })
        .function("ClearChangeListeners", [](TextInput& t) { t.changed().removeAll(); })
        .function("AddEndEditListener",
                  [](TextInput& t, LuaFunction f) { t.editEnded().add(scriptListener<Change, std::string>(f)); })
        .function("RemoveEndEditListener",
                  [](TextInput& t, LuaFunction f) { t.editEnded().remove(scriptListener<Change, std::string>(f)); })
        .function("ClearEndEditListeners", [](TextInput& t) { t.editEnded().removeAll(); });
}

} // namespace

void TextInputBindings::Register(Binder& binder) {
    bindTextInput(binder);
}

} // namespace ui
