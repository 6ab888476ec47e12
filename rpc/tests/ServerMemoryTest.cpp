// What a peer can make the server hold: small frames until the session has started, and a decoded value
// never much larger than its frame.
#include "RawSession.h"
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"
#include "rpc/VariantCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

// An array of `arrays` arrays of `nils` nils: a few bytes on the wire for every variant it asks for.
std::string nestedNils(std::size_t arrays, std::size_t nils) {
    std::string inner =
        "\xdc"s + static_cast<char>(nils >> 8) + static_cast<char>(nils & 0xFF) + std::string(nils, '\xc0');
    std::string body = "\xdc"s + static_cast<char>(arrays >> 8) + static_cast<char>(arrays & 0xFF);
    for (std::size_t k = 0; k < arrays; ++k) {
        body += inner;
    }
    return body;
}

std::string closingReasonAfter(RawConnection& raw, const std::string& bytes) {
    raw.sendBytes(bytes);
    const auto notice = raw.readMessage();
    if (!notice) {
        return "(closed without a reason)";
    }
    const Message closing = Message::fromVariant(*notice);
    return closing.kind() == Message::Kind::Closing ? *closing.error() : "(not a closing message)";
}

TEST(ServerMemory, frameBeforeTheSessionIsAtMost64KiB) {
    TestServer server;
    RawConnection raw(server.port());
    // Announced only: the server must refuse it on its header.
    EXPECT_THAT(closingReasonAfter(raw, "\x04\x00\x00\x00"s), HasSubstr("excede o limite de 65536 bytes"));
    EXPECT_TRUE(raw.waitForClose());
}

TEST(ServerMemory, sessionStartWithinTheSmallLimitIsServed) {
    TestServer server;
    RawConnection raw(server.port());
    // A session start padded to just under the limit by a long object name is still read (and refused
    // for its name, not its size).
    raw.sendMessage(Message::sessionStart(std::string(65000, 'o'), "0042", "certa").toVariant());
    const auto answer = raw.readMessage();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(Message::fromVariant(*answer).kind(), Message::Kind::SessionAnswer);
}

TEST(ServerMemory, largeFramesAreTakenOnceTheSessionHasStarted) {
    TestServer server;
    const auto client = server.openClient();
    const std::string big(200 * 1024, 'z');
    EXPECT_EQ(client->call("Echo", { big }), Variant(VariantArray { big }));
}

TEST(ServerMemory, frameOfNilsCostingFarMoreThanItsSizeIsRefused) {
    TestServer server;
    RawConnection raw(server.port());
    startRawSession(raw);
    // 65 KB on the wire asking for 64 Ki variants.
    const std::string reason = closingReasonAfter(raw, frameOf("\x94\x00\x01\xa4"
                                                               "Echo"s +
                                                               nestedNils(16, 4096)));
    EXPECT_THAT(reason, HasSubstr("ocuparia mais memória que o limite"));
    EXPECT_TRUE(raw.waitForClose());
    EXPECT_EQ(server.openClient()->call("Echo", { 1 }), Variant(VariantArray { 1 }));
}

TEST(ServerMemory, budgetGrowsWithTheFrame) {
    FrameLimits limits;
    limits.decodeBaseBytes = 1000;
    limits.decodeBytesPerByte = 4;
    // A packet costs its own bytes: well within four times the frame.
    const std::string packet = "\xc7\xff\x02"s + std::string(255, 'p');
    EXPECT_EQ(VariantCodec::decode(packet, limits).toPacket().bytes.size(), 255u);
    // Two hundred nils cost two hundred variants, far more than 1000 + 4 * 203 bytes.
    EXPECT_THROW(VariantCodec::decode("\xdc\x00\xc8"s + std::string(200, '\xc0'), limits), ProtocolError);
    EXPECT_NO_THROW(VariantCodec::decode("\xdc\x00\x08"s + std::string(8, '\xc0'), limits));
}

} // namespace
