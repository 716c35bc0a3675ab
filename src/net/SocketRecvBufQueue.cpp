#include "net/SocketRecvBufQueue.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/DebugUtil.h"
#include "net/TNetConfig.h"

namespace net {

SocketRecvBufQueue::SocketRecvBufQueue() { Resize(TNetConfig::DEFAULT_SOCKET_RECV_QUEUE_SIZE); }

void SocketRecvBufQueue::Resize(std::int32_t iQueueSize) {
    for (std::int32_t i = 0; i < iQueueSize; ++i) m_RecvList.push_back(std::make_shared<SocketRecvBuf>());
}

std::int32_t SocketRecvBufQueue::GetBuffNum() const {
    std::lock_guard lock(m_LockerForRecvList);
    return static_cast<std::int32_t>(m_RecvList.size());
}

std::shared_ptr<SocketRecvBuf> SocketRecvBufQueue::GetRecvBuf() {
    // The list is made whole by the constructor and never changes, so a frame whose receive is
    // still posted learns it from the flags alone, without the lock.
    if (std::all_of(m_RecvList.begin(), m_RecvList.end(), [](const auto& entry) { return entry->GetUsedFlag(); })) {
        return nullptr;
    }
    std::lock_guard lock(m_LockerForRecvList);
    const std::size_t entries = m_RecvList.size();
    try {
        for (std::size_t i = 0; i < entries; ++i) {
            if (static_cast<std::size_t>(m_iPos) >= m_RecvList.size()) m_iPos = 0;
            const auto& entry = m_RecvList.at(static_cast<std::size_t>(m_iPos));
            if (entry->GetUsedFlag()) {
                ++m_iPos;
                continue;
            }
            entry->Clear();
            entry->m_indexInPool = m_iPos;
            ++m_iPos;
            if (static_cast<std::size_t>(m_iPos) >= m_RecvList.size()) m_iPos = 0;
            return entry;
        }
    } catch (const std::exception& e) {
        core::DebugUtil::LogWarning("ex:=[" + std::string(e.what()) + "]");
        m_iPos = 0;
    }
    // The pool never grows: no receive is posted until its buffer is free again.
    return nullptr;
}

} // namespace net
