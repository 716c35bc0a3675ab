/*
 * Hands received chunks from the completion threads to the main thread in sequence order, reusing
 * buffers between them. GetEmptyBuf numbers a buffer with m_iEmptyPos, the filler sets its used
 * flag, and GetUsedBuf gives it out once m_iUsedPos reaches that number. The consumer clears the
 * flag when done, which makes the buffer reusable. The list and the numbering change under one
 * lock, while the flags may change without it.
 */
#include "net/LogicRecvBufQueue.h"

#include <exception>
#include <string>

#include "core/DebugUtil.h"

namespace net {

LogicRecvBufQueue::LogicRecvBufQueue(std::int32_t iQueueSize) : m_iQueueSize(iQueueSize) { Resize(iQueueSize); }

// Only appends. A size of zero or less adds nothing, and GetEmptyBuf then creates buffers on
// demand.
void LogicRecvBufQueue::Resize(std::int32_t iQueueSize) {
    for (std::int32_t i = 0; i < iQueueSize; ++i) m_RecvList.push_back(std::make_shared<LogicRecvBuffer>());
}

std::int32_t LogicRecvBufQueue::GetBuffNum() const {
    std::lock_guard lock(m_LockerForRecvList);
    return static_cast<std::int32_t>(m_RecvList.size());
}

std::int32_t LogicRecvBufQueue::GetUsedPos() const {
    std::lock_guard lock(m_LockerForRecvList);
    return m_iUsedPos;
}

// ---- taking a buffer for filling (completion thread) ----

std::shared_ptr<LogicRecvBuffer> LogicRecvBufQueue::GetEmptyBuf() {
    std::lock_guard lock(m_LockerForRecvList);
    std::shared_ptr<LogicRecvBuffer> last;
    try {
        for (std::size_t i = 0; i < m_RecvList.size(); ++i) {
            const auto& entry = m_RecvList.at(i);
            if (!entry->GetUsedFlag()) return TakeForFilling(entry);
            last = entry;
        }
    } catch (const std::exception& e) {
        core::DebugUtil::LogWarning("ex:=[" + std::string(e.what()) + "]");
        m_iEmptyPos = 0;
    }
    // The consumer clears flags without this lock, so the last buffer may have become free since
    // the loop looked at it; using it avoids growing the pool.
    if (last && !last->GetUsedFlag()) return TakeForFilling(std::move(last));
    auto created = std::make_shared<LogicRecvBuffer>();
    m_RecvList.push_back(created);
    return TakeForFilling(std::move(created));
}

// The caller must hold the list lock, so that numbers follow the order of taking.
std::shared_ptr<LogicRecvBuffer> LogicRecvBufQueue::TakeForFilling(std::shared_ptr<LogicRecvBuffer> buffer) {
    buffer->Clear();
    buffer->m_indexInPool = m_iEmptyPos++;
    return buffer;
}

// ---- taking the next chunk (main thread) ----

std::shared_ptr<LogicRecvBuffer> LogicRecvBufQueue::GetUsedBuf() {
    if (m_iUsedPos.load(std::memory_order_relaxed) == m_iEmptyPos.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard lock(m_LockerForRecvList);
    try {
        for (std::size_t i = 0; i < m_RecvList.size(); ++i) {
            const auto& entry = m_RecvList.at(i);
            // If chunks 5 and 6 are taken and 6 is filled first, 6 is passed over and nullptr is
            // returned until 5 is flagged.
            if (entry->GetUsedFlag() && entry->m_indexInPool == m_iUsedPos) {
                ++m_iUsedPos;
                entry->GetMemoryStream().Seek(0);
                // The flag stays set, which keeps GetEmptyBuf from reusing the buffer until the
                // caller clears it.
                return entry;
            }
        }
    } catch (const std::exception&) {
        m_iUsedPos = 0;
    }
    return nullptr;
}

// Old sequence numbers stay in the buffers, but GetUsedBuf ignores unflagged ones and
// TakeForFilling renumbers them.
void LogicRecvBufQueue::Clear() {
    std::lock_guard lock(m_LockerForRecvList);
    m_iEmptyPos = 0;
    m_iUsedPos = 0;
    for (const auto& entry : m_RecvList) {
        entry->SetUsedFlag(false);
        entry->Clear();
    }
}

} // namespace net
