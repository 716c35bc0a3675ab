#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "net/CompletionThreadPool.h"
#include "net/NetStatus.h"
#include "net/OnRecvObj.h"
#include "net/OnSendObj.h"
#include "net/SendBufferQueue.h"
#include "net/SocketRecvBufQueue.h"

namespace net {

class LogicSendHandler;
class LogicRecvHandler;

// The one TCP connection to the game server. Everything but the completion handlers runs on the
// main thread; the handlers run on the completion threads and only set the state, count sent
// bytes, move received bytes into the reassembler's logic pool and write log lines. A receive that
// finds bytes waiting completes on the main thread, through the same handler.
//
// Locks: m_LockerForSocket guards the socket object, its identity and the session number; a
// receive completion holds it while it hands its bytes over, so that once Close has returned no
// completion of the closed session touches the pools any more. It is taken before a pool's list
// lock and before a buffer's flag lock, never after them.
class TSocket {
public:
    // What the transport does when it sees the server close the connection (or the connection
    // die): called on a completion thread, for the current session only, under the socket lock.
    using DisconnectHook = std::function<void()>;

    TSocket();
    ~TSocket();
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    // Connect with DEFAULT_SOCKET_CONNECT_RETRY_CNT attempts to start it and a time-out of
    // DEFAULT_SOCKET_CONNECT_OVERTIME_MILLSEC; a failure raised inside is raised again carrying its
    // text.
    bool Connect(const std::string& ip, std::int32_t port);
    // Starts a connect; false while connecting or connected, or when the address or socket cannot be
    // made (logged). The outcome is recorded in netStatus() by the connect completion. A connect
    // that has not completed overTimeMillSec after it began (at least 1 ms) is given up: the socket
    // closes and the outcome is a failure with the socket error "timed out" (ETIMEDOUT).
    bool Connect(const std::string& ip, std::int32_t port, std::int32_t retryCnt, std::int32_t overTimeMillSec);
    // Closes a connected socket; in every case back to SOCKET_TYEP_INIT. A connect still in
    // progress is not cancelled. Idempotent. Returns how many bytes handed to sends it dropped
    // unwritten (see UnsentBytes).
    std::size_t Close();
    void DisConnect() { Close(); }
    // Gives up a connection whose byte stream can no longer be trusted (it cannot be framed):
    // logs "ex:=[reason]", closes the socket and raises the disconnect hook, as a dead connection
    // does. Main thread.
    void CloseBroken(const std::string& reason);
    // Close, but only while connected.
    void Reset();

    // Connected and not known to be broken: the socket is open, its connect succeeded and no
    // receive has failed on it since (a reset or a dead peer). Lock-free and without a system call,
    // so that the frame's receive and flush may ask every frame.
    bool IsConnected() const;
    // Bytes handed to sends of the current connection that the socket has not written yet (in
    // flight, waiting behind a send, or left by a send that failed). Safe from any thread.
    std::size_t UnsentBytes() const { return m_UnsentBytes.load(); }
    std::int32_t GetSocketError() const { return m_SocketError.load(); }
    // Sets the kernel's send buffer of the open socket (under the socket's lock); false when
    // there is no open socket. Tests use a small one to force partial sends.
    bool SetSendBufferSize(int bytes);
    const asio::ip::tcp::endpoint& GetIPEndPoint() const { return m_IPAndPoint; }
    NetStatus netStatus() const { return mSocketType.load(); }
    void netStatus(NetStatus status) { mSocketType.store(status); }
    void SetConnectFlag(bool bConnectFlag);
    // Replaces the hook; an empty one makes a server close change nothing but the transport.
    void SetDisconnectHook(DisconnectHook hook);

    // Moves the framer's pending bytes into one send buffer and starts sending it; while the
    // connection is not up the bytes stay in the framer.
    bool SendToSocketBuf(LogicSendHandler* logicSendHandler);
    // When no receive is posted: takes what the socket holds now (at most one buffer's worth) into
    // the logic pool, or posts a receive when it holds nothing.
    bool RecvFromSocketBuf(LogicRecvHandler* recvHandler);

    SendBufferQueue& GetSendBufQueue() { return *m_SocketSendBufQueue; }
    SocketRecvBufQueue& GetRecvBufQueue() { return *m_SocketRecvBufQueue; }

    // ---- completion handlers (completion threads) ----
    static void OnConnect(TSocket* token, std::uint64_t socketId, const std::error_code& error);
    static void OnConnectTimeOut(TSocket* token, std::uint64_t socketId, const std::error_code& error);
    static void OnSend(const std::shared_ptr<OnSendObj>& token, const std::error_code& error, std::size_t bytes);
    static void OnReceive(const std::shared_ptr<OnRecvObj>& token, const std::error_code& error, std::size_t bytes);

private:
    void SetSocketError(std::int32_t error) { m_SocketError.store(error); }
    // Records whether m_Socket is there and open; the caller holds m_LockerForSocket.
    void SetSocketOpenLocked(bool open) { m_bSocketOpen.store(open); }
    asio::ip::address ResolveAddress(const std::string& ip);
    void DisposeOldSocket();
    void CreateSocket();
    void BeginConnect(std::int32_t overTimeMillSec);
    bool Send(const std::shared_ptr<SocketSendBuf>& sendBuff, std::uint64_t session);
    // Starts the asynchronous send of the buffer's untransferred bytes; the caller holds
    // m_LockerForSocket and no other send is in flight.
    bool StartSendLocked(const std::shared_ptr<SocketSendBuf>& sendBuff, std::uint64_t session);
    // A new session starts with no send in flight and none waiting. Caller holds m_LockerForSocket.
    void ForgetSendsLocked();
    void HandOverReceived(const OnRecvObj& token, std::size_t bytes);

    // Declared first so that it goes last: the socket and the timer must be gone before their I/O
    // context.
    CompletionThreadPool m_Threads;
    // Ends a connect that takes too long; used under m_LockerForSocket only.
    asio::steady_timer m_ConnectTimer{m_Threads.context()};

    asio::ip::tcp::endpoint m_IPAndPoint;
    std::unique_ptr<asio::ip::tcp::socket> m_Socket;
    std::shared_ptr<OnRecvObj> m_RecvData;
    std::atomic<bool> m_bConnectedFlag{false};
    // m_Socket exists and is open; written under m_LockerForSocket, read without it.
    std::atomic<bool> m_bSocketOpen{false};
    std::atomic<std::int32_t> m_SocketError{0};
    // Written under m_LockerForSocket, read without it.
    std::atomic<std::size_t> m_UnsentBytes{0};
    std::atomic<NetStatus> mSocketType{NetStatus::SOCKET_TYEP_INIT};
    std::unique_ptr<SendBufferQueue> m_SocketSendBufQueue;
    std::unique_ptr<SocketRecvBufQueue> m_SocketRecvBufQueue;

    mutable std::mutex m_LockerForSocket;
    // Identity of the current socket: a connect completion of a replaced socket is ignored.
    std::uint64_t m_iSocketId = 0;
    // Session number, advanced by every Close and Connect: completions of sends and receives
    // started before are our own close's leftovers and are ignored.
    std::uint64_t m_iSession = 0;
    // One send in flight at a time: buffers flushed meanwhile wait here, in order, so that the
    // bytes of later frames never overtake the rest of an earlier partial send.
    bool m_bSendInFlight = false;
    std::deque<std::shared_ptr<SocketSendBuf>> m_WaitingSends;
    DisconnectHook m_DisconnectHook;
};

} // namespace net
