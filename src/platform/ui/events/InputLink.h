#pragma once
#include "platform/input/UiFeed.h"

namespace engine {
class Engine;
}

namespace ui {

// The toolkit's side of the engine's input: the pointer that drives the event system (the left
// mouse button, the first finger) goes to the pointer router, keys and text to the keyboard
// router, and the gestures ask the router's hit test what lies under a finger. Made by the
// toolkit, which registers it with the input service for as long as it lives.
class InputLink final : public input::UiFeed {
public:
    explicit InputLink(engine::Engine& engine) : engine_(engine) {}

    void pointerPressed(engine::Vector2 screen) override;
    void pointerMoved(engine::Vector2 screen) override;
    void pointerReleased(engine::Vector2 screen) override;
    void pointerLeft() override;
    void pointerCancelled() override;
    void wheelTurned(engine::Vector2 notches) override;
    void keyDown(const input::KeyEvent& key) override;
    void textTyped(std::string_view utf8) override;
    void textComposed(std::string_view utf8, int cursor) override;
    bool takesText() const override;
    engine::GameObject* objectAt(engine::Vector2 screen) override;
    bool dragsAt(engine::Vector2 screen) override;

private:
    engine::Engine& engine_;
};

} // namespace ui
