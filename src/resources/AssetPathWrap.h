#pragma once

namespace lua {
class Binder;
}

namespace resources {

// Script bindings of AssetPath (a plain class with "New") and of its single instance's class
// Singleton_AssetPath.
class AssetPathWrap {
public:
    static void Register(lua::Binder& binder);
    static void RegisterSingleton(lua::Binder& binder);
};

} // namespace resources
