#include "net/LogicRecvHandler.h"

#include <algorithm>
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
    // Only this thread replaces the pool, so it reads its own pointer without the lock.
    LogicRecvBufQueue* pool = m_LogicRecvBufQueue.get();
    if (!pool) return false;
    std::shared_ptr<LogicRecvBuffer> chunkBuffer = pool->GetUsedBuf();
    if (!chunkBuffer) return true;
    if (m_bStreamLost) {
        chunkBuffer->SetUsedFlag(false);
        return true;
    }
    const MemoryStream& chunk = chunkBuffer->GetMemoryStream();
    const std::uint8_t* bytes = chunk.GetBuffer();
    const std::size_t total = chunk.Length();
    const Route route = RouteForChunk();
    std::size_t offset = 0;
    if (m_LogicRemainingBuf.Length() > 0) {
        // The packet cut at the end of the last chunk is finished from the front of this one.
        offset = TakeIntoTail(bytes, total);
        std::size_t tailOffset = 0;
        const MemoryStream& tail = m_LogicRemainingBuf;
        const Framed framed = DeliverWholePackets(route, *chunkBuffer, tail.GetBuffer(), tail.Length(), tailOffset);
        if (framed != Framed::Rest) return true;
        if (tailOffset == 0) {
            // Still not whole: the chunk went into it entirely.
            chunkBuffer->SetUsedFlag(false);
            return true;
        }
        m_LogicRemainingBuf.SetLength(0);
        m_LogicRemainingBuf.Seek(0);
    }
    if (DeliverWholePackets(route, *chunkBuffer, bytes, total, offset) != Framed::Rest) return true;
    if (offset < total) {
        // Bytes after the last whole packet wait for the next chunk.
        m_LogicRemainingBuf.Seek(0);
        m_LogicRemainingBuf.Write(bytes + offset, total - offset);
    }
    chunkBuffer->SetUsedFlag(false);
    return true;
}

std::size_t LogicRecvHandler::TakeIntoTail(const std::uint8_t* bytes, std::size_t total) {
    // The tail is the start of one packet. It takes the rest of its length field first, then what
    // that length says is missing; a bad length takes as much as the framing needs to see it (a
    // length of 1 waits for its one byte, as a packet would).
    std::size_t taken = 0;
    const auto append = [&](std::size_t wanted) {
        const std::size_t have = m_LogicRemainingBuf.Length();
        if (wanted <= have || taken >= total) return;
        const std::size_t count = std::min(wanted - have, total - taken);
        m_LogicRemainingBuf.Seek(have);
        m_LogicRemainingBuf.Write(bytes + taken, count);
        taken += count;
    };
    append(kLengthBytes);
    if (m_LogicRemainingBuf.Length() < kLengthBytes) return taken;
    const std::int64_t length = ReadInt16LE(m_LogicRemainingBuf.GetBuffer());
    if (length > 0) append(static_cast<std::size_t>(kLengthBytes + length));
    return taken;
}

LogicRecvHandler::Framed LogicRecvHandler::DeliverWholePackets(const Route& route, LogicRecvBuffer& chunkBuffer,
                                                               const std::uint8_t* bytes, std::size_t total,
                                                               std::size_t& offset) {
    for (;;) {
        const auto left = static_cast<std::int64_t>(total - offset);
        if (left < kLengthBytes) return Framed::Rest;
        const std::int64_t length = ReadInt16LE(bytes + offset);
        // A packet not yet complete waits for the next chunk (also a bad length that short).
        if (left < kLengthBytes + length) return Framed::Rest;
        if (length < kMessageIdBytes) {
            // The rest of the chunk cannot be framed any more and is dropped. The buffer goes back
            // to the pool at once rather than staying taken until the next disconnect.
            chunkBuffer.SetUsedFlag(false);
            GiveUpStream(length);
            if (m_CallWatch) m_CallWatch(kOnServerMessage, {core::ScriptValue(FRAMING_ERROR)});
            if (m_CallLuaFunc) m_CallLuaFunc(kOnServerMessage, {core::ScriptValue(FRAMING_ERROR)});
            return Framed::Broken;
        }
        const std::uint8_t* packet = bytes + offset + kLengthBytes;
        // After a disconnect inside the handler the rest of the chunk, and its tail, are dropped.
        if (!DeliverPacket(route, ReadInt16LE(packet), packet + kMessageIdBytes,
                           static_cast<std::size_t>(length - kMessageIdBytes))) {
            return Framed::Gone;
        }
        offset += static_cast<std::size_t>(kLengthBytes + length);
    }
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
