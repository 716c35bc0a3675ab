#include "platform/desktop/InputReplay.h"

#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/drawing/Utf8.h"

namespace desktop {

void InputReplay::play(long frame, ui::PointerRouter& pointer, ui::KeyboardRouter& keyboard, int screenHeight) {
    const auto& actions = script_.actions();
    for (; next_ < actions.size() && actions[next_].frame <= frame; ++next_) {
        const InputAction& a = actions[next_];
        const engine::Vector2 at{a.x, static_cast<float>(screenHeight) - a.y};
        switch (a.kind) {
        case InputAction::Kind::Press: pointer.press(at); break;
        case InputAction::Kind::Move: pointer.move(at); break;
        case InputAction::Kind::Release: pointer.release(at); break;
        case InputAction::Kind::Leave: pointer.leave(); break;
        case InputAction::Kind::Wheel: pointer.wheel({a.x, a.y}); break;
        case InputAction::Kind::Key: keyboard.keyDown(a.key); break;
        case InputAction::Kind::Text: keyboard.text(a.text); break;
        case InputAction::Kind::Compose: {
            const int length = static_cast<int>(ui::Utf8::decode(a.text).size());
            keyboard.compose(a.text, a.cursor < 0 ? length : a.cursor);
            break;
        }
        }
    }
}

} // namespace desktop
