#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "net/SocketSendBuf.h"

namespace net {

class TSocket;

// The token of one asynchronous send: the buffer being sent, its transport, and the bytes handed
// to the socket (a copy, so the buffer's stream is never read by the socket while it sends).
struct OnSendObj {
    std::shared_ptr<SocketSendBuf> m_SendBuffer;
    TSocket* m_TSocket = nullptr;
    std::uint64_t m_iSession = 0;  // the transport's session the send belongs to
    std::vector<std::uint8_t> m_Bytes;
};

} // namespace net
