#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/LogicRecvHandler.h"
#include "net/LogicSendHandler.h"
#include "net/LuaFuncCaller.h"
#include "net/TSocket.h"

namespace net {
class ByteBuffer;
}

namespace net {

using OnConnectCallback = std::function<void()>;

// Owns a transport and its two handlers and runs one pump step per frame. Main thread only.
class NetManager {
public:
    explicit NetManager(LuaFuncCaller callLuaFunc);
    ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    void initCallback(OnConnectCallback successed, OnConnectCallback failed);
    // The transport's connect; a failure raised there is raised again carrying its text.
    bool Connect(const std::string& ip, std::int32_t port);
    // The same, given up when not done within overTimeMillSec.
    bool Connect(const std::string& ip, std::int32_t port, std::int32_t overTimeMillSec);
    // Closes the transport and discards received chunks, any partial packet and unflushed bytes;
    // returns how many bytes queued for the server it dropped unsent.
    std::size_t Disconnect();
    // Queues the buffer's bytes for the next flush. Throws std::runtime_error, queueing nothing,
    // when they would make QueuedBytes() pass TNetConfig::MAX_QUEUED_SEND_BYTES.
    void Send(const ByteBuffer& buffer);
    // Bytes held for the server: queued for the next flush and handed to the socket but not written.
    std::size_t QueuedBytes() const;
    // What the last connect that started dropped: bytes an earlier connection left unsent.
    std::size_t DroppedAtConnect() const { return m_DroppedAtConnect; }
    // One pump step: connect outcome, post a receive, flush, process at most one chunk.
    void Update();
    // Turns a completed connect into its callback; the state changes before the callback runs.
    void CheckConnect();
    bool ProcessInput();
    bool ProcessOutput();
    bool ProcessCommand();
    bool IsConnected() const;
    std::int32_t GetSocketError() const;
    TSocket* getTSocket() { return m_Socket.get(); }
    LogicRecvHandler* GetLogicRecvHandler() { return m_LogicRecvHandler.get(); }
    LogicSendHandler* GetLogicSendHandler() { return m_LogicSendHandler.get(); }
    // Disconnect, then drop the transport and both handlers.
    void ClearUp();

    void SetLuaFuncCaller(LuaFuncCaller callLuaFunc);
    // Told of every packet before Lua hears of it (LogicRecvHandler::SetCallWatch).
    void SetCallWatch(LuaCallWatch watch);
    // The transport's hook for a server-side close.
    void SetDisconnectHook(TSocket::DisconnectHook hook);

private:
    NetManager(std::unique_ptr<TSocket> socket, LuaFuncCaller callLuaFunc);

    OnConnectCallback m_OnConnectSuccessed;
    OnConnectCallback m_OnConnectFailed;
    std::uint8_t m_serverMsgIndex = 0;
    // The framer holds bytes queued while a connection was up: they belong to it, not to the next.
    bool m_bQueuedForAConnection = false;
    std::size_t m_DroppedAtConnect = 0;
    std::unique_ptr<LogicRecvHandler> m_LogicRecvHandler;
    std::unique_ptr<LogicSendHandler> m_LogicSendHandler;
    // Declared last so that it goes first: its completion threads, which hand received bytes to
    // the reassembler, are joined before the handlers they name are destroyed.
    std::unique_ptr<TSocket> m_Socket;
};

} // namespace net
