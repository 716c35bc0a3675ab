#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "net/LogicRecvBuffer.h"

namespace net {

// The logic receive pool: a first-in first-out queue of received chunks built on sequence
// numbers. Receive completions take buffers for filling; the main thread takes the filled ones
// strictly in the order they were taken for filling.
class LogicRecvBufQueue {
public:
    explicit LogicRecvBufQueue(std::int32_t iQueueSize);

    // Completion thread: a cleared buffer for a new chunk, numbered in arrival order; grows the
    // pool when every buffer holds a chunk. The filler marks it used once the bytes are in.
    std::shared_ptr<LogicRecvBuffer> GetEmptyBuf();
    // Main thread: the next chunk in arrival order, seeked to 0, or nullptr when it is not filled yet.
    std::shared_ptr<LogicRecvBuffer> GetUsedBuf();
    // Both sequence counters back to 0, every buffer cleared and free.
    void Clear();

    std::int32_t GetBuffNum() const;
    // Number of buffers the pool was created with.
    std::int32_t GetQueueSize() const { return m_iQueueSize; }
    // Sequence number of the next chunk to hand out (how many chunks have left the pool).
    std::int32_t GetUsedPos() const;

private:
    void Resize(std::int32_t iQueueSize);
    std::shared_ptr<LogicRecvBuffer> TakeForFilling(std::shared_ptr<LogicRecvBuffer> buffer);

    std::vector<std::shared_ptr<LogicRecvBuffer>> m_RecvList;
    // Written under the list lock; the main thread compares them without it, so that a frame with
    // no chunk taken for filling since the last costs no lock.
    std::atomic<std::int32_t> m_iEmptyPos{0};
    std::atomic<std::int32_t> m_iUsedPos{0};
    std::int32_t m_iQueueSize = 0;
    mutable std::mutex m_LockerForRecvList;
};

} // namespace net
