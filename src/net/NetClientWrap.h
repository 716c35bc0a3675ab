#pragma once

namespace lua {
class Binder;
}

namespace net {

// The scripts' view of the server connection: ZeRedido.NetClient and the single instance's class
// Singleton_ZeRedido_NetClient.
class NetClientWrap {
public:
    // Singleton_ZeRedido_NetClient, into the binder's current module (the global one). Bind it
    // before Register: it is NetClient's base.
    static void RegisterSingleton(lua::Binder& binder);
    // NetClient, into the binder's current module ("ZeRedido").
    static void Register(lua::Binder& binder);
};

} // namespace net
