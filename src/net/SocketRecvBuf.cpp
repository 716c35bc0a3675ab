/*
 * Empties a receive buffer, storing the flag last so that whoever reads it free sees the stream
 * emptied.
 */
#include "net/SocketRecvBuf.h"

#include "net/TNetConfig.h"

namespace net {

SocketRecvBuf::SocketRecvBuf() : m_MemoryStream(TNetConfig::DEFAULT_SOCKET_RECV_BUFFERSIZE) {}

void SocketRecvBuf::Clear() {
    m_MemoryStream.Seek(0);
    m_MemoryStream.SetLength(0);
    m_bUsedFlag.store(false, std::memory_order_release);
}

} // namespace net
