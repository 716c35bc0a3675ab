#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/LogicRecvBufQueue.h"
#include "net/LuaFuncCaller.h"
#include "net/MemoryStream.h"

namespace net {

class TSocket;

// The packet reassembler. Server packets are a signed 16-bit little-endian length (bytes that
// follow: message id and body, 2 to 32767), a signed 16-bit little-endian message id, then the
// body. Each frame it takes at most one received chunk, puts the incomplete tail of the previous
// chunk in front of it, and hands every complete packet to Lua's onServerMessage(id, body);
// a length below 2 is a framing error, reported as onServerMessage(-9999). A stream that could not
// be framed once can never be again (TCP keeps no packet bounds to start over at), so after a
// framing error the connection is closed as a dead one and nothing more is taken from it until
// Clear. Main thread only; the only data it shares with the completion threads is the logic pool.
class LogicRecvHandler {
public:
    static constexpr std::int32_t FRAMING_ERROR = -9999;

    // A HostCaller reports the errors of Lua calls to its engine; another caller's go to the log.
    LogicRecvHandler(TSocket* socket, LuaFuncCaller callLuaFunc);
    LogicRecvHandler(const LogicRecvHandler&) = delete;
    LogicRecvHandler& operator=(const LogicRecvHandler&) = delete;

    // When no receive is posted, takes what the socket holds now or posts a receive.
    bool Fill();
    // Processes at most one chunk. An error raised by a packet's Lua call is written to standard
    // output and the next packet is still delivered; one raised by the framing-error call passes
    // to the caller. `serverMsgIndex` is neither read nor changed. False only without a pool.
    bool ProcessPacket(std::uint8_t& serverMsgIndex);
    // The current pool; safe from any thread (a completion thread fills it).
    std::shared_ptr<LogicRecvBufQueue> GetLogicRecvBufQueue() const;
    // Discards received chunks and any tail, with a fresh pool, ready for a new connection.
    void Clear();

    void SetLuaFuncCaller(LuaFuncCaller callLuaFunc) { m_CallLuaFunc = std::move(callLuaFunc); }
    // Told of every packet and framing error before Lua hears of it; none by default.
    void SetCallWatch(LuaCallWatch watch) { m_CallWatch = std::move(watch); }
    std::size_t GetRemainingSize() const { return m_LogicRemainingBuf.Length(); }

private:
    // Where a chunk's packets go: the configured caller, or the running engine's script host.
    struct Route {
        bool viaRunningHost;
        core::ScriptHostLink* link;
    };
    Route RouteForChunk() const;
    // How a run over whole packets ended: at bytes that are not a whole packet yet, at a handler
    // that disconnected, or at a framing error (already handled).
    enum class Framed { Rest, Gone, Broken };
    // Moves into the tail what its packet still lacks from the front of a chunk; returns how many.
    std::size_t TakeIntoTail(const std::uint8_t* bytes, std::size_t total);
    // Delivers the whole packets of bytes[offset, total), advancing offset past each.
    Framed DeliverWholePackets(const Route& route, LogicRecvBuffer& chunkBuffer, const std::uint8_t* bytes,
                               std::size_t total, std::size_t& offset);
    void GiveUpStream(std::int64_t badLength);
    // Returns false when the handler cleared this reassembler (a disconnect): the chunk's bytes
    // belong to a connection that is gone.
    bool DeliverPacket(const Route& route, std::int16_t messageId, const std::uint8_t* body, std::size_t bodySize);
    void ReportScriptError(const std::exception& error) const;

    TSocket* m_Socket;
    LuaFuncCaller m_CallLuaFunc;
    LuaCallWatch m_CallWatch;
    std::shared_ptr<LogicRecvBufQueue> m_LogicRecvBufQueue;
    mutable std::mutex m_LockerForQueue;  // guards the pool pointer only; held for the copy
    // Advanced by Clear: a Lua handler that disconnects ends the walk of the chunk it came from.
    std::uint64_t m_iClearCount = 0;
    // Set by a framing error: what still arrives from that connection is dropped unread.
    bool m_bStreamLost = false;
    MemoryStream m_LogicRemainingBuf;
    std::vector<core::ScriptValue> m_PacketArgs{core::ScriptValue(std::int32_t{0}),
                                                core::ScriptValue(core::ScriptBytes{})};
};

} // namespace net
