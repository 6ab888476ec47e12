#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace pqv::rpc::detail {

// The header of version 2 of the PROXY protocol (HAProxy's "send-proxy-v2"), which a load balancer in TCP
// mode puts before a connection's own bytes to say whom the connection comes from: a 12-byte signature,
// the version and command, the address family, the length of what follows, then the addresses (and
// optional fields, which are skipped). Its first byte ('\r') begins neither a frame (a length over every
// frame limit) nor a TLS record, so a connection with a header is told from one without it by that byte.
inline constexpr std::size_t ProxyHeaderFixedBytes = 16;
// Addresses and optional fields beyond this are not taken: HAProxy sends a few dozen bytes.
inline constexpr std::size_t ProxyHeaderMostBodyBytes = 512;
inline constexpr unsigned char ProxyHeaderFirstByte = '\r';

// From the first 16 bytes: the length of the rest of the header, or none when they are no version 2
// header (signature, version, command) or announce more than ProxyHeaderMostBodyBytes.
std::optional<std::size_t> proxyHeaderBodyBytes(std::span<const unsigned char, ProxyHeaderFixedBytes> fixed);

// From a whole header: the address and port the connection comes from, as the server writes a peer
// ("203.0.113.7:50122", "2001:db8::7:50122"); none for a LOCAL header (the balancer's own connection, a
// health check) or an address family other than TCP over IPv4 or IPv6, where the real peer stands.
std::optional<std::string> proxyHeaderSource(std::span<const unsigned char> header);

} // namespace pqv::rpc::detail
