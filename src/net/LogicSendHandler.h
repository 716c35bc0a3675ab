#pragma once
#include <cstdint>
#include <span>

#include "net/MemoryStream.h"

namespace net {
class ByteBuffer;
}

namespace net {

class TSocket;

// Collects the bytes of outgoing packets until the next flush. The framework adds no header: the
// scripts' ByteBuffer content is appended unchanged, and everything written in one frame leaves
// in one send.
class LogicSendHandler {
public:
    explicit LogicSendHandler(TSocket* socket);
    ~LogicSendHandler();
    LogicSendHandler(const LogicSendHandler&) = delete;
    LogicSendHandler& operator=(const LogicSendHandler&) = delete;

    // Appends the buffer's whole content; returns the number of bytes appended. A reading buffer
    // cannot be sent: its ToBytes failure passes to the caller.
    std::int32_t WritePacket(const ByteBuffer& buffer);
    // Appends these bytes, as WritePacket does a buffer's.
    void Append(std::span<const std::uint8_t> bytes);
    // Hands the pending bytes to the transport, which takes them only while the connection is up.
    bool Flush();
    std::int32_t SendBufSize() const { return static_cast<std::int32_t>(m_LogicSendBuf.Length()); }
    MemoryStream& GetLogicSendBuf() { return m_LogicSendBuf; }
    // Discards the pending bytes.
    void ClearUp();

private:
    TSocket* m_Socket;
    MemoryStream m_LogicSendBuf;
};

} // namespace net
