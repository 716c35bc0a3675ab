#pragma once

namespace lua {
class Binder;
}

namespace resources {

// The scripts' view of the asset scheduler: AssetManager with its script-visible members, the
// KaAsset and BatchAsset handles it hands out (no members of their own), and the callback kinds.
class AssetManagerWrap {
public:
    // Binds the classes into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
    // The callback-kind constructors "AssetComplete" and "BatchComplete".
    static void RegisterDelegates(lua::Binder& binder);
};

} // namespace resources
