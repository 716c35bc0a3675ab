#pragma once
#include <string>
#include <vector>

#include "net/ServerTraffic.h"

namespace testkit {

// A server event as a replay file writes it, after "server FRAME":
//
//   started | refused            a ConnectService that started or could not
//   connected | failed ERRNO     a connect's outcome (the socket error of a failed one)
//   call NAME ARG...             a call into the scripts; each argument is nil, true, false,
//                                i:N (a whole number), d:X (a number), s:HEX (a text) or b:HEX (bytes)
class ServerLine {
public:
    static std::string write(const net::ServerTraffic::Event& event);
    // The event of the words after the frame; throws std::invalid_argument saying what is wrong.
    static net::ServerTraffic::Event read(const std::vector<std::string>& words);
};

} // namespace testkit
