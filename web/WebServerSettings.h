#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pqv::web {

// The HTTP front's address and bounds. With a certificate and key every connection speaks TLS; without
// them the front is plain HTTP, which the server's options allow only on loopback.
struct WebServerSettings {
    std::string address { "127.0.0.1" };
    std::uint16_t port { 0 }; // 0: any free port
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;

    unsigned ioThreads { 2 };
    // Requests handled at once (each holds a store connection while it reads or writes).
    unsigned workers { 8 };
    // Connections open at once; the next ones are closed as soon as they are accepted.
    std::size_t maxConnections { 512 };
    // The request line and the headers together (431 past it), the request target alone (414), the body
    // (413). A page's form of 20 indicators with full observations, every character escaped, stays
    // below 32 KiB.
    std::size_t headerLimit { 8 * 1024 };
    std::size_t targetLimit { 512 };
    std::size_t bodyLimit { 64 * 1024 };
    // From the connection (or the previous answer) to the end of the headers, including the TLS
    // handshake; from there to the end of the body; for writing an answer. Past one the connection is
    // closed.
    std::chrono::milliseconds headerDeadline { std::chrono::seconds(10) };
    std::chrono::milliseconds bodyDeadline { std::chrono::seconds(20) };
    std::chrono::milliseconds writeDeadline { std::chrono::seconds(20) };
    // Requests one kept-alive connection may carry before the front closes it.
    unsigned maxRequestsPerConnection { 100 };
};

} // namespace pqv::web
