#pragma once
#include <optional>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/ui/events/Keys.h"

namespace engine {
class Engine;
}

namespace ui {

class TextReceiver;

// The keyboard's events, from the front end or injected by tests and input files, sent to the
// focused object: the one the event system selected (the control pressed last, or one a script
// selected). Every enabled component of that object with a KeyReceiver or TextReceiver gets them,
// at once, on the main thread; an error in a handler is reported to the engine and the others
// still run. With nothing focused, keys and text go nowhere.
class KeyboardRouter {
public:
    explicit KeyboardRouter(engine::Engine& engine) : engine_(engine) {}
    KeyboardRouter(const KeyboardRouter&) = delete;
    KeyboardRouter& operator=(const KeyboardRouter&) = delete;

    // The engine's keyboard router, made on first use; it lives as long as the engine.
    static KeyboardRouter& of(engine::Engine& engine);

    void keyDown(const KeyEvent& e);
    // Committed text, UTF-8.
    void text(std::string_view utf8);
    // An input method's composition (empty: it ended), with its cursor in code points.
    void compose(std::string_view utf8, int cursor);

    engine::GameObject* focus() const;
    // Whether the focus takes text now, and where (screen pixels): the front end starts or stops
    // text input by it and puts the input method's window there.
    bool wantsText() const;
    std::optional<engine::Rect> textArea() const;

private:
    TextReceiver* textReceiver() const;

    engine::Engine& engine_;
};

} // namespace ui
