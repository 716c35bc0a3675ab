#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/lua/LuaFunction.h"

namespace engine {
class Engine;
}

namespace input {

class InputService;

// The listeners one script state gave the engine's input: each is made here from a Lua function,
// removable by the same function, and all are taken from the input service again when the state
// closes (a restart of the scripts), so that it calls no function of a state that is gone. Kept
// by the state's runtime.
class ScriptListeners {
public:
    explicit ScriptListeners(engine::Engine& engine);
    ~ScriptListeners();
    ScriptListeners(const ScriptListeners&) = delete;
    ScriptListeners& operator=(const ScriptListeners&) = delete;

    // A listener of kind L calling `function` with what `adapt` makes of the event.
    template <class L, class Call>
    L make(const lua::LuaFunction& function, Call call) {
        targets_.push_back(function.slot());
        return L([function, call](auto&&... args) { call(function, args...); }, function.slot());
    }
    // A listener of kind L that removes the parts calling `function`.
    template <class L>
    static L same(const lua::LuaFunction& function) {
        return L([](auto&&...) {}, function.slot());
    }

private:
    std::weak_ptr<InputService> input_;
    // Held so that no later function's slot takes one of these addresses while they are listed.
    std::vector<std::shared_ptr<const void>> targets_;
};

} // namespace input
