#pragma once
#include <cstdint>
#include <mutex>

#include "net/MemoryStream.h"

namespace net {

// One received chunk waiting for the reassembler. Its bytes belong to the receive completion that
// fills it until the used flag turns true, then to the main thread until the flag is cleared.
class LogicRecvBuffer {
public:
    LogicRecvBuffer() = default;

    void SetUsedFlag(bool bFlag);
    bool GetUsedFlag() const;
    MemoryStream& GetMemoryStream() { return m_MemoryStream; }
    // Empties the buffer and marks it free; only the side that owns the bytes calls this.
    void Clear();

    std::int32_t m_indexInPool = -1;  // sequence number given when it was taken for filling

private:
    MemoryStream m_MemoryStream;
    bool m_bUsedFlag = false;
    mutable std::mutex m_LockerForUsedFlag;
};

} // namespace net
