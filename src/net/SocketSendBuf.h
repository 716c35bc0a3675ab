#pragma once
#include <cstdint>
#include <mutex>

#include "net/MemoryStream.h"

namespace net {

// One buffer of outgoing bytes. The main thread fills it while it is free; from then on until the
// last byte is reported sent, its send completions own it. Flags and count have locks of their own.
class SocketSendBuf {
public:
    SocketSendBuf() = default;

    void SetEmptyFlag(bool bFlag);
    bool GetEmptyFlag() const;
    MemoryStream& GetMemoryStream() { return m_MemoryStream; }
    std::int32_t GetTransferByteNum() const;
    // True when every byte of the stream has been reported sent.
    bool IsFinished() const;
    // A negative count changes nothing; the total never exceeds the stream's length.
    void AddTransferByteNum(std::int32_t iBytesTransferred);
    // Empties the buffer and marks it free. Only the thread that owns the buffer calls this.
    void Clear();

private:
    MemoryStream m_MemoryStream;
    bool m_bEmptyFlag = true;
    std::int32_t m_iTransferNum = 0;
    mutable std::mutex m_LockerForTransfer;
    mutable std::mutex m_LockerForEmptyFlag;
};

} // namespace net
