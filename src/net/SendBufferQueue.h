#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "net/SocketSendBuf.h"

namespace net {

// The send pool. Only the main thread takes buffers from it, so it has no lock of its own;
// completion threads touch only a buffer's own flags.
class SendBufferQueue {
public:
    explicit SendBufferQueue(std::int32_t iQueueSize);

    // A free, cleared buffer for new outgoing bytes; the pool grows by one when every buffer is
    // still sending. Never hands out a buffer whose send is in progress.
    std::shared_ptr<SocketSendBuf> GetBuf();
    std::int32_t GetBuffNum() const { return static_cast<std::int32_t>(m_SendList.size()); }
    // Number of buffers the pool was created with.
    std::int32_t GetQueueSize() const { return m_iQueueSize; }
    // The buffers in creation order, for inspection on the main thread.
    const std::vector<std::shared_ptr<SocketSendBuf>>& GetSendList() const { return m_SendList; }

private:
    void Resize(std::int32_t iQueueSize);
    std::shared_ptr<SocketSendBuf> Take(std::shared_ptr<SocketSendBuf> buffer);

    std::vector<std::shared_ptr<SocketSendBuf>> m_SendList;
    std::int32_t m_iPos = 0;
    std::int32_t m_iQueueSize = 0;
};

} // namespace net
