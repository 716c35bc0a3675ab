#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "net/LuaFuncCaller.h"
#include "net/NetManager.h"

namespace net {
class ByteBuffer;
}

namespace net {

// The scripts' server connection. The single instance (core::Singleton<NetClient>) is pumped once per
// frame by the start-up component; a client made directly is independent and pumped only by its
// owner's Update calls. Main thread only.
//
// A server-side close seen on a completion thread is recorded as a disconnect request of the
// single instance and carried out at the start of its next Update. The request belongs to that
// client: it goes with it, and a transport that saw the close while no single instance existed
// (when it connected) asks nobody.
class NetClient : public core::Singleton<NetClient> {
public:
    // A script callback; the Lua binding wraps a Lua function reference in it, and dropping the
    // function releases the reference.
    using LuaCallback = std::function<void()>;

    // A client calling the Lua functions of `engine`'s scripts.
    explicit NetClient(engine::Engine& engine);
    explicit NetClient(LuaFuncCaller callLuaFunc);
    // A client of `engine` (one whose disconnects reach the engine's single client) calling Lua
    // through `callLuaFunc`.
    NetClient(engine::Engine& engine, LuaFuncCaller callLuaFunc);
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // Starts a connection; true when the connect was started. `successed` is called once when it
    // succeeds; a failed connect is retried (see m_iTryCnt) before `failed` is called once. Either
    // way both are dropped then. A false result calls neither, and the stored host, port and
    // functions are replaced all the same.
    bool ConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed, LuaCallback failed);
    // Closes the connection and discards what is pending; Lua's disconnectFromServer follows on
    // the next Update. Harmless without a connection.
    void Disconnect();
    // One frame of the connection: connect outcome, receive, flush, at most one received chunk,
    // then disconnectFromServer when a disconnect happened. Harmless without a connection.
    void Update(float deltaTime);
    // Queues the buffer's bytes for the next frame's flush.
    void SendMessage(const ByteBuffer& buffer);
    void OnReadMessage(const ByteBuffer& buffer);
    bool IsConnected() const;
    std::int32_t GetSocketError() const;

    const std::string& account() const { return mAccount; }
    // No value (a script's nil) keeps the stored account.
    void account(std::optional<std::string> value);

    // How this client calls disconnectFromServer and onServerMessage (the script host by default).
    void SetLuaFuncCaller(LuaFuncCaller callLuaFunc);
    NetManager* GetNetManager() { return mNetManager.get(); }
    const std::string& GetHostName() const { return mStrHostName; }
    std::int32_t GetPort() const { return mPortID; }

    // Consecutive reconnect count, shared by all clients.
    static inline std::int32_t m_iTryCnt = 0;

private:
    void OnConnectSuccessed();
    void OnConnectFailed();
    bool IsSingleInstance() const;
    // What the transport does on a server close: raise the single instance's request.
    TSocket::DisconnectHook SingleClientDisconnectHook() const;

    std::string mStrHostName;
    std::int32_t mPortID = 0;
    LuaCallback OnSuccessedCallBack;
    LuaCallback OnFailedCallBack;
    LuaFuncCaller mCallLuaFunc;
    // The engine whose scripts this client calls; null for a client made with a caller of its own.
    engine::Engine* mEngine = nullptr;
    std::unique_ptr<NetManager> mNetManager;
    std::string mAccount;
    bool disConnect = false;
    // Set from a completion thread by a transport's server close; shared with the transports whose
    // closes this client carries out, so that a late completion never outlives what it sets.
    std::shared_ptr<std::atomic<bool>> mDisconnectRequested = std::make_shared<std::atomic<bool>>(false);
};

} // namespace net
