#pragma once
#include <string>

namespace testsupport {

// A port on the loopback address `address` ("127.0.0.1" or "::1") on which nothing listens, so
// that a connect to it is refused: bound once to find it, then closed again.
int freePort(const std::string& address = "127.0.0.1");

} // namespace testsupport
