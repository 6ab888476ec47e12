/*
 * Parses a binary connection preamble in two steps that share no state. The first checks the 16
 * fixed bytes and yields how many more to read; the second takes those bytes and the body together
 * and formats the source endpoint. The second does not check signature or version again, so the
 * first must have accepted the header.
 */
#include "rpc/detail/ProxyHeader.h"

#include "rpc/detail/Asio.h"

#include <algorithm>
#include <array>

namespace pqv::rpc::detail {

namespace {

constexpr std::array<unsigned char, 12> signature { 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D,
                                                    0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A };
constexpr unsigned char versionTwo = 0x20;
constexpr unsigned char commandLocal = 0x00;
constexpr unsigned char commandProxy = 0x01;
constexpr unsigned char tcpOverIpv4 = 0x11;
constexpr unsigned char tcpOverIpv6 = 0x21;

// High byte first: C3 CA gives 195 * 256 + 202 = 50122. The caller must have checked that two
// bytes are there.
unsigned port(std::span<const unsigned char> bytes) {
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

} // namespace

std::optional<std::size_t> proxyHeaderBodyBytes(std::span<const unsigned char, ProxyHeaderFixedBytes> fixed) {
    if (!std::equal(signature.begin(), signature.end(), fixed.begin()))
        return std::nullopt;
    // One byte carries both: 0x21 splits into version 0x20 and command 0x01.
    const unsigned char version = fixed[12] & 0xF0, command = fixed[12] & 0x0F;
    if (version != versionTwo || (command != commandLocal && command != commandProxy))
        return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(fixed[14]) << 8 | fixed[15];
    if (length > ProxyHeaderMostBodyBytes)
        return std::nullopt;
    return length;
}

std::optional<std::string> proxyHeaderSource(std::span<const unsigned char> header) {
    if (header.size() < ProxyHeaderFixedBytes || (header[12] & 0x0F) != commandProxy)
        return std::nullopt;
    const std::span<const unsigned char> body = header.subspan(ProxyHeaderFixedBytes);
    // Source address, destination address, source port, destination port.
    if (header[13] == tcpOverIpv4 && body.size() >= 12) {
        asio::ip::address_v4::bytes_type source;
        std::copy_n(body.begin(), source.size(), source.begin());
        // Two 4-byte addresses come first, so the source port is at 8; 12 bytes cover both ports.
        return asio::ip::address_v4(source).to_string() + ":" + std::to_string(port(body.subspan(8)));
    }
    if (header[13] == tcpOverIpv6 && body.size() >= 36) {
        asio::ip::address_v6::bytes_type source;
        std::copy_n(body.begin(), source.size(), source.begin());
        // Likewise after two 16-byte addresses: 32.
        return asio::ip::address_v6(source).to_string() + ":" + std::to_string(port(body.subspan(32)));
    }
    // A body too short for its address family also ends here.
    return std::nullopt;
}

} // namespace pqv::rpc::detail
