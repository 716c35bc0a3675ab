#pragma once

namespace lua {
class Binder;
}

namespace windows {

// The scripts' view of the script-bound view component: UILuaBehaviour and its widget operations.
class UILuaBehaviourWrap {
public:
    // Binds the class into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace windows
