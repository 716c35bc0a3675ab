/*
 * Finds a free TCP port by letting the system choose one for a bound socket, reading it back and
 * closing the socket.
 */
#include "support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

int freePort(const std::string& address) {
    // Zeroed, so the port stays 0, which asks bind() for any free port. The storage is large
    // enough for either address family.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        ::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
               ::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        throw std::invalid_argument("freePort: not a numeric address: " + address);
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM, 0);
    auto* any = reinterpret_cast<sockaddr*>(&storage);
    if (fd < 0 || ::bind(fd, any, length) != 0 || ::getsockname(fd, any, &length) != 0) {
        // The error text is taken before close(), which may change errno.
        const std::string why = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("freePort: no free port on " + address + ": " + why);
    }
    ::close(fd);
    const auto port = storage.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                                    : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port;
    // The port is stored in network byte order: 8080 is the bytes 1F 90, which a little-endian
    // machine would read as 0x901F without this.
    return ntohs(port);
}

} // namespace testsupport
