/*
 * Binds the network client and its single-instance base class to Lua, so that scripts can create,
 * connect, pump and close it. The two registrations give the binder member functions, lambdas and
 * the small helpers above them, which adapt script arguments to what the client takes. A connect
 * turns two Lua functions into client callbacks; message calls pass a buffer on by reference. The
 * base has to be bound first, because the derived class names it through lua::base.
 */
#include "net/NetClientWrap.h"

#include <optional>

#include "net/ByteBuffer.h"
#include "net/NetClient.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/LuaFunction.h"

namespace net {

using net::NetClient;

namespace {

// Scripts share the single instance with core::Singleton<NetClient>: a handle keeps it alive.
std::shared_ptr<NetClient> sharedInstance(engine::Engine& e) { return NetClient::SharedInstance(e); }

// The client keeps the function until it calls it once or replaces it; dropping the callback
// releases the reference. A reference whose state has gone counts as absent.
NetClient::LuaCallback callbackOf(lua::LuaFunction function) {
    // An invalid function becomes a null callback rather than a wrapper that does nothing, so the
    // client can tell that none was given.
    if (!function.valid()) return nullptr;
    return [function = std::move(function)] {
        // Tested again at call time, since the Lua state may have gone between the connect and its
        // outcome.
        if (function.valid()) function.call();
    };
}

bool connectService(NetClient& client, lua::NulFreeString hostName, std::int32_t port, lua::LuaFunction successed,
                    lua::LuaFunction failed) {
    // Each function is wrapped on its own, so one may be invalid without affecting the other.
    return client.ConnectService(hostName, port, callbackOf(std::move(successed)), callbackOf(std::move(failed)));
}

// A missing buffer is ignored, as scripts expect of a missing object.
void sendMessage(NetClient& client, ByteBuffer* buffer) {
    if (buffer) client.SendMessage(*buffer);
}
// Takes a pointer as sendMessage does: the client wants a reference, which a null could not
// supply.
void onReadMessage(NetClient& client, ByteBuffer* buffer) {
    if (buffer) client.OnReadMessage(*buffer);
}

} // namespace

void NetClientWrap::RegisterSingleton(lua::Binder& binder) {
    lua::ClassBinder<core::Singleton<NetClient>>(binder, "Singleton_ZeRedido_NetClient")
        .constructor([](engine::Engine& e) {
            // The object made is a whole NetClient behind a pointer to its base; the shared_ptr
            // remembers the type it was made as and destroys it as that.
            return std::shared_ptr<core::Singleton<NetClient>>(std::make_shared<NetClient>(e));
        })
        .staticFunction("GetInstance", sharedInstance)
        .staticFunction("CreateInstance", [](engine::Engine& e) { NetClient::CreateInstance(e); })
        .staticFunction("DestroyInstance", [](engine::Engine& e) { NetClient::DestroyInstance(e); })
        .staticProperty("Instance", sharedInstance);
}

// Byte counts go out as double, which holds whole numbers exactly up to 2^53, so a count of
// 16777216 arrives unchanged.
void NetClientWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<NetClient>(binder, "NetClient", lua::base<core::Singleton<NetClient>>())
        .constructor([](engine::Engine& e) { return std::make_shared<NetClient>(e); })
        .function("IsConnected", &NetClient::IsConnected)
        .function("GetSocketError", &NetClient::GetSocketError)
        .function("ConnectService", connectService)
        .function("Disconnect", [](NetClient& client) { return static_cast<double>(client.Disconnect()); })
        .function("Update", [](NetClient& client, float deltaTime) { client.Update(deltaTime); })
        .function("SendMessage", sendMessage)
        .function("OnReadMessage", onReadMessage)
        .property("unsentBytes", [](NetClient& client) { return static_cast<double>(client.unsentBytes()); })
        .property("queuedBytes", [](NetClient& client) { return static_cast<double>(client.queuedBytes()); })
        .property("connectTimeout", [](NetClient& client) { return client.connectTimeout(); },
                  [](NetClient& client, double seconds) { client.connectTimeout(seconds); })
        .property("account", [](NetClient& client) { return client.account(); },
                  [](NetClient& client, std::optional<std::string> value) { client.account(std::move(value)); });
}

} // namespace net
