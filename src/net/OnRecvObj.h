#pragma once
#include <cstdint>
#include <memory>

#include "net/SocketRecvBuf.h"

namespace net {

class TSocket;
class LogicRecvHandler;

// The token of one asynchronous receive: the buffer receiving, the reassembler whose logic pool
// takes the chunk, and the transport.
struct OnRecvObj {
    std::shared_ptr<SocketRecvBuf> m_RecvBuffer;
    LogicRecvHandler* m_LogicRecvHandler = nullptr;
    TSocket* m_TSocket = nullptr;
    std::uint64_t m_iSession = 0;  // the transport's session the receive was posted in
};

} // namespace net
