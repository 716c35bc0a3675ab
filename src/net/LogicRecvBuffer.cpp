/*
 * Empties a chunk's stream before releasing its flag for reuse.
 */
#include "net/LogicRecvBuffer.h"

namespace net {

void LogicRecvBuffer::Clear() {
    m_MemoryStream.SetLength(0);
    m_MemoryStream.Seek(0);
    m_bUsedFlag.store(false, std::memory_order_release);
}

} // namespace net
