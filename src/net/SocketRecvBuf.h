#pragma once
#include <atomic>
#include <cstdint>

#include "net/MemoryStream.h"

namespace net {

// The memory of one posted receive. While the used flag is true the bytes belong to the receive
// completion; once it is false again they belong to the main thread.
class SocketRecvBuf {
public:
    SocketRecvBuf();

    // The flag hands the bytes over: what was written before it is set is seen by the side that
    // reads it set.
    void SetUsedFlag(bool bFlag) { m_bUsedFlag.store(bFlag, std::memory_order_release); }
    bool GetUsedFlag() const { return m_bUsedFlag.load(std::memory_order_acquire); }
    MemoryStream& GetMemoryStream() { return m_MemoryStream; }
    // Empties the buffer and marks it free; only the side that owns the bytes calls this.
    void Clear();

    std::int32_t m_indexInPool = -1;  // pool position at which it was last taken

private:
    MemoryStream m_MemoryStream;
    std::atomic<bool> m_bUsedFlag{false};
};

} // namespace net
