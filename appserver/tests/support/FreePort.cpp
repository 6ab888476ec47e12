/*
 * Finds a free TCP port by letting the kernel choose one and returning its number. The socket is
 * closed before the return, so nothing reserves the port, and the caller has to bind it soon,
 * before another process takes it.
 */
#include "appserver/tests/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pqv::appserver::testing {

int freeLoopbackPort() {
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0)
        throw std::runtime_error("cannot open a socket to find a free port");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // getsockname overwrites the address with the port the kernel chose.
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketHandle);
        throw std::runtime_error("cannot bind a loopback socket to find a free port");
    }
    ::close(socketHandle);
    return ntohs(address.sin_port);
}

} // namespace pqv::appserver::testing
