#include "net/NetManager.h"

#include <exception>
#include <stdexcept>

#include "net/ByteBuffer.h"
#include "net/TNetConfig.h"

namespace net {

// The transport is made first and the handlers on it, though it is declared after them.
NetManager::NetManager(LuaFuncCaller callLuaFunc) : NetManager(std::make_unique<TSocket>(), std::move(callLuaFunc)) {}

NetManager::NetManager(std::unique_ptr<TSocket> socket, LuaFuncCaller callLuaFunc)
    : m_LogicRecvHandler(std::make_unique<LogicRecvHandler>(socket.get(), std::move(callLuaFunc))),
      m_LogicSendHandler(std::make_unique<LogicSendHandler>(socket.get())),
      m_Socket(std::move(socket)) {}

// What ClearUp does: the disconnect here, then the members go in their declared order's reverse,
// the transport first.
NetManager::~NetManager() { Disconnect(); }

void NetManager::initCallback(OnConnectCallback successed, OnConnectCallback failed) {
    m_OnConnectSuccessed = std::move(successed);
    m_OnConnectFailed = std::move(failed);
}

void NetManager::SetLuaFuncCaller(LuaFuncCaller callLuaFunc) {
    if (m_LogicRecvHandler) m_LogicRecvHandler->SetLuaFuncCaller(std::move(callLuaFunc));
}

void NetManager::SetCallWatch(LuaCallWatch watch) {
    if (m_LogicRecvHandler) m_LogicRecvHandler->SetCallWatch(std::move(watch));
}

void NetManager::SetDisconnectHook(TSocket::DisconnectHook hook) {
    if (m_Socket) m_Socket->SetDisconnectHook(std::move(hook));
}

bool NetManager::Connect(const std::string& ip, std::int32_t port) {
    return Connect(ip, port, TNetConfig::DEFAULT_SOCKET_CONNECT_OVERTIME_MILLSEC);
}

bool NetManager::Connect(const std::string& ip, std::int32_t port, std::int32_t overTimeMillSec) {
    if (!m_Socket) return false;
    try {
        const std::size_t unwritten = m_Socket->UnsentBytes();
        if (!m_Socket->Connect(ip, port, TNetConfig::DEFAULT_SOCKET_CONNECT_RETRY_CNT, overTimeMillSec)) return false;
        // A new connection's bytes are framed from its first byte: nothing of an earlier one (a
        // tail, a chunk not yet taken, a lost stream) is put in front of them.
        if (m_LogicRecvHandler) m_LogicRecvHandler->Clear();
        // Bytes meant for an earlier connection do not go out on this one; bytes queued while no
        // connection was up wait for it.
        m_DroppedAtConnect = unwritten;
        if (m_bQueuedForAConnection && m_LogicSendHandler) {
            m_DroppedAtConnect += static_cast<std::size_t>(m_LogicSendHandler->SendBufSize());
            m_LogicSendHandler->ClearUp();
        }
        m_bQueuedForAConnection = false;
        return true;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

std::size_t NetManager::Disconnect() {
    std::size_t dropped = m_Socket ? m_Socket->Close() : 0;
    if (m_LogicRecvHandler) m_LogicRecvHandler->Clear();
    if (m_LogicSendHandler) {
        dropped += static_cast<std::size_t>(m_LogicSendHandler->SendBufSize());
        m_LogicSendHandler->ClearUp();
    }
    m_bQueuedForAConnection = false;
    return dropped;
}

std::size_t NetManager::QueuedBytes() const {
    return (m_LogicSendHandler ? static_cast<std::size_t>(m_LogicSendHandler->SendBufSize()) : 0) +
           (m_Socket ? m_Socket->UnsentBytes() : 0);
}

void NetManager::Send(const ByteBuffer& buffer) {
    if (!m_LogicSendHandler) return;
    // A peer that never reads, or a connection that never comes, must not let the queue take all
    // memory: past the limit the script hears of it and can stop sending.
    const std::vector<std::uint8_t> bytes = buffer.ToBytes();
    const std::size_t queued = QueuedBytes();
    constexpr auto limit = static_cast<std::size_t>(TNetConfig::MAX_QUEUED_SEND_BYTES);
    if (!bytes.empty() && queued + bytes.size() > limit) {
        throw std::runtime_error("SendMessage: the send queue is full (" + std::to_string(queued) +
                                 " bytes wait, at most " + std::to_string(limit) + "): this message of " +
                                 std::to_string(bytes.size()) + " bytes was not queued");
    }
    m_LogicSendHandler->Append(bytes);
    if (IsConnected()) m_bQueuedForAConnection = true;
}

// ---- one frame ----

void NetManager::Update() {
    CheckConnect();
    ProcessInput();
    ProcessOutput();
    ProcessCommand();
}

void NetManager::CheckConnect() {
    if (!m_Socket) return;
    switch (m_Socket->netStatus()) {
        case NetStatus::SOCKET_TYEP_CONNECT_SUCCESSED:
            // Set first, so that a callback starting a new connect finds the state already moved on.
            m_Socket->netStatus(NetStatus::SOCKET_TYEP_GAMING);
            if (m_OnConnectSuccessed) m_OnConnectSuccessed();
            break;
        case NetStatus::SOCKET_TYEP_CONNECT_FAILED:
            m_Socket->netStatus(NetStatus::SOCKET_TYEP_INIT);
            if (m_OnConnectFailed) m_OnConnectFailed();
            break;
        default:
            break;
    }
}

bool NetManager::ProcessInput() { return m_LogicRecvHandler ? m_LogicRecvHandler->Fill() : false; }

bool NetManager::ProcessOutput() {
    if (!m_LogicSendHandler) return false;
    const bool flushed = m_LogicSendHandler->Flush();
    if (m_LogicSendHandler->SendBufSize() == 0) m_bQueuedForAConnection = false;
    return flushed;
}

bool NetManager::ProcessCommand() {
    return m_LogicRecvHandler ? m_LogicRecvHandler->ProcessPacket(m_serverMsgIndex) : false;
}

bool NetManager::IsConnected() const { return m_Socket ? m_Socket->IsConnected() : false; }

std::int32_t NetManager::GetSocketError() const { return m_Socket ? m_Socket->GetSocketError() : 0; }

void NetManager::ClearUp() {
    Disconnect();
    m_serverMsgIndex = 0;
    // The transport goes first: its completion threads are joined before the handlers they name.
    m_Socket.reset();
    m_LogicRecvHandler.reset();
    m_LogicSendHandler.reset();
}

} // namespace net
