/*
 * Feeds a script's actions to the input service in file order as their frames come up, turning
 * each y from a top-left to a lower-left origin.
 */
#include "platform/desktop/InputReplay.h"

#include "platform/input/InputService.h"
#include "platform/ui/drawing/Utf8.h"

namespace desktop {

void InputReplay::play(long frame, input::InputService& input, int screenHeight) {
    const auto& actions = script_.actions();
    for (; next_ < actions.size() && actions[next_].frame <= frame; ++next_) feed(actions[next_], input, screenHeight);
}

void InputReplay::feed(const InputAction& action, input::InputService& input, int screenHeight) {
    input::InputEvent e = action.event;
    // On a screen 720 pixels high, y 100 from the top becomes 620 from the bottom.
    if (e.placed()) e.position.y = static_cast<float>(screenHeight) - e.position.y;
    // A composition without a cursor has it at its end.
    if (e.kind == input::InputEvent::Kind::Compose && e.cursor < 0)
        e.cursor = static_cast<int>(ui::Utf8::decode(e.text).size());
    input.feed(std::move(e));
}

} // namespace desktop
