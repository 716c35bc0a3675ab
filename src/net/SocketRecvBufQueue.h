#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "net/SocketRecvBuf.h"

namespace net {

// The socket receive pool: one buffer, never more, so at most one receive is posted at a time.
class SocketRecvBufQueue {
public:
    SocketRecvBufQueue();

    // A free, cleared buffer, or nullptr while the receive posted into it has not completed.
    // The caller marks it used.
    std::shared_ptr<SocketRecvBuf> GetRecvBuf();
    std::int32_t GetBuffNum() const;

private:
    void Resize(std::int32_t iQueueSize);

    std::vector<std::shared_ptr<SocketRecvBuf>> m_RecvList;
    std::int32_t m_iPos = 0;
    mutable std::mutex m_LockerForRecvList;
};

} // namespace net
