#include "net/LogicRecvBuffer.h"

namespace net {

void LogicRecvBuffer::SetUsedFlag(bool bFlag) {
    std::lock_guard lock(m_LockerForUsedFlag);
    m_bUsedFlag = bFlag;
}

bool LogicRecvBuffer::GetUsedFlag() const {
    std::lock_guard lock(m_LockerForUsedFlag);
    return m_bUsedFlag;
}

void LogicRecvBuffer::Clear() {
    m_MemoryStream.Zero();
    m_MemoryStream.SetLength(0);
    m_MemoryStream.Seek(0);
    m_bUsedFlag = false;
}

} // namespace net
