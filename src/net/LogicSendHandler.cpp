/*
 * Queues outgoing bytes back to back in one memory stream; Flush passes the whole handler to the
 * socket, and ClearUp empties the stream but keeps its grown capacity.
 */
#include "net/LogicSendHandler.h"

#include "net/ByteBuffer.h"
#include "net/TNetConfig.h"
#include "net/TSocket.h"

namespace net {

LogicSendHandler::LogicSendHandler(TSocket* socket)
    : m_Socket(socket), m_LogicSendBuf(TNetConfig::DEFAULT_SOCKET_OUTPUT_BUFFERSIZE) {}

LogicSendHandler::~LogicSendHandler() { ClearUp(); }

std::int32_t LogicSendHandler::WritePacket(const ByteBuffer& buffer) {
    const std::vector<std::uint8_t> bytes = buffer.ToBytes();
    Append(bytes);
    return static_cast<std::int32_t>(bytes.size());
}

void LogicSendHandler::Append(std::span<const std::uint8_t> bytes) {
    // Writing always appends, whatever was flushed before.
    m_LogicSendBuf.Seek(m_LogicSendBuf.Length());
    m_LogicSendBuf.Write(bytes);
}

bool LogicSendHandler::Flush() { return m_Socket ? m_Socket->SendToSocketBuf(this) : false; }

void LogicSendHandler::ClearUp() {
    // Zero covers only the current length, so it must run before SetLength(0), or the old bytes
    // would stay in the array.
    m_LogicSendBuf.Zero();
    m_LogicSendBuf.SetLength(0);
    m_LogicSendBuf.Seek(0);
}

} // namespace net
