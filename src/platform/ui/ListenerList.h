#pragma once
#include <cstddef>
#include <string>
#include <utility>

#include <exception>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/Vector2.h"

namespace engine {
class Component;
}

namespace ui {

// The listeners of a widget's event (a button's click, a toggle's change), called in the order
// they were added. A listener made with a target (as the script bindings make them from a Lua
// function) can be removed by a listener with the same target; removeAll drops every one.
// Reports a widget listener's error to the owner's engine, naming the event and the widget.
void reportListenerError(const engine::Component& owner, const char* event, const std::exception& error);

template <class Listener>
class ListenerList {
public:
    void add(const Listener& listener) { listeners_ += listener; }
    void remove(const Listener& listener) { listeners_ -= listener; }
    void removeAll() { listeners_.clear(); }
    std::size_t count() const { return listeners_.size(); }

    // Calls every listener of the `event` ("click") of `owner`'s widget, each on its own: one that
    // fails is reported to the engine as "click of Canvas/Menu/Start: <error>", and the others
    // still run. A listener may add or remove listeners while it runs (they take effect from the
    // next call).
    template <class... Args>
    void invoke(const engine::Component& owner, const char* event, Args... args) const {
        const std::vector<typename Listener::Part> parts = listeners_.parts();
        for (const auto& part : parts) {
            try {
                Listener::call(part, args...);
            } catch (const std::exception& e) {
                reportListenerError(owner, event, e);
            }
        }
    }

private:
    Listener listeners_;
};

// A widget event's listener without arguments (a click).
using UiAction = engine::Delegate<void(), struct UiActionTag>;
// A listener that takes the widget's new on/off value.
using UiToggleAction = engine::Delegate<void(bool), struct UiToggleActionTag>;
// A listener that takes a text (a text input's text).
using UiTextAction = engine::Delegate<void(std::string), struct UiTextActionTag>;
// A listener that takes a number (a slider's value, a scroll track's position).
using UiFloatAction = engine::Delegate<void(float), struct UiFloatActionTag>;
// A listener that takes a position (a scroll view's place, 0 to 1 on each axis).
using UiVector2Action = engine::Delegate<void(engine::Vector2), struct UiVector2ActionTag>;

} // namespace ui
