#pragma once
#include <cstdint>
#include <mutex>

#include "net/MemoryStream.h"

namespace net {

// The memory of one posted receive. While the used flag is true the bytes belong to the receive
// completion; once it is false again they belong to the main thread.
class SocketRecvBuf {
public:
    SocketRecvBuf();

    void SetUsedFlag(bool bFlag);
    bool GetUsedFlag() const;
    MemoryStream& GetMemoryStream() { return m_MemoryStream; }
    // Empties the buffer and marks it free; only the side that owns the bytes calls this.
    void Clear();

    std::int32_t m_indexInPool = -1;  // pool position at which it was last taken

private:
    MemoryStream m_MemoryStream;
    bool m_bUsedFlag = false;
    mutable std::mutex m_LockerForUsedFlag;
};

} // namespace net
