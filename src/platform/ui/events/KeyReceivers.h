#pragma once
#include <string_view>

#include "platform/engine/Rect.h"

namespace input {
struct KeyEvent;
}

namespace ui {

using input::KeyEvent;

// The interfaces through which components receive the keyboard. The keyboard router sends to the
// components of the focused object (the event system's selected object) that carry them.

// A key went down (or repeats while held).
class KeyReceiver {
public:
    virtual void handleKey(const KeyEvent& e) = 0;

protected:
    ~KeyReceiver() = default;
};

// Text typed or composed: characters from the keyboard, an input method's result, an on-screen
// keyboard's word.
class TextReceiver {
public:
    // Whether it takes text now: the front end then starts text input (and an on-screen keyboard).
    virtual bool takesText() const = 0;
    // Committed text, UTF-8.
    virtual void handleText(std::string_view utf8) = 0;
    // The input method's text being composed, not yet committed (empty: composing ended), with its
    // cursor in code points from the composition's start.
    virtual void handleComposition(std::string_view utf8, int cursor) = 0;
    // Where the text goes on the screen (pixels, origin lower-left), for the input method's
    // candidate window.
    virtual engine::Rect textArea() const = 0;

protected:
    ~TextReceiver() = default;
};

} // namespace ui
