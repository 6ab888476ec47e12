// Connections from a load balancer that puts a PROXY protocol version 2 header before their bytes: the
// header names the peer only when it comes from an address the server trusts for it.
#include "RawConnection.h"
#include "RawSession.h"
#include "TestServer.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/detail/ProxyHeader.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace pqv::rpc;
using ::testing::HasSubstr;
using Bytes = std::vector<unsigned char>;

// The PROXY version 2 signature is 12 bytes long, so in a header built from it index 12 holds
// version and command, 13 the family, and 14 and 15 the body length. The tests that patch a header
// by index depend on this layout.
const Bytes signature { 0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A };

// A header: the version and command byte, the family byte, then the addresses and ports as given.
Bytes header(unsigned char versionAndCommand, unsigned char family, const Bytes& body) {
    Bytes bytes = signature;
    bytes.push_back(versionAndCommand);
    bytes.push_back(family);
    // The length goes high byte first and counts the body alone: the 12 bytes of an IPv4 body give
    // 00 0C, and the 600 of the "too long" case give 02 58.
    bytes.push_back(static_cast<unsigned char>(body.size() >> 8));
    bytes.push_back(static_cast<unsigned char>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// 203.0.113.9:4444 to 127.0.0.1:31400, over TCP and IPv4.
Bytes fromIpv4() {
    // Ports are big-endian too: 0x11 0x5C is 17 * 256 + 92 = 4444, and 0x7A 0xA8 is 122 * 256 +
    // 168 = 31400.
    return header(0x21, 0x11, { 203, 0, 113, 9, 127, 0, 0, 1, 0x11, 0x5C, 0x7A, 0xA8 });
}

// Varying the last byte of the source lets one loopback test pose as several users behind the same
// balancer.
Bytes fromIpv4(unsigned char lastByte) {
    return header(0x21, 0x11, { 203, 0, 113, lastByte, 127, 0, 0, 1, 0x11, 0x5C, 0x7A, 0xA8 });
}

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Keeps two outcomes apart: "(no header)" when the bytes are not accepted as a header, and nullopt
// when they are but name no source, so that the socket's own peer stands.
std::optional<std::string> sourceOf(const Bytes& bytes) {
    const auto body =
        detail::proxyHeaderBodyBytes(std::span<const unsigned char, detail::ProxyHeaderFixedBytes>(
            bytes.data(), detail::ProxyHeaderFixedBytes));
    // The announced length must match the bytes given exactly, so a case whose length field was
    // not kept in step with its body would show up here.
    if (!body || bytes.size() != detail::ProxyHeaderFixedBytes + *body)
        return "(no header)";
    return detail::proxyHeaderSource(bytes);
}

TEST(ProxyHeader, readsTheSourceOfTcpConnectionsAndKeepsThePeerOtherwise) {
    // An IPv6 body is 16 bytes of source, 16 of destination and two ports of 2 bytes, 36 in all,
    // which puts the source port at index 32.
    Bytes ipv6Body(36, 0);
    ipv6Body[0] = 0x20, ipv6Body[1] = 0x01, ipv6Body[2] = 0x0d, ipv6Body[3] = 0xb8, ipv6Body[15] = 0x09;
    ipv6Body[32] = 0x11, ipv6Body[33] = 0x5C;
    Bytes withFields = fromIpv4();
    // Raises the low length byte from 12 to 17 for the field appended next: one type byte, two
    // length bytes and the two bytes "ok". Without it the size check in sourceOf would fail.
    withFields[15] += 5;
    withFields.insert(withFields.end(), { 0x04, 0x00, 0x02, 'o', 'k' }); // an optional field, skipped
    Bytes version1 = fromIpv4();
    // The high half of this byte is the version and the low half the command, so 0x11 changes the
    // version and leaves the command as it was.
    version1[12] = 0x11;
    Bytes badSignature = fromIpv4();
    badSignature[7] = 'X';
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<std::string> source;
    };
    // LOCAL and UDP expect nullopt because their headers are well formed but give no TCP source.
    // In the "too long" case the length field agrees with the body, so the refusal has to come
    // from the length itself.
    const Case cases[] = {
        { "IPv4", fromIpv4(), "203.0.113.9:4444" },
        { "IPv6", header(0x21, 0x21, ipv6Body), "2001:db8::9:4444" },
        { "with an optional field", withFields, "203.0.113.9:4444" },
        { "LOCAL (the balancer's own)", header(0x20, 0x00, {}), std::nullopt },
        { "UDP", header(0x21, 0x12, { 203, 0, 113, 9, 127, 0, 0, 1, 0x11, 0x5C, 0x7A, 0xA8 }), std::nullopt },
        { "version 1", version1, "(no header)" },
        { "another signature", badSignature, "(no header)" },
        { "an unknown command", header(0x22, 0x11, {}), "(no header)" },
        { "too long", header(0x21, 0x11, Bytes(600, 0)), "(no header)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceOf(c.bytes), c.source) << c.what;
}

// Returns encoded bytes instead of sending a message, so that a test can join them to a proxy
// header in a single write.
std::string sessionStartFrame(const std::string& secret = TestServer::GoodSecret) {
    return Frame::encode(
        Message::sessionStart(TestServer::ObjectName, TestServer::GoodOperator, secret).toVariant(), {});
}

// What the session start on `raw` was answered: empty when accepted, else the refusal.
std::string sessionAnswer(RawConnection& raw) {
    const auto answer = raw.readMessage();
    if (!answer)
        return "(closed)";
    const Message message = Message::fromVariant(*answer);
    // A refusal in a session answer comes back as its bare text, while an error in another kind of
    // message gets the "(closed: " prefix. Tests can thus tell a refused secret from a dropped
    // connection.
    if (message.kind() == Message::Kind::SessionAnswer)
        return message.error() ? *message.error() : "";
    return message.error() ? "(closed: " + *message.error() + ")" : "(another message)";
}

// Needs a session already started on `raw`. It reads just the next message and takes it for the
// answer, so no other call may be pending.
Variant callOn(RawConnection& raw, const std::string& method) {
    raw.sendMessage(Message::call(1, method, {}).toVariant());
    const auto answer = raw.readMessage();
    return answer ? Message::fromVariant(*answer).result() : Variant("(closed)");
}

ServerSettings trustingLoopback() {
    ServerSettings settings;
    settings.proxyPeers = { "127.0.0.1" };
    return settings;
}

TEST(ServerProxy, aTrustedBalancersHeaderNamesThePeerAndAConnectionWithoutOneGoesOn) {
    TestServer server(trustingLoopback());
    RawConnection proxied(server.port());
    // Header and session start go out in one write, so the server has to keep whatever it reads
    // past the header as the beginning of the first frame.
    proxied.sendBytes(text(fromIpv4()) + sessionStartFrame());
    ASSERT_EQ(sessionAnswer(proxied), "");
    EXPECT_EQ(callOn(proxied, "WhereFrom"), Variant("203.0.113.9:4444"));

    // The header may come in pieces.
    RawConnection slow(server.port());
    const std::string bytes = text(fromIpv4(10));
    for (char byte : bytes)
        slow.sendBytes(std::string(1, byte));
    slow.sendBytes(sessionStartFrame());
    ASSERT_EQ(sessionAnswer(slow), "");
    EXPECT_EQ(callOn(slow, "WhereFrom"), Variant("203.0.113.10:4444"));

    RawConnection straight(server.port());
    startRawSession(straight);
    // The client's port is picked by the system, so the address prefix is all that can be
    // compared.
    EXPECT_THAT(callOn(straight, "WhereFrom").toText(), ::testing::StartsWith("127.0.0.1:"));
}

TEST(ServerProxy, aHeaderFromAnAddressNotTrustedIsNoHeaderAndABadOneIsRefused) {
    {
        TestServer server; // trusts nobody
        RawConnection raw(server.port());
        raw.sendBytes(text(fromIpv4()) + sessionStartFrame());
        // Read as a frame, the signature starts with the length 0D 0A 0D 0A, far above the 65536
        // bytes allowed before a session. The substring matches with or without a closing reason.
        EXPECT_THAT(sessionAnswer(raw), HasSubstr("(closed"));
    }
    TestServer server(trustingLoopback());
    RawConnection raw(server.port());
    Bytes version1 = fromIpv4();
    version1[12] = 0x11;
    raw.sendBytes(text(version1) + sessionStartFrame());
    EXPECT_EQ(sessionAnswer(raw), "(closed: O cabeçalho do balanceador de carga (protocolo PROXY versão 2) é "
                                  "inválido; a conexão foi encerrada.)");
}

TEST(ServerProxy, failedSessionStartsBehindTheBalancerHoldBackTheirOwnAddressOnly) {
    TestServer server(trustingLoopback());
    for (int attempt = 0; attempt < 12; ++attempt) {
        RawConnection guesser(server.port());
        guesser.sendBytes(text(fromIpv4(66)) + sessionStartFrame("errada"));
        // Any refusal will do, since within these twelve attempts the answer may change from a
        // wrong secret to being held back.
        EXPECT_NE(sessionAnswer(guesser), "");
    }
    RawConnection again(server.port());
    // The secret is right this time, so a refusal can come from nothing but the failures counted
    // against 203.0.113.66.
    again.sendBytes(text(fromIpv4(66)) + sessionStartFrame());
    EXPECT_THAT(sessionAnswer(again), HasSubstr("Muitas tentativas"));
    // Another user behind the same balancer starts at once.
    RawConnection user(server.port());
    // Same operator and same balancer socket address as the failures above, with just the address
    // in the header changed. Counting by socket address would hold this user back as well.
    user.sendBytes(text(fromIpv4(77)) + sessionStartFrame());
    EXPECT_EQ(sessionAnswer(user), "");
}

} // namespace
