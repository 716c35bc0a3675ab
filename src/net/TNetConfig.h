#pragma once
#include <cstdint>

namespace net {

// The network constants. Several are declared for the server protocol and read by no operation
// here; they stay so the table matches what the scripts and the server team know.
class TNetConfig {
public:
    TNetConfig() = default;

    static constexpr std::int32_t DEFAULT_SOCKET_OUTPUT_BUFFERSIZE = 8192;
    static constexpr std::int32_t DEFAULT_SOCKET_INPUT_BUFFERSIZE = 65536;
    static constexpr std::int32_t DISCONNECT_SOCKET_OUTPUT_BUFFERSIZE = 102400;
    static constexpr std::int32_t DEFAULT_SOCKET_CONNECT_RETRY_CNT = 2;
    // A connect not done by then is given up as failed (NetClient's connectTimeout starts here).
    static constexpr std::int32_t DEFAULT_SOCKET_CONNECT_OVERTIME_MILLSEC = 10000;
    static constexpr std::int32_t DEFAULT_SOCKET_SEND_ASYNC_WAITING_TIME = 100000;
    static constexpr std::int32_t DEFAULT_SOCKET_RECEIVE_ASYNC_WAITING_TIME = 10000;
    static constexpr std::int32_t DEFAULT_SOCKET_SEND_QUEUE_SIZE = 1;
    static constexpr std::int32_t DEFAULT_SOCKET_RECV_QUEUE_SIZE = 1;
    static constexpr std::int32_t DEFAULT_LOGIC_RECV_QUEUE_SIZE = 10;
    static constexpr std::int32_t DEFAULT_SOCKET_SEND_BUFFERSIZE = 8192;
    // The most bytes a client holds for the server at once (queued by SendMessage and not yet
    // written to the socket); a SendMessage past it is refused.
    static constexpr std::int32_t MAX_QUEUED_SEND_BYTES = 16 << 20;
    // Initial capacity of a socket receive buffer and the exact size of every posted receive.
    static constexpr std::int32_t DEFAULT_SOCKET_RECV_BUFFERSIZE = 65536;
    static constexpr std::int32_t MAX_LENGTH_ACCOUNT_NAME = 30;
    static constexpr std::int32_t MAX_LENGTH_PASSWORD = 30;
    static constexpr std::int32_t MAX_LENGTH_ENTERWORLD_REASON = 100;
    static constexpr std::int32_t MAX_LENGTH_GM_COMMAND = 100;
    static constexpr std::int32_t BYTE_LENGTH = 8;
};

} // namespace net
