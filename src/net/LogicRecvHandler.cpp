#include "net/LogicRecvHandler.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "net/TNetConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "net/TSocket.h"

namespace net {

namespace {
const std::string kOnServerMessage = "onServerMessage";

// A packet: its length (counting the bytes after the length field), its message id, its body.
constexpr std::int64_t kLengthBytes = 2;
constexpr std::int64_t kMessageIdBytes = 2;  // also the least length a packet can have

std::int16_t ReadInt16LE(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}
} // namespace

LogicRecvHandler::LogicRecvHandler(TSocket* socket, LuaFuncCaller callLuaFunc)
    : m_Socket(socket),
      m_CallLuaFunc(std::move(callLuaFunc)),
      m_LogicRecvBufQueue(std::make_shared<LogicRecvBufQueue>(TNetConfig::DEFAULT_LOGIC_RECV_QUEUE_SIZE)) {}

bool LogicRecvHandler::Fill() { return m_Socket ? m_Socket->RecvFromSocketBuf(this) : false; }

std::shared_ptr<LogicRecvBufQueue> LogicRecvHandler::GetLogicRecvBufQueue() const {
    std::lock_guard lock(m_LockerForQueue);
    return m_LogicRecvBufQueue;
}

void LogicRecvHandler::Clear() {
    std::shared_ptr<LogicRecvBufQueue> fresh =
        std::make_shared<LogicRecvBufQueue>(TNetConfig::DEFAULT_LOGIC_RECV_QUEUE_SIZE);
    std::shared_ptr<LogicRecvBufQueue> old;
    {
        std::lock_guard lock(m_LockerForQueue);
        old = std::exchange(m_LogicRecvBufQueue, std::move(fresh));
    }
    if (old) old->Clear();
    m_LogicRemainingBuf = MemoryStream();
    m_bStreamLost = false;
    ++m_iClearCount;
}

// ---- processing one chunk ----

bool LogicRecvHandler::ProcessPacket(std::uint8_t&) {
    std::shared_ptr<LogicRecvBufQueue> pool = GetLogicRecvBufQueue();
    if (!pool) return false;
    std::shared_ptr<LogicRecvBuffer> chunkBuffer = pool->GetUsedBuf();
    if (!chunkBuffer) return true;
    if (m_bStreamLost) {
        chunkBuffer->SetUsedFlag(false);
        return true;
    }
    MemoryStream& chunk = chunkBuffer->GetMemoryStream();
    if (m_LogicRemainingBuf.Length() > 0) PrependTail(chunk);

    const Route route = RouteForChunk();
    const std::uint8_t* bytes = chunk.GetBuffer();
    const std::size_t total = chunk.Length();
    std::size_t offset = 0;
    for (;;) {
        const auto left = static_cast<std::int64_t>(total - offset);
        if (left < kLengthBytes) break;
        const std::int64_t length = ReadInt16LE(bytes + offset);
        // A packet not yet complete waits for the next chunk (also a bad length that short).
        if (left < kLengthBytes + length) break;
        if (length < kMessageIdBytes) {
            // The rest of the chunk cannot be framed any more and is dropped. The buffer goes back
            // to the pool at once rather than staying taken until the next disconnect.
            chunkBuffer->SetUsedFlag(false);
            GiveUpStream(length);
            if (m_CallWatch) m_CallWatch(kOnServerMessage, {core::ScriptValue(FRAMING_ERROR)});
            if (m_CallLuaFunc) m_CallLuaFunc(kOnServerMessage, {core::ScriptValue(FRAMING_ERROR)});
            return true;
        }
        const std::uint8_t* packet = bytes + offset + kLengthBytes;
        // After a disconnect inside the handler the rest of the chunk, and its tail, are dropped.
        if (!DeliverPacket(route, ReadInt16LE(packet), packet + kMessageIdBytes,
                           static_cast<std::size_t>(length - kMessageIdBytes))) {
            return true;
        }
        offset += static_cast<std::size_t>(kLengthBytes + length);
    }
    if (offset < total) {
        // Bytes after the last whole packet wait for the next chunk.
        m_LogicRemainingBuf.Seek(m_LogicRemainingBuf.Length());
        m_LogicRemainingBuf.Write(bytes + offset, total - offset);
    }
    chunkBuffer->SetUsedFlag(false);
    return true;
}

// Done before the script hears of the error, so that a handler which disconnects or connects again
// starts from a closed connection.
void LogicRecvHandler::GiveUpStream(std::int64_t badLength) {
    m_bStreamLost = true;
    m_LogicRemainingBuf = MemoryStream();
    if (m_Socket) {
        m_Socket->CloseBroken("packet length " + std::to_string(badLength) +
                              " is below 2: the stream cannot be cut into packets any more");
    }
}

void LogicRecvHandler::PrependTail(MemoryStream& chunk) {
    m_LogicRemainingBuf.Seek(m_LogicRemainingBuf.Length());
    m_LogicRemainingBuf.Write(chunk.Content());
    chunk.Zero();
    chunk.Seek(0);
    chunk.Write(m_LogicRemainingBuf.Content());
    chunk.Seek(0);
    m_LogicRemainingBuf.Zero();
    m_LogicRemainingBuf.SetLength(0);
    m_LogicRemainingBuf.Seek(0);
}

LogicRecvHandler::Route LogicRecvHandler::RouteForChunk() const {
    // With the default caller the running engine's link is found once per chunk; its host is still
    // asked for per packet, as a handler may restart the scripts or take the host away.
    if (const auto* viaHost = m_CallLuaFunc.target<HostCaller>()) return {true, viaHost->link()};
    return {false, nullptr};
}

bool LogicRecvHandler::DeliverPacket(const Route& route, std::int16_t messageId, const std::uint8_t* body,
                                     std::size_t bodySize) {
    if (!m_CallLuaFunc) return true;
    if (m_CallWatch) {
        m_CallWatch(kOnServerMessage, {core::ScriptValue(std::int32_t{messageId}),
                                       core::ScriptBytes{std::string(reinterpret_cast<const char*>(body), bodySize)}});
    }
    const std::uint64_t clearsBefore = m_iClearCount;
    try {
        if (route.viaRunningHost) {
            // The script host pushes the body from the chunk itself.
            if (core::ScriptCaller* host = route.link ? route.link->caller() : nullptr) {
                host->CallLuaFuncWithBytes(kOnServerMessage, messageId,
                                           std::string_view(reinterpret_cast<const char*>(body), bodySize));
            }
        } else {
            // The argument list is reused from packet to packet: the body's string keeps its
            // capacity, so a steady stream of packets costs no allocation here.
            *std::get_if<std::int32_t>(&m_PacketArgs[0]) = messageId;
            std::string& bytes = std::get_if<core::ScriptBytes>(&m_PacketArgs[1])->bytes;
            bytes.resize(bodySize);
            if (bodySize > 0) std::memcpy(bytes.data(), body, bodySize);
            m_CallLuaFunc(kOnServerMessage, m_PacketArgs);
        }
    } catch (const std::exception& e) {
        // One faulty handler must not cost the packets after it. The error goes to standard output,
        // and to the engine's log at error level, where every other script error is found; both
        // show it as the log does, a huge text cut.
        std::cout << engine::Log::shown(e.what()) << std::endl;
        ReportScriptError(e);
    }
    return m_iClearCount == clearsBefore;
}

void LogicRecvHandler::ReportScriptError(const std::exception& error) const {
    const std::string context = kOnServerMessage + ": ";
    if (const auto* viaHost = m_CallLuaFunc.target<HostCaller>()) {
        viaHost->engine().reportError(error, context);
    } else {
        engine::Log::exception(error, context);
    }
}

} // namespace net
