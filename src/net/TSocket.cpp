#include "net/TSocket.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <stdexcept>

#include <asio/connect.hpp>
#include <asio/error.hpp>
#include <asio/ip/address.hpp>

#include "core/DebugUtil.h"
#include "net/LogicRecvHandler.h"
#include "net/LogicSendHandler.h"
#include "net/TNetConfig.h"

namespace net {

namespace {
void LogFailure(const std::string& text) { core::DebugUtil::LogWarning("ex:=[" + text + "]"); }
} // namespace

TSocket::TSocket()
    : m_SocketSendBufQueue(std::make_unique<SendBufferQueue>(TNetConfig::DEFAULT_SOCKET_SEND_QUEUE_SIZE)),
      m_SocketRecvBufQueue(std::make_unique<SocketRecvBufQueue>()) {}

TSocket::~TSocket() {
    Close();
    {
        // Whatever is still pending (a connect in progress) is aborted, and its completion finds
        // neither the socket nor the session any more.
        std::lock_guard lock(m_LockerForSocket);
        ++m_iSession;
        ++m_iSocketId;
        m_ConnectTimer.cancel();
        if (m_Socket) {
            SetSocketOpenLocked(false);
            std::error_code ignored;
            m_Socket->close(ignored);
            m_Socket.reset();
        }
    }
    m_Threads.Stop();
}

// ---- connect ----

bool TSocket::Connect(const std::string& ip, std::int32_t port) {
    try {
        return Connect(ip, port, TNetConfig::DEFAULT_SOCKET_CONNECT_RETRY_CNT,
                       TNetConfig::DEFAULT_SOCKET_CONNECT_OVERTIME_MILLSEC);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

bool TSocket::Connect(const std::string& ip, std::int32_t port, std::int32_t retryCnt, std::int32_t overTimeMillSec) {
    const NetStatus state = netStatus();
    if (state == NetStatus::SOCKET_TYEP_CONNECTING || state == NetStatus::SOCKET_TYEP_GAMING) return false;
    netStatus(NetStatus::SOCKET_TYEP_CONNECTING);

    // A failure while preparing returns the state to init: left at connecting, every later connect
    // would be refused until a disconnect, and this one never reports.
    try {
        const asio::ip::address address = ResolveAddress(ip);
        if (port < 0 || port > std::numeric_limits<unsigned short>::max()) {
            throw std::out_of_range("port " + std::to_string(port) + " is out of range");
        }
        m_IPAndPoint = asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port));
        DisposeOldSocket();
        CreateSocket();
        m_SocketSendBufQueue = std::make_unique<SendBufferQueue>(TNetConfig::DEFAULT_SOCKET_SEND_QUEUE_SIZE);
        m_SocketRecvBufQueue = std::make_unique<SocketRecvBufQueue>();
    } catch (const std::exception& e) {
        LogFailure(e.what());
        netStatus(NetStatus::SOCKET_TYEP_INIT);
        return false;
    }

    for (std::int32_t attempt = 0;;) {
        Reset();
        try {
            BeginConnect(overTimeMillSec);
            return true;
        } catch (const std::exception& e) {
            if (++attempt >= retryCnt) throw std::runtime_error(e.what());
        }
    }
}

asio::ip::address TSocket::ResolveAddress(const std::string& ip) {
    std::error_code notNumeric;
    asio::ip::address address = asio::ip::make_address(ip, notNumeric);
    if (!notNumeric) return address;
    asio::ip::tcp::resolver resolver(m_Threads.context());
    const auto results = resolver.resolve(ip, "");
    if (results.empty()) throw std::runtime_error("no address is known for " + ip);
    return results.begin()->endpoint().address();
}

void TSocket::DisposeOldSocket() {
    std::lock_guard lock(m_LockerForSocket);
    if (!m_Socket) return;
    core::DebugUtil::Log("m_Socket 不为null，new对象时清理");
    ++m_iSocketId;
    ++m_iSession;
    ForgetSendsLocked();
    SetSocketOpenLocked(false);
    m_bConnectedFlag.store(false);
    std::error_code error;
    m_Socket->shutdown(asio::ip::tcp::socket::shutdown_both, error);
    if (error) core::DebugUtil::LogWarning(error.message());
    m_Socket->close(error);
    if (error) core::DebugUtil::LogWarning(error.message());
    m_Socket.reset();
}

void TSocket::CreateSocket() {
    std::lock_guard lock(m_LockerForSocket);
    ++m_iSocketId;
    ++m_iSession;
    ForgetSendsLocked();
    m_UnsentBytes.store(0);
    // A new socket is connected only once its own connect completes; a completed connect of the
    // socket it replaces no longer counts.
    SetSocketOpenLocked(false);
    m_bConnectedFlag.store(false);
    m_Socket = std::make_unique<asio::ip::tcp::socket>(m_Threads.context());
    m_Socket->open(m_IPAndPoint.protocol());
    // Reads made on the main thread must never wait; posted operations are not affected.
    m_Socket->non_blocking(true);
    SetSocketOpenLocked(true);
}

void TSocket::BeginConnect(std::int32_t overTimeMillSec) {
    std::lock_guard lock(m_LockerForSocket);
    // The platform always completes on a completion thread, never inside this call.
    m_Socket->async_connect(m_IPAndPoint, [this, socketId = m_iSocketId](const std::error_code& error) {
        OnConnect(this, socketId, error);
    });
    // Without a limit of our own a peer that never answers holds the connect for the kernel's
    // retries, minutes long, and every connect meanwhile is refused as one under way.
    m_ConnectTimer.expires_after(std::chrono::milliseconds(std::max<std::int32_t>(1, overTimeMillSec)));
    m_ConnectTimer.async_wait([this, socketId = m_iSocketId](const std::error_code& error) {
        OnConnectTimeOut(this, socketId, error);
    });
}

void TSocket::OnConnectTimeOut(TSocket* token, std::uint64_t socketId, const std::error_code& error) {
    if (!token || error) return;  // cancelled: the connect completed or the socket went
    std::lock_guard lock(token->m_LockerForSocket);
    if (socketId != token->m_iSocketId || !token->m_Socket) return;
    // The socket's identity goes with it, so the aborted connect's own completion counts for nothing.
    ++token->m_iSocketId;
    token->SetSocketOpenLocked(false);
    std::error_code ignored;
    token->m_Socket->close(ignored);
    token->m_bConnectedFlag.store(false);
    token->SetSocketError(asio::error::timed_out);
    token->netStatus(NetStatus::SOCKET_TYEP_CONNECT_FAILED);
}

void TSocket::OnConnect(TSocket* token, std::uint64_t socketId, const std::error_code& error) {
    if (!token) return;
    std::lock_guard lock(token->m_LockerForSocket);
    // A socket replaced by a later connect reports its abort here; that is not this connect's outcome.
    if (socketId != token->m_iSocketId) return;
    token->m_ConnectTimer.cancel();
    token->m_bConnectedFlag.store(!error);
    token->netStatus(error ? NetStatus::SOCKET_TYEP_CONNECT_FAILED : NetStatus::SOCKET_TYEP_CONNECT_SUCCESSED);
    token->SetSocketError(error.value());
}

// ---- close ----

std::size_t TSocket::Close() {
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_LockerForSocket);
        // Sends and receives of this session that complete from now on are our close's leftovers.
        ++m_iSession;
        ForgetSendsLocked();
        dropped = m_UnsentBytes.exchange(0);
        if (IsConnected()) {
            SetSocketOpenLocked(false);
            std::error_code ignored;
            m_Socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            m_Socket->close(ignored);
            m_Socket.reset();
        }
    }
    m_bConnectedFlag.store(false);
    netStatus(NetStatus::SOCKET_TYEP_INIT);
    return dropped;
}

void TSocket::CloseBroken(const std::string& reason) {
    LogFailure(reason);
    Close();
    std::lock_guard lock(m_LockerForSocket);
    if (m_DisconnectHook) m_DisconnectHook();
}

void TSocket::Reset() {
    if (IsConnected()) Close();
}

bool TSocket::IsConnected() const { return m_bSocketOpen.load() && m_bConnectedFlag.load(); }

void TSocket::SetDisconnectHook(DisconnectHook hook) {
    std::lock_guard lock(m_LockerForSocket);
    m_DisconnectHook = std::move(hook);
}

void TSocket::SetConnectFlag(bool bConnectFlag) {
    m_bConnectedFlag.store(bConnectFlag);
    netStatus(bConnectFlag ? NetStatus::SOCKET_TYEP_CONNECT_SUCCESSED : NetStatus::SOCKET_TYEP_CONNECT_FAILED);
}

// ---- flush and send ----

bool TSocket::SendToSocketBuf(LogicSendHandler* logicSendHandler) {
    if (!logicSendHandler) return false;
    // Bytes written while the connection is not up wait in the framer for the first flush after it is.
    if (!IsConnected() || logicSendHandler->SendBufSize() == 0) return true;
    std::shared_ptr<SocketSendBuf> sendBuff = m_SocketSendBufQueue->GetBuf();
    try {
        sendBuff->GetMemoryStream().Write(logicSendHandler->GetLogicSendBuf().Content());
    } catch (const std::exception& e) {
        LogFailure(e.what());
        return false;
    }
    sendBuff->SetEmptyFlag(false);
    logicSendHandler->ClearUp();
    return Send(sendBuff, m_iSession);
}

bool TSocket::Send(const std::shared_ptr<SocketSendBuf>& sendBuff, std::uint64_t session) {
    if (!sendBuff) return false;
    if (sendBuff->GetMemoryStream().Length() == 0 || sendBuff->IsFinished()) return true;
    std::lock_guard lock(m_LockerForSocket);
    // The connection this buffer was meant for is gone: its remaining bytes are dropped with it.
    if (session != m_iSession || !m_Socket) return true;
    m_UnsentBytes += sendBuff->GetMemoryStream().Length() - static_cast<std::size_t>(sendBuff->GetTransferByteNum());
    if (m_bSendInFlight) {
        m_WaitingSends.push_back(sendBuff);
        return true;
    }
    return StartSendLocked(sendBuff, session);
}

bool TSocket::StartSendLocked(const std::shared_ptr<SocketSendBuf>& sendBuff, std::uint64_t session) {
    auto token = std::make_shared<OnSendObj>();
    token->m_SendBuffer = sendBuff;
    token->m_TSocket = this;
    token->m_iSession = session;
    try {
        const auto content = sendBuff->GetMemoryStream().Content();
        token->m_Bytes.assign(content.begin() + sendBuff->GetTransferByteNum(), content.end());
    } catch (const std::exception& e) {
        LogFailure(e.what());
        return false;
    }
    try {
        m_Socket->async_write_some(
            asio::buffer(token->m_Bytes),
            [token](const std::error_code& error, std::size_t bytes) { OnSend(token, error, bytes); });
        m_bSendInFlight = true;
    } catch (const std::exception& e) {
        LogFailure(e.what());
    }
    return true;
}

void TSocket::ForgetSendsLocked() {
    m_bSendInFlight = false;
    m_WaitingSends.clear();
}

void TSocket::OnSend(const std::shared_ptr<OnSendObj>& token, const std::error_code& error, std::size_t bytes) {
    if (!token || !token->m_SendBuffer || !token->m_TSocket) return;
    TSocket& self = *token->m_TSocket;
    std::lock_guard lock(self.m_LockerForSocket);
    if (token->m_iSession != self.m_iSession || !self.m_Socket) return;
    // A failed send leaves its buffer in use (the pool grows past it on the next flush); the
    // connection is broken, so what waits behind it cannot go either.
    if (error) {
        self.ForgetSendsLocked();
        return;
    }
    SocketSendBuf& buffer = *token->m_SendBuffer;
    if (bytes > 0) {
        buffer.AddTransferByteNum(static_cast<std::int32_t>(bytes));
        self.m_UnsentBytes -= std::min(bytes, self.m_UnsentBytes.load());
    }
    if (!buffer.IsFinished()) {
        // Only the bytes not yet transferred go out again, before anything that waits.
        if (!self.StartSendLocked(token->m_SendBuffer, token->m_iSession)) self.ForgetSendsLocked();
        return;
    }
    buffer.SetEmptyFlag(true);
    self.m_bSendInFlight = false;
    while (!self.m_WaitingSends.empty()) {
        std::shared_ptr<SocketSendBuf> next = std::move(self.m_WaitingSends.front());
        self.m_WaitingSends.pop_front();
        if (next->IsFinished()) continue;
        if (self.StartSendLocked(next, token->m_iSession) && self.m_bSendInFlight) return;
    }
}

// ---- receive ----

bool TSocket::RecvFromSocketBuf(LogicRecvHandler* recvHandler) {
    if (!recvHandler) return false;
    if (!IsConnected()) return true;
    std::shared_ptr<SocketRecvBuf> recvBuff = m_SocketRecvBufQueue->GetRecvBuf();
    if (!recvBuff) return true;  // the one receive is still posted
    MemoryStream& stream = recvBuff->GetMemoryStream();
    constexpr auto kReceiveSize = static_cast<std::size_t>(TNetConfig::DEFAULT_SOCKET_RECV_BUFFERSIZE);
    // The receive writes over the array as it is: only the bytes it reports are read from it, so
    // nothing is cleared first.
    stream.Reserve(kReceiveSize);
    recvBuff->SetUsedFlag(true);
    auto token = std::make_shared<OnRecvObj>();
    token->m_RecvBuffer = recvBuff;
    token->m_LogicRecvHandler = recvHandler;
    token->m_TSocket = this;
    token->m_iSession = m_iSession;
    m_RecvData = token;
    std::error_code error;
    std::size_t bytes = 0;
    try {
        std::lock_guard lock(m_LockerForSocket);
        if (!m_Socket) return true;
        // Bytes already waiting are taken at once, on this thread, so that this frame's processing
        // finds them without waiting for a completion thread to wake; only a socket with nothing to
        // read gets a posted receive, which completes when something comes.
        bytes = m_Socket->read_some(asio::buffer(stream.GetBuffer(), kReceiveSize), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            m_Socket->async_read_some(asio::buffer(stream.GetBuffer(), kReceiveSize),
                                      [token](const std::error_code& completion, std::size_t received) {
                                          OnReceive(token, completion, received);
                                      });
            return true;
        }
    } catch (const std::exception& e) {
        LogFailure(e.what());
        return false;
    }
    // What the receive brought, or its end, is handled as a completion's would be.
    OnReceive(token, error, bytes);
    return true;
}

void TSocket::OnReceive(const std::shared_ptr<OnRecvObj>& token, const std::error_code& error, std::size_t bytes) {
    if (!token || !token->m_TSocket) return;
    TSocket& self = *token->m_TSocket;
    std::lock_guard lock(self.m_LockerForSocket);
    // Completions that our own close caused (or that belong to a connection since closed) are ignored.
    if (token->m_iSession != self.m_iSession || error == asio::error::operation_aborted) return;
    try {
        // The platform reports the server's orderly close as end-of-file with no bytes.
        const bool serverClosed = error == asio::error::eof || (!error && bytes == 0);
        if (error && !serverClosed) {
            // A dead connection (reset, for example) is reported like a server close, so the scripts
            // hear of it through disconnectFromServer.
            core::DebugUtil::LogWarning("ex:=[" + error.message() + "]");
            // The receive buffer stays taken: nothing more is read from a connection that ended
            // (a read would report its end again); the next connection has buffers of its own.
            if (self.m_DisconnectHook) self.m_DisconnectHook();
            // The socket has lost its peer: it is no longer connected, from now on, not only once
            // the disconnect has been carried out. An orderly close leaves it connected until then.
            self.m_bConnectedFlag.store(false);
            return;
        }
        const auto count = static_cast<std::int32_t>(bytes);
        if (count < 0) {
            core::DebugUtil::LogWarning("recive error byte =" + std::to_string(count));
            return;
        }
        if (!token->m_RecvBuffer || !token->m_LogicRecvHandler || !token->m_LogicRecvHandler->GetLogicRecvBufQueue())
            return;
        if (serverClosed) {
            // As above, the buffer stays taken until the connection is replaced.
            core::DebugUtil::Log("Server DisConnect!!!");
            // Carried out by the pump at the start of the next frame, on the main thread.
            if (self.m_DisconnectHook) self.m_DisconnectHook();
            return;
        }
        self.HandOverReceived(*token, bytes);
    } catch (const std::exception& e) {
        LogFailure(e.what());
    }
}

void TSocket::HandOverReceived(const OnRecvObj& token, std::size_t bytes) {
    std::shared_ptr<LogicRecvBufQueue> pool = token.m_LogicRecvHandler->GetLogicRecvBufQueue();
    std::shared_ptr<LogicRecvBuffer> chunk = pool->GetEmptyBuf();
    MemoryStream& stream = chunk->GetMemoryStream();
    stream.Seek(0);
    stream.Write(token.m_RecvBuffer->GetMemoryStream().GetBuffer(), bytes);
    stream.Seek(0);
    // The flags hand the bytes over: the chunk to the main thread, the receive buffer back to the pump.
    chunk->SetUsedFlag(true);
    token.m_RecvBuffer->SetUsedFlag(false);
}

bool TSocket::SetSendBufferSize(int bytes) {
    std::lock_guard lock(m_LockerForSocket);
    if (!m_Socket || !m_Socket->is_open()) return false;
    asio::error_code error;
    m_Socket->set_option(asio::socket_base::send_buffer_size(bytes), error);
    return !error;
}

} // namespace net
