#include "net/SocketRecvBuf.h"

#include "net/TNetConfig.h"

namespace net {

SocketRecvBuf::SocketRecvBuf() : m_MemoryStream(TNetConfig::DEFAULT_SOCKET_RECV_BUFFERSIZE) {}

void SocketRecvBuf::SetUsedFlag(bool bFlag) {
    std::lock_guard lock(m_LockerForUsedFlag);
    m_bUsedFlag = bFlag;
}

bool SocketRecvBuf::GetUsedFlag() const {
    std::lock_guard lock(m_LockerForUsedFlag);
    return m_bUsedFlag;
}

void SocketRecvBuf::Clear() {
    m_MemoryStream.Zero();
    m_MemoryStream.Seek(0);
    m_MemoryStream.SetLength(0);
    m_bUsedFlag = false;
}

} // namespace net
