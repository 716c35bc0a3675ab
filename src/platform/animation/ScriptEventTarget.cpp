/*
 * Turns a clip event into a call of the script function with the event's name, throwing when the
 * script has none.
 */
#include "platform/animation/ScriptEventTarget.h"

#include <stdexcept>
#include <variant>

#include "platform/lua/Convert.h"
#include "platform/lua/LuaFunction.h"

namespace animation {

void ScriptEventTarget::call(const std::string& function, const bundle::ClipEventValue& argument) {
    const lua::LuaFunction f = script_.getFunction(function);
    if (!f) throw std::runtime_error("the player's script has no function " + function);
    std::visit(
        [&](const auto& value) {
            // Monostate stands for an event without an argument, so the script table is passed
            // alone.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
                f.call(script_);
            } else {
                f.call(script_, value);
            }
        },
        argument);
}

} // namespace animation
