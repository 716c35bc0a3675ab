#include "platform/desktop/InputReplay.h"

#include "platform/ui/PointerRouter.h"

namespace desktop {

void InputReplay::play(long frame, ui::PointerRouter& router, int screenHeight) {
    const auto& actions = script_.actions();
    for (; next_ < actions.size() && actions[next_].frame <= frame; ++next_) {
        const InputAction& a = actions[next_];
        const engine::Vector2 at{a.x, static_cast<float>(screenHeight) - a.y};
        switch (a.kind) {
        case InputAction::Kind::Press: router.press(at); break;
        case InputAction::Kind::Move: router.move(at); break;
        case InputAction::Kind::Release: router.release(at); break;
        case InputAction::Kind::Leave: router.leave(); break;
        }
    }
}

} // namespace desktop
