/*
 * Hands out send buffers from a ring that grows when all are busy. The search starts at m_iPos,
 * skips buffers still sending and passes its pick to Take, which clears it and moves the position
 * on. The pick still counts as free until the caller sets its empty flag to false, so that must
 * happen before the next GetBuf.
 */
#include "net/SendBufferQueue.h"

#include <exception>
#include <string>

#include "core/DebugUtil.h"

namespace net {

SendBufferQueue::SendBufferQueue(std::int32_t iQueueSize) : m_iQueueSize(iQueueSize) { Resize(iQueueSize); }

void SendBufferQueue::Resize(std::int32_t iQueueSize) {
    for (std::int32_t i = 0; i < iQueueSize; ++i) m_SendList.push_back(std::make_shared<SocketSendBuf>());
}

std::shared_ptr<SocketSendBuf> SendBufferQueue::GetBuf() {
    std::shared_ptr<SocketSendBuf> last;
    const std::size_t entries = m_SendList.size();
    for (std::size_t i = 0; i < entries; ++i) {
        if (static_cast<std::size_t>(m_iPos) >= m_SendList.size()) m_iPos = 0;
        std::shared_ptr<SocketSendBuf> entry;
        try {
            entry = m_SendList.at(static_cast<std::size_t>(m_iPos));
        } catch (const std::exception& e) {
            core::DebugUtil::LogWarning("ex:=[" + std::string(e.what()) + "]");
            m_iPos = 0;
            break;
        }
        if (entry->GetEmptyFlag()) return Take(std::move(entry));
        ++m_iPos;
        last = std::move(entry);
    }
    // Every buffer is still sending: take the last one if its send has finished meanwhile, else grow.
    if (last && last->GetEmptyFlag()) return Take(std::move(last));
    // With one busy buffer, the new one lands at index 1; Take moves m_iPos from 1 to 2, which
    // wraps to 0.
    auto created = std::make_shared<SocketSendBuf>();
    m_SendList.push_back(created);
    return Take(std::move(created));
}

std::shared_ptr<SocketSendBuf> SendBufferQueue::Take(std::shared_ptr<SocketSendBuf> buffer) {
    buffer->Clear();
    ++m_iPos;
    if (static_cast<std::size_t>(m_iPos) >= m_SendList.size()) m_iPos = 0;
    return buffer;
}

} // namespace net
