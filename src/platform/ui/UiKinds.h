#pragma once
// The UI toolkit's callback kinds, as scripts make them (Engine.Events.EventAction,
// Engine.Canvas.WillDraw, Engine.UI.TextInput.InputValidator); registered by UiBindings.
#include "platform/engine/Delegate.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/textinput/TextInput.h"

namespace ui::kinds {

// What a button's click listeners are.
using EventAction = ui::UiAction;
using CanvasWillDraw = engine::Delegate<void(), struct CanvasWillDrawTag>;
// (text, char index, added char) -> the char to insert, 0 for none: a text input's validator.
using InputValidator = ui::TextInputValidator;

} // namespace ui::kinds
