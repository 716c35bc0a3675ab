#pragma once

namespace lua {
class Binder;
}

namespace native {

// The scripts' view of the native bridge: ExternalInterface's calls and its `instance`.
class ExternalInterfaceWrap {
public:
    // Binds the class into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace native
