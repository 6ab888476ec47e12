/*
 * Checks the framing from both ends: encode puts a four-byte big-endian length before the encoded
 * value, bodySize turns those bytes back into a length and applies the limit, and decodeBody
 * rebuilds the value. A receiver uses the last two in that order, so an oversized frame is refused
 * from its header alone.
 */
#include "rpc/Frame.h"
#include "rpc/ProtocolError.h"
#include "rpc/VariantCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

// The frame must hold at least HeaderSize characters; the index is not checked.
Frame::Header headerOf(const std::string& frame) {
    Frame::Header header {};
    for (std::size_t k = 0; k < Frame::HeaderSize; ++k) {
        header[k] = static_cast<std::uint8_t>(frame[k]);
    }
    return header;
}

TEST(Frame, startsWithTheBigEndianLengthOfItsValue) {
    // The 300 letters push the body past 255 bytes, so the length needs two header bytes and a
    // wrong byte order would show. A body of 320 bytes, for example, gives 0, 0, 1, 64.
    const Variant value(VariantArray { 0, 1, "GetResposta", VariantArray { std::string(300, 'a') } });
    const std::string frame = Frame::encode(value, FrameLimits {});
    const std::string body = VariantCodec::encode(value);
    ASSERT_EQ(frame.size(), 4 + body.size());
    EXPECT_EQ(frame.substr(4), body);
    ASSERT_GT(body.size(), 255u);
    const std::string header { '\0', '\0', static_cast<char>(body.size() >> 8),
                               static_cast<char>(body.size() & 0xff) };
    EXPECT_EQ(frame.substr(0, 4), header);
    EXPECT_EQ(Frame::bodySize(headerOf(frame), FrameLimits {}), body.size());
    EXPECT_EQ(Frame::decodeBody(frame.substr(4), FrameLimits {}), value);
}

TEST(Frame, headerOfZeroLengthIsRefused) {
    EXPECT_THROW(Frame::bodySize(Frame::Header { 0, 0, 0, 0 }, FrameLimits {}), ProtocolError);
}

TEST(Frame, headerOverTheLimitIsRefusedBeforeTheBodyIsRead) {
    FrameLimits limits;
    limits.maxFrameBytes = 1000;
    // 0x03e8 is 1000, exactly the limit and still accepted; 0x03e9 below is 1001, the first length
    // refused.
    EXPECT_EQ(Frame::bodySize(Frame::Header { 0, 0, 0x03, 0xe8 }, limits), 1000u);
    try {
        Frame::bodySize(Frame::Header { 0, 0, 0x03, 0xe9 }, limits);
        FAIL();
    } catch (const ProtocolError& error) {
        EXPECT_STREQ(error.what(), "Mensagem de 1001 bytes excede o limite de 1000 bytes.");
    }
}

TEST(Frame, defaultLimitIs64MiB) {
    EXPECT_EQ(Frame::bodySize(Frame::Header { 0x04, 0, 0, 0 }, FrameLimits {}), 64u * 1024 * 1024);
    EXPECT_THROW(Frame::bodySize(Frame::Header { 0x04, 0, 0, 1 }, FrameLimits {}), ProtocolError);
    // The largest length a header can hold. Read as a signed 32-bit number it would be -1 and slip
    // under the limit.
    EXPECT_THROW(Frame::bodySize(Frame::Header { 0xff, 0xff, 0xff, 0xff }, FrameLimits {}), ProtocolError);
}

TEST(Frame, valueOverTheLimitIsNotEncoded) {
    FrameLimits limits;
    limits.maxFrameBytes = 100;
    // The limit applies to the encoded value, so the 90 letters leave room for what the encoding
    // adds, while 101 exceed it by themselves.
    EXPECT_NO_THROW(Frame::encode(Variant(std::string(90, 'x')), limits));
    EXPECT_THROW(Frame::encode(Variant(std::string(101, 'x')), limits), ProtocolError);
}

TEST(Frame, bodyMustHoldExactlyOneValue) {
    // The first body announces two elements and holds one; the second has a byte left over after a
    // complete value.
    EXPECT_THROW(Frame::decodeBody("\x92\x01"s, FrameLimits {}), ProtocolError);
    EXPECT_THROW(Frame::decodeBody("\x01\x01"s, FrameLimits {}), ProtocolError);
}

} // namespace
