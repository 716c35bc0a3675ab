#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "net/LuaFuncCaller.h"
#include "net/NetManager.h"
#include "net/ServerTraffic.h"
#include "net/TNetConfig.h"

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
//
// With a ServerTraffic service on its engine (a tool recording or playing back a run), the single
// instance tells it of each connect outcome and Lua call, or, playing back, meets its events in
// place of a server.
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
    // way both are dropped then. The attempts together get connectTimeout() seconds (wall-clock):
    // a connect not done by then fails with the socket error ETIMEDOUT and is not retried. A false
    // result calls neither, and the stored host, port and functions are replaced all the same:
    // while a connect is under way it reports to the new functions; otherwise nothing will ever
    // call them, and they are dropped at once.
    bool ConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed, LuaCallback failed);
    // Closes the connection and discards what is pending; Lua's disconnectFromServer follows on
    // the next Update. Harmless without a connection. Returns how many bytes queued for the server
    // were dropped unsent (also kept in unsentBytes(), and logged when not 0).
    std::size_t Disconnect();
    // One frame of the connection: connect outcome, receive, flush, at most one received chunk,
    // then disconnectFromServer when a disconnect happened. Harmless without a connection.
    void Update(float deltaTime);
    // Queues the buffer's bytes for the next frame's flush. Past TNetConfig::MAX_QUEUED_SEND_BYTES
    // held for the server it throws std::runtime_error and queues nothing.
    void SendMessage(const ByteBuffer& buffer);
    // Bytes queued for the server that the last end of a connection (Disconnect, also the one a
    // server close brings) or the last connect that started dropped unsent; 0 otherwise.
    std::size_t unsentBytes() const { return mUnsentBytes; }
    // Bytes held for the server now: queued and not yet written to the socket.
    std::size_t queuedBytes() const { return mNetManager ? mNetManager->QueuedBytes() : 0; }
    void OnReadMessage(const ByteBuffer& buffer);
    bool IsConnected() const;
    std::int32_t GetSocketError() const;

    // Seconds a ConnectService has, from the call to its outcome; above 0, at most
    // maxConnectTimeout (std::invalid_argument otherwise).
    double connectTimeout() const { return mConnectTimeout; }
    void connectTimeout(double seconds);
    static constexpr double maxConnectTimeout = 86400;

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
    using Clock = std::chrono::steady_clock;

    bool StartConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed,
                             LuaCallback failed);
    // Starts one attempt of the run of attempts that ends at mConnectDeadline.
    bool StartConnect(const std::string& hostName, std::int32_t port, LuaCallback successed, LuaCallback failed,
                      Clock::time_point deadline);
    void OnConnectSuccessed();
    void OnConnectFailed();
    bool IsSingleInstance() const;
    // The traffic service when this is the engine's single client and one records or plays back.
    ServerTraffic* Recording() const;
    ServerTraffic* PlayingBack() const;
    void Note(ServerTraffic::Event event) const;
    void NoteCall(const std::string& function, const std::vector<core::ScriptValue>& args) const;
    bool PlayConnect(ServerTraffic& traffic, LuaCallback successed, LuaCallback failed);
    void PlayDue(ServerTraffic& traffic);
    void PlayCall(const ServerTraffic::Event& event);
    void NoteUnsent(std::size_t bytes, const char* why);
    // What the transport does on a server close: raise the single instance's request.
    TSocket::DisconnectHook SingleClientDisconnectHook() const;

    std::string mStrHostName;
    std::int32_t mPortID = 0;
    LuaCallback OnSuccessedCallBack;
    LuaCallback OnFailedCallBack;
    LuaFuncCaller mCallLuaFunc;
    // The engine whose scripts this client calls; null for a client made with a caller of its own.
    engine::Engine* mEngine = nullptr;
    ServerTraffic* mTraffic = nullptr;
    // Playing back: the connection as the recorded events left it.
    bool mPlayedConnected = false;
    std::int32_t mPlayedSocketError = 0;
    std::unique_ptr<NetManager> mNetManager;
    std::string mAccount;
    double mConnectTimeout = TNetConfig::DEFAULT_SOCKET_CONNECT_OVERTIME_MILLSEC / 1000.0;
    Clock::time_point mConnectDeadline;
    std::size_t mUnsentBytes = 0;
    bool disConnect = false;
    // Set from a completion thread by a transport's server close; shared with the transports whose
    // closes this client carries out, so that a late completion never outlives what it sets.
    std::shared_ptr<std::atomic<bool>> mDisconnectRequested = std::make_shared<std::atomic<bool>>(false);
};

} // namespace net
