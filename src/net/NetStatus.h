#pragma once
#include <cstdint>

namespace net {

// The connection state of a transport, as the per-frame pump reads it.
enum class NetStatus : std::int32_t {
    SOCKET_TYEP_INIT = 0,               // no connection and no connect in progress
    SOCKET_TYEP_CONNECTING = 1,         // a connect was started and has not completed
    SOCKET_TYEP_CONNECT_SUCCESSED = 2,  // the connect succeeded; the pump has not seen it yet
    SOCKET_TYEP_CONNECT_FAILED = 3,     // the connect failed; the pump has not seen it yet
    SOCKET_TYEP_GAMING = 4,             // connected and reported to the scripts
};

} // namespace net
