#pragma once
#include <atomic>
#include <cstdint>

#include "net/MemoryStream.h"

namespace net {

// One received chunk waiting for the reassembler. Its bytes belong to the receive completion that
// fills it until the used flag turns true, then to the main thread until the flag is cleared.
class LogicRecvBuffer {
public:
    LogicRecvBuffer() = default;

    // The flag hands the bytes over: what was written before it is set is seen by the side that
    // reads it set.
    void SetUsedFlag(bool bFlag) { m_bUsedFlag.store(bFlag, std::memory_order_release); }
    bool GetUsedFlag() const { return m_bUsedFlag.load(std::memory_order_acquire); }
    MemoryStream& GetMemoryStream() { return m_MemoryStream; }
    // Empties the buffer and marks it free; only the side that owns the bytes calls this.
    void Clear();

    std::int32_t m_indexInPool = -1;  // sequence number given when it was taken for filling

private:
    MemoryStream m_MemoryStream;
    std::atomic<bool> m_bUsedFlag{false};
};

} // namespace net
