/*
 * Checks that a three-row sample packet survives being wrapped in a variant, encoded, decoded and
 * unwrapped, and that a variant holding no valid packet is refused with an error that tells a
 * wrong kind from bad bytes.
 */
#include "rpc/PacketVariant.h"
#include "rpc/VariantCodec.h"
#include "rpc/VariantTypeError.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/PacketBuilder.h"

#include <gtest/gtest.h>

using namespace pqv;
using rpc::PacketVariant;
using rpc::Variant;

namespace {

data::Packet answerPacket() {
    data::PacketBuilder builder(
        { { "CDRESPINSPEC", data::FieldType::Text, 5 }, { "NMRESPINSPEC", data::FieldType::Text, 50 } });
    builder.appendRow({ "1", "Ótimo" }).appendRow({ "2", "Bom" }).appendRow({ "3", "Regular" });
    return builder.finish();
}

TEST(PacketVariant, packetTravelsAsItsBytesAndComesBackEqual) {
    const data::Packet packet = answerPacket();
    const Variant value = PacketVariant::fromPacket(packet);
    ASSERT_EQ(value.kind(), Variant::Kind::Packet);
    EXPECT_EQ(value.toPacket().bytes, packet.encode());
    const Variant received = rpc::VariantCodec::decode(rpc::VariantCodec::encode(value), rpc::FrameLimits {});
    const data::Packet decoded = PacketVariant::toPacket(received);
    EXPECT_EQ(decoded, packet);
    // Rows count from zero, so row 1 is the second one appended, "Bom".
    EXPECT_EQ(decoded.value(1, "NMRESPINSPEC").text(), "Bom");
}

TEST(PacketVariant, variantWithoutAPacketOrWithBadBytesIsRefused) {
    EXPECT_THROW(PacketVariant::toPacket(Variant("não é pacote")), rpc::VariantTypeError);
    // The kind is right here, so the refusal comes from decoding the bytes and has the data set's
    // error type.
    EXPECT_THROW(PacketVariant::toPacket(Variant(rpc::EncodedPacket { "\x93\x01" })), data::DataSetError);
}

} // namespace
