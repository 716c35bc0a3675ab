/*
 * Tracks how many bytes of one outgoing buffer are sent and whether it is free for reuse.
 */
#include "net/SocketSendBuf.h"

#include <algorithm>

namespace net {

void SocketSendBuf::SetEmptyFlag(bool bFlag) {
    std::lock_guard lock(m_LockerForEmptyFlag);
    m_bEmptyFlag = bFlag;
}

bool SocketSendBuf::GetEmptyFlag() const {
    std::lock_guard lock(m_LockerForEmptyFlag);
    return m_bEmptyFlag;
}

std::int32_t SocketSendBuf::GetTransferByteNum() const {
    std::lock_guard lock(m_LockerForTransfer);
    return m_iTransferNum;
}

bool SocketSendBuf::IsFinished() const {
    std::lock_guard lock(m_LockerForTransfer);
    // An empty stream counts as finished, since 0 equals 0.
    return static_cast<std::size_t>(m_iTransferNum) == m_MemoryStream.Length();
}

void SocketSendBuf::AddTransferByteNum(std::int32_t iBytesTransferred) {
    std::lock_guard lock(m_LockerForTransfer);
    if (iBytesTransferred < 0) return;
    const auto length = static_cast<std::int64_t>(m_MemoryStream.Length());
    // Summed in 64 bits so that it cannot overflow, then capped: at 90 of 100 bytes, a report of
    // 20 gives 100.
    m_iTransferNum =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{m_iTransferNum} + iBytesTransferred, length));
}

void SocketSendBuf::Clear() {
    m_MemoryStream.Zero();
    m_MemoryStream.Seek(0);
    m_MemoryStream.SetLength(0);
    // Count and flag are written without their locks, so no completion may still be using the
    // buffer.
    m_iTransferNum = 0;
    m_bEmptyFlag = true;
}

} // namespace net
