#include "net/NetClient.h"

#include <exception>

#include "core/DebugUtil.h"
#include "net/ByteBuffer.h"
#include "net/TNetConfig.h"

namespace net {

NetClient::NetClient(engine::Engine& engine) : NetClient(engine, DefaultLuaFuncCaller(engine)) {}

NetClient::NetClient(engine::Engine& engine, LuaFuncCaller callLuaFunc) : NetClient(std::move(callLuaFunc)) {
    mEngine = &engine;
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

bool NetClient::ConnectService(const std::string& hostName, std::int32_t port, LuaCallback successed, LuaCallback failed) {
    core::DebugUtil::LogWarning("开始链接服务器");
    mStrHostName = hostName;
    mPortID = port;
    OnSuccessedCallBack = std::move(successed);
    OnFailedCallBack = std::move(failed);
    try {
        mNetManager->SetDisconnectHook(SingleClientDisconnectHook());
        return mNetManager->Connect(hostName, port);
    } catch (const std::exception& e) {
        // The address in this text is fixed, whatever was asked for; log readers search for it.
        core::DebugUtil::LogWarning("[Connect 127.0.0.1:10000 is failed!] Reason:=[" + std::string(e.what()) + "]");
        return false;
    }
}

void NetClient::OnConnectSuccessed() {
    core::DebugUtil::Log("连接成功了");
    // Both are taken out before the call (it may start a new connect with new functions): this
    // connect has ended, so its failure function can never be called and goes too.
    OnFailedCallBack = nullptr;
    if (LuaCallback successed = std::exchange(OnSuccessedCallBack, nullptr)) successed();
}

void NetClient::OnConnectFailed() {
    const std::int32_t previous = m_iTryCnt++;
    // A retry that cannot even start ends the run of attempts like the last failed one: a connect
    // that was started always ends in one of its two functions.
    if (previous <= TNetConfig::DEFAULT_SOCKET_CONNECT_RETRY_CNT &&
        ConnectService(mStrHostName, mPortID, OnSuccessedCallBack, OnFailedCallBack)) {
        return;
    }
    m_iTryCnt = 0;
    OnSuccessedCallBack = nullptr;  // as above, for the success function
    if (LuaCallback failed = std::exchange(OnFailedCallBack, nullptr)) failed();
}

// ---- the frame ----

void NetClient::Update(float) {
    // A server-side close seen on a completion thread is carried out here, on the main thread.
    if (IsSingleInstance() && mDisconnectRequested->exchange(false)) Disconnect();
    if (mNetManager) mNetManager->Update();
    if (disConnect) {
        if (mCallLuaFunc) mCallLuaFunc("disconnectFromServer", {});
        disConnect = false;
    }
}

void NetClient::Disconnect() {
    disConnect = true;
    if (mNetManager) mNetManager->Disconnect();
}

bool NetClient::IsSingleInstance() const {
    return mEngine && HasInstance(*mEngine) && &GetInstance(*mEngine) == this;
}

TSocket::DisconnectHook NetClient::SingleClientDisconnectHook() const {
    if (!mEngine || !HasInstance(*mEngine)) return nullptr;
    std::shared_ptr<std::atomic<bool>> request = GetInstance(*mEngine).mDisconnectRequested;
    return [request] { request->store(true); };
}

// ---- the rest of the script interface ----

void NetClient::SendMessage(const ByteBuffer& buffer) {
    if (mNetManager) mNetManager->Send(buffer);
}

void NetClient::OnReadMessage(const ByteBuffer&) {}

bool NetClient::IsConnected() const { return mNetManager && mNetManager->IsConnected(); }

std::int32_t NetClient::GetSocketError() const { return mNetManager ? mNetManager->GetSocketError() : 0; }

void NetClient::account(std::optional<std::string> value) {
    if (value) mAccount = std::move(*value);
}

} // namespace net
