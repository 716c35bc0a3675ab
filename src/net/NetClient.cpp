#include "net/NetClient.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/DebugUtil.h"
#include "net/ByteBuffer.h"
#include "net/TNetConfig.h"
#include "platform/engine/Engine.h"

namespace net {

NetClient::NetClient(engine::Engine& engine) : NetClient(engine, DefaultLuaFuncCaller(engine)) {}

NetClient::NetClient(engine::Engine& engine, LuaFuncCaller callLuaFunc) : NetClient(std::move(callLuaFunc)) {
    mEngine = &engine;
    mTraffic = ServerTraffic::find(engine);
    if (mTraffic && !mTraffic->playingBack) {
        mNetManager->SetCallWatch([this](const std::string& function, const std::vector<core::ScriptValue>& args) {
            NoteCall(function, args);
        });
    }
}

NetClient::NetClient(LuaFuncCaller callLuaFunc) : mCallLuaFunc(std::move(callLuaFunc)) {
    if (!mNetManager) mNetManager = std::make_unique<NetManager>(mCallLuaFunc);
    mNetManager->initCallback([this] { OnConnectSuccessed(); }, [this] { OnConnectFailed(); });
}

void NetClient::SetLuaFuncCaller(LuaFuncCaller callLuaFunc) {
    mCallLuaFunc = std::move(callLuaFunc);
    if (mNetManager) mNetManager->SetLuaFuncCaller(mCallLuaFunc);
}

// ---- connecting ----

bool NetClient::ConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed,
                               LuaCallback failed) {
    if (ServerTraffic* played = PlayingBack()) return PlayConnect(*played, std::move(successed), std::move(failed));
    const bool started = StartConnectService(hostName, port, std::move(successed), std::move(failed));
    using Kind = ServerTraffic::Event::Kind;
    if (Recording()) Note(ServerTraffic::Event::outcome(started ? Kind::ConnectStarted : Kind::ConnectRefused));
    return started;
}

bool NetClient::StartConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed,
                                    LuaCallback failed) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mConnectTimeout));
    if (StartConnect(hostName, port, std::move(successed), std::move(failed), deadline)) return true;
    // Only a connect under way reports to the stored functions; otherwise they would wait unused
    // for the state's end.
    const TSocket* socket = mNetManager ? mNetManager->getTSocket() : nullptr;
    if (!socket || socket->netStatus() != NetStatus::SOCKET_TYEP_CONNECTING) {
        OnSuccessedCallBack = nullptr;
        OnFailedCallBack = nullptr;
    }
    return false;
}

bool NetClient::StartConnect(const std::string& hostName, std::int32_t port, LuaCallback successed, LuaCallback failed,
                             Clock::time_point deadline) {
    core::DebugUtil::LogWarning("开始链接服务器");
    mStrHostName = hostName;
    mPortID = port;
    OnSuccessedCallBack = std::move(successed);
    OnFailedCallBack = std::move(failed);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const auto overTimeMillSec = static_cast<std::int32_t>(std::max<decltype(left)>(1, left));
    try {
        mNetManager->SetDisconnectHook(SingleClientDisconnectHook());
        if (!mNetManager->Connect(hostName, port, overTimeMillSec)) return false;
        mConnectDeadline = deadline;
        NoteUnsent(mNetManager->DroppedAtConnect(), "queued for an earlier connection");
        return true;
    } catch (const std::exception& e) {
        // The address in this text is fixed, whatever was asked for; log readers search for it.
        core::DebugUtil::LogWarning("[Connect 127.0.0.1:10000 is failed!] Reason:=[" + std::string(e.what()) + "]");
        return false;
    }
}

void NetClient::connectTimeout(double seconds) {
    if (!(seconds > 0 && seconds <= maxConnectTimeout)) {
        throw std::invalid_argument("NetClient.connectTimeout must be above 0 and at most 86400 seconds");
    }
    mConnectTimeout = seconds;
}

void NetClient::OnConnectSuccessed() {
    core::DebugUtil::Log("连接成功了");
    if (Recording()) Note(ServerTraffic::Event::outcome(ServerTraffic::Event::Kind::Connected));
    // Both are taken out before the call (it may start a new connect with new functions): this
    // connect has ended, so its failure function can never be called and goes too.
    OnFailedCallBack = nullptr;
    if (LuaCallback successed = std::exchange(OnSuccessedCallBack, nullptr)) successed();
}

void NetClient::OnConnectFailed() {
    const std::int32_t previous = m_iTryCnt++;
    // A retry that cannot even start ends the run of attempts like the last failed one: a connect
    // that was started always ends in one of its two functions.
    // A connect that ran out of time is not tried again: the time was for all attempts together.
    if (previous <= TNetConfig::DEFAULT_SOCKET_CONNECT_RETRY_CNT && Clock::now() < mConnectDeadline &&
        StartConnect(mStrHostName, mPortID, OnSuccessedCallBack, OnFailedCallBack, mConnectDeadline)) {
        return;
    }
    m_iTryCnt = 0;
    if (Recording()) Note(ServerTraffic::Event::outcome(ServerTraffic::Event::Kind::ConnectFailed, GetSocketError()));
    OnSuccessedCallBack = nullptr; // as above, for the success function
    if (LuaCallback failed = std::exchange(OnFailedCallBack, nullptr)) failed();
}

// ---- the frame ----

void NetClient::Update(float) {
    if (ServerTraffic* played = PlayingBack()) {
        PlayDue(*played);
        return;
    }
    // A server-side close seen on a completion thread is carried out here, on the main thread.
    if (IsSingleInstance() && mDisconnectRequested->exchange(false)) Disconnect();
    if (mNetManager) mNetManager->Update();
    if (disConnect) {
        disConnect = false;
        if (Recording()) NoteCall("disconnectFromServer", {});
        if (mCallLuaFunc) mCallLuaFunc("disconnectFromServer", {});
    }
}

std::size_t NetClient::Disconnect() {
    if (PlayingBack()) {
        // The recording's own disconnectFromServer call follows when it came.
        mPlayedConnected = false;
        return mUnsentBytes = 0;
    }
    disConnect = true;
    NoteUnsent(mNetManager ? mNetManager->Disconnect() : 0, "the connection ended first");
    return mUnsentBytes;
}

// Bytes that never left are a loss the script must be able to learn of, not one that passes unseen.
void NetClient::NoteUnsent(std::size_t bytes, const char* why) {
    mUnsentBytes = bytes;
    if (bytes > 0) {
        core::DebugUtil::LogWarning("NetClient: " + std::to_string(bytes) +
                                    " bytes queued for the server were not sent (" + why + ")");
    }
}

bool NetClient::IsSingleInstance() const {
    // Asked every frame: one look at the engine's instances, which makes none.
    return mEngine && core::EngineInstances::of(*mEngine).plainIfMade<NetClient>() == this;
}

TSocket::DisconnectHook NetClient::SingleClientDisconnectHook() const {
    if (!mEngine || !HasInstance(*mEngine)) return nullptr;
    std::shared_ptr<std::atomic<bool>> request = GetInstance(*mEngine).mDisconnectRequested;
    return [request] { request->store(true); };
}

// ---- the rest of the script interface ----

void NetClient::SendMessage(const ByteBuffer& buffer) {
    // Played back, the recorded answers stand for the server's: what the scripts send goes nowhere.
    if (PlayingBack()) return;
    if (mNetManager) mNetManager->Send(buffer);
}

void NetClient::OnReadMessage(const ByteBuffer&) {}

bool NetClient::IsConnected() const {
    if (PlayingBack()) return mPlayedConnected;
    return mNetManager && mNetManager->IsConnected();
}

std::int32_t NetClient::GetSocketError() const {
    if (PlayingBack()) return mPlayedSocketError;
    return mNetManager ? mNetManager->GetSocketError() : 0;
}

void NetClient::account(std::optional<std::string> value) {
    if (value) mAccount = std::move(*value);
}

// ---- a recorded run ----

ServerTraffic* NetClient::Recording() const {
    return mTraffic && !mTraffic->playingBack && IsSingleInstance() ? mTraffic : nullptr;
}

ServerTraffic* NetClient::PlayingBack() const {
    return mTraffic && mTraffic->playingBack && IsSingleInstance() ? mTraffic : nullptr;
}

void NetClient::Note(ServerTraffic::Event event) const {
    if (mTraffic->seen) mTraffic->seen(event);
}

void NetClient::NoteCall(const std::string& function, const std::vector<core::ScriptValue>& args) const {
    if (Recording()) Note(ServerTraffic::Event::call(function, args));
}

// The result of the connect the recording made here; a connect it did not make cannot start.
bool NetClient::PlayConnect(ServerTraffic& traffic, LuaCallback successed, LuaCallback failed) {
    using Kind = ServerTraffic::Event::Kind;
    if (traffic.due.empty() || traffic.due.front().kind != Kind::ConnectStarted) {
        if (!traffic.due.empty() && traffic.due.front().kind == Kind::ConnectRefused) traffic.due.pop_front();
        return false;
    }
    traffic.due.pop_front();
    mPlayedSocketError = 0;
    OnSuccessedCallBack = std::move(successed);
    OnFailedCallBack = std::move(failed);
    return true;
}

// The frame's events up to the next connect, which waits for its ConnectService.
void NetClient::PlayDue(ServerTraffic& traffic) {
    using Kind = ServerTraffic::Event::Kind;
    while (!traffic.due.empty()) {
        const Kind kind = traffic.due.front().kind;
        if (kind == Kind::ConnectStarted || kind == Kind::ConnectRefused) return;
        const ServerTraffic::Event event = std::move(traffic.due.front());
        traffic.due.pop_front();
        if (kind == Kind::Connected) {
            mPlayedConnected = true;
            OnFailedCallBack = nullptr;
            if (LuaCallback successed = std::exchange(OnSuccessedCallBack, nullptr)) successed();
        } else if (kind == Kind::ConnectFailed) {
            mPlayedSocketError = event.socketError;
            OnSuccessedCallBack = nullptr;
            if (LuaCallback failed = std::exchange(OnFailedCallBack, nullptr)) failed();
        } else {
            PlayCall(event);
        }
    }
}

void NetClient::PlayCall(const ServerTraffic::Event& event) {
    if (event.function == "disconnectFromServer") mPlayedConnected = false;
    if (!mCallLuaFunc) return;
    if (event.function != "onServerMessage") {
        mCallLuaFunc(event.function, event.args);
        return;
    }
    // As a live packet's: one faulty handler does not cost the packets after it.
    try {
        mCallLuaFunc(event.function, event.args);
    } catch (const std::exception& e) {
        if (mEngine) mEngine->reportError(e, "onServerMessage: ");
    }
}

} // namespace net
