/*
 * Pins down how Variant values become MessagePack bytes and back, and which bytes are refused. One
 * table of values goes through encode and decode and must return with the same kind and value;
 * single tests compare exact bytes where a symmetrical mistake in both directions would cancel
 * out. A second table feeds malformed or oversized input to the decoder and checks the reason
 * given. The closing tests cover Variant's own rules for reading and constructing values.
 */
#include "rpc/VariantCodec.h"
#include "rpc/ProtocolError.h"
#include "rpc/Variant.h"
#include "rpc/VariantTypeError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

Variant roundTrip(const Variant& value) {
    return VariantCodec::decode(VariantCodec::encode(value), FrameLimits {});
}

// The stream operator makes GoogleTest print the case name in place of the value's raw contents.
// Names also become test names, so they must be unique and hold only letters, digits or
// underscores.
struct RoundTripCase {
    const char* name;
    Variant value;
    friend std::ostream& operator<<(std::ostream& stream, const RoundTripCase& c) { return stream << c.name; }
};

class VariantRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Kind is compared as well as value, so a failure shows directly when a value came back as another
// type.
TEST_P(VariantRoundTrip, decodesToTheSameKindAndValue) {
    const Variant& original = GetParam().value;
    const Variant decoded = roundTrip(original);
    EXPECT_EQ(decoded.kind(), original.kind());
    EXPECT_EQ(decoded, original);
}

// Several sizes are chosen to cross MessagePack's length forms: 70000 and 300000 bytes both exceed
// 65535 and need a 32-bit length. Literals with the `s` suffix keep embedded NULs, so "a\0b"s is
// three bytes long. The packet inside mixedArray is itself valid MessagePack, yet must come back
// as packet bytes and not as an array.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, VariantRoundTrip,
    ::testing::Values(
        RoundTripCase { "null", Variant() }, RoundTripCase { "true", Variant(true) },
        RoundTripCase { "false", Variant(false) }, RoundTripCase { "zero", Variant(0) },
        RoundTripCase { "negative", Variant(-1) }, RoundTripCase { "smallPositive", Variant(127) },
        RoundTripCase { "int64Min", Variant(std::numeric_limits<std::int64_t>::min()) },
        RoundTripCase { "int64Max", Variant(std::numeric_limits<std::int64_t>::max()) },
        RoundTripCase { "floatWhole", Variant(1.0) }, RoundTripCase { "floatFraction", Variant(-2.25) },
        RoundTripCase { "floatTiny", Variant(std::numeric_limits<double>::denorm_min()) },
        RoundTripCase { "emptyText", Variant("") }, RoundTripCase { "blankText", Variant(" ") },
        RoundTripCase { "accentedText", Variant("Pesquisa de Satisfação: Ótimo, Regular") },
        RoundTripCase { "textWithNul", Variant("a\0b"s) },
        RoundTripCase { "longText", Variant(std::string(70000, 'x')) },
        RoundTripCase { "dateTimeZero", Variant(DateTime { 0.0 }) },
        RoundTripCase { "dateTimeWithTime", Variant(DateTime { 45292.75 }) },
        RoundTripCase { "dateTimeBefore1899", Variant(DateTime { -700.5 }) },
        RoundTripCase { "emptyArray", Variant(VariantArray {}) },
        RoundTripCase { "threeColumnResult", Variant(VariantArray { true, "", VariantArray { 1, 2 } }) },
        RoundTripCase { "mixedArray", Variant(VariantArray { Variant(), "1", DateTime { 1.5 }, 2.5, false,
                                                             EncodedPacket { "\x93\x01\x90\x90"s } }) },
        RoundTripCase { "emptyPacket", Variant(EncodedPacket {}) },
        RoundTripCase { "packetWithAnyBytes", Variant(EncodedPacket { "\0\xff\xc1\x80z"s }) },
        RoundTripCase { "largePacket", Variant(EncodedPacket { std::string(300000, '\x07') }) }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A whole number held as a double must not shrink to an integer on the wire. The two kinds also
// compare unequal, which is what lets the round-trip table notice such a change.
TEST(VariantCodec, integerAndFloatStayDistinct) {
    EXPECT_EQ(roundTrip(Variant(1)).kind(), Variant::Kind::Integer);
    EXPECT_EQ(roundTrip(Variant(1.0)).kind(), Variant::Kind::Float);
    EXPECT_EQ(roundTrip(Variant(-3.0)).kind(), Variant::Kind::Float);
    EXPECT_NE(Variant(1), Variant(1.0));
}

// -0.0 == 0.0 is true in floating point, so an equality check could not see a lost sign; signbit
// can.
TEST(VariantCodec, negativeZeroKeepsItsSign) {
    const Variant decoded = roundTrip(Variant(-0.0));
    ASSERT_EQ(decoded.kind(), Variant::Kind::Float);
    EXPECT_TRUE(std::signbit(decoded.toDouble()));
}

TEST(VariantCodec, dateTimeIsExtensionOneWithBigEndianDouble) {
    // 1.0 is 0x3FF0000000000000; fixext 8 is 0xd7.
    EXPECT_EQ(VariantCodec::encode(Variant(DateTime { 1.0 })), "\xd7\x01\x3f\xf0\x00\x00\x00\x00\x00\x00"s);
    // Decodes fixed bytes, not encode()'s output, so a byte order wrong in both directions would
    // still be caught: 0x4000000000000000 is 2.0.
    EXPECT_EQ(VariantCodec::decode("\xd7\x01\x40\x00\x00\x00\x00\x00\x00\x00"s, FrameLimits {}),
              Variant(DateTime { 2.0 }));
}

TEST(VariantCodec, packetIsExtensionTwoCarryingItsBytes) {
    // ext 8 (0xc7), length 3, type 2.
    EXPECT_EQ(VariantCodec::encode(Variant(EncodedPacket { "abc" })), "\xc7\x03\x02"
                                                                      "abc"s);
}

// Texts and packets are read in place from the bytes; the decoded value must own its copies.
TEST(VariantCodec, decodedTextsAndPacketsOutliveTheBytesTheyCameFrom) {
    const std::string text = "Pesquisa de satisfação, uma avaliação por indicador";
    const EncodedPacket packet { std::string(300, '\x7f') + "fim" };
    std::string bytes = VariantCodec::encode(Variant(VariantArray { text, packet }));
    const Variant decoded = VariantCodec::decode(bytes, FrameLimits {});
    // Overwriting before the buffer is replaced makes a value that still pointed into it show
    // zeros, where stale memory might have looked intact.
    std::fill(bytes.begin(), bytes.end(), '\0');
    bytes = std::string();
    ASSERT_EQ(decoded.kind(), Variant::Kind::Array);
    EXPECT_EQ(decoded.toArray().at(0).toText(), text);
    EXPECT_EQ(decoded.toArray().at(1).toPacket(), packet);
}

// 0.5 is exact in both widths (0x3F000000 and 0x3FE0000000000000), so the widened float32 can be
// compared for equality without rounding.
TEST(VariantCodec, floatsAreSentAs64BitAndFloat32IsRead) {
    EXPECT_EQ(VariantCodec::encode(Variant(0.5)), "\xcb\x3f\xe0\x00\x00\x00\x00\x00\x00"s);
    EXPECT_EQ(VariantCodec::decode("\xca\x3f\x00\x00\x00"s, FrameLimits {}), Variant(0.5));
}

// NaN is unequal to itself, so it cannot go in the round-trip table, which compares with
// EXPECT_EQ.
TEST(VariantCodec, nanRoundTripsAsNan) {
    const Variant decoded = roundTrip(Variant(std::nan("")));
    ASSERT_EQ(decoded.kind(), Variant::Kind::Float);
    EXPECT_TRUE(std::isnan(decoded.toDouble()));
}

// `messagePart` ties each case to its own reason, so bytes refused on other grounds than intended
// still fail the test.
struct RefusalCase {
    const char* name;
    std::string bytes;
    const char* messagePart;
    friend std::ostream& operator<<(std::ostream& stream, const RefusalCase& c) { return stream << c.name; }
};

class VariantRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The limits are lowered so that a few bytes are enough to exceed them. Only ProtocolError is
// caught; an exception of another type fails the test.
TEST_P(VariantRefusal, raisesProtocolErrorSayingWhy) {
    FrameLimits limits;
    limits.maxDepth = 4;
    limits.maxArrayElements = 100;
    try {
        VariantCodec::decode(GetParam().bytes, limits);
        FAIL() << "decoded bytes that should have been refused";
    } catch (const ProtocolError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().messagePart));
    }
}

// Each case breaks one rule. In truncatedText, 0xa5 announces 5 bytes but 2 follow;
// unsignedAboveInt64 is 2^63, one more than int64 can hold. The UTF-8 cases are a lead byte
// without its continuation, an encoded surrogate (U+D800) and a slash spelled in two bytes.
// tooDeep opens five nested arrays against a limit of 4, and arrayOverLimit supplies all 101
// (0x65) elements it announces, so it is refused for its count and not as incomplete.
INSTANTIATE_TEST_SUITE_P(
    MalformedInput, VariantRefusal,
    ::testing::Values(
        RefusalCase { "empty", "", "incompleta" },
        RefusalCase { "truncatedArray", "\x93\x01\x02"s, "incompleta" },
        RefusalCase { "truncatedText",
                      "\xa5"
                      "ab"s,
                      "incompleta" },
        RefusalCase { "truncatedDouble", "\xcb\x3f\xe0"s, "incompleta" },
        RefusalCase { "trailingBytes", "\x01\x02"s, "1 bytes depois do valor" },
        RefusalCase { "neverUsedByte", "\xc1"s, "não formam um valor MessagePack" },
        RefusalCase { "map", "\x81\x01\x02"s, "Mapas" }, RefusalCase { "emptyMap", "\x80"s, "Mapas" },
        RefusalCase { "binary",
                      "\xc4\x02"
                      "ab"s,
                      "binários" },
        RefusalCase { "emptyBinary", "\xc4\x00"s, "binários" },
        RefusalCase { "unknownExtension", "\xd4\x05\x00"s, "extensão desconhecido: 5" },
        RefusalCase { "shortDateTime", "\xd6\x01\x00\x00\x00\x00"s, "4 bytes em vez de 8" },
        RefusalCase { "unsignedAboveInt64", "\xcf\x80\x00\x00\x00\x00\x00\x00\x00"s, "fora do intervalo" },
        RefusalCase { "invalidUtf8", "\xa2\xc3\x28"s, "UTF-8" },
        RefusalCase { "utf8Surrogate", "\xa3\xed\xa0\x80"s, "UTF-8" },
        RefusalCase { "overlongUtf8", "\xa2\xc0\xaf"s, "UTF-8" },
        RefusalCase { "tooDeep", "\x91\x91\x91\x91\x91\xc0"s, "limite de 4 níveis" },
        RefusalCase { "tooDeepInsideArgument", "\x92\x00\x91\x91\x91\x91\x90"s, "limite de 4 níveis" },
        // An array32 header announcing 4 billion elements is refused on its header, before any storage.
        RefusalCase { "hugeArrayHeader", "\xdd\xff\xff\xff\xff"s, "mais de 100 elementos" },
        RefusalCase { "arrayOverLimit", "\xdc\x00\x65"s + std::string(101, '\x00'),
                      "mais de 100 elementos" }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Sits exactly on the limits that the refusal cases pass by one: four nested arrays and 100 (0x64)
// elements are accepted. The nil inside the fourth array does not count as a level.
TEST(VariantCodec, depthAndElementLimitsAreInclusive) {
    FrameLimits limits;
    limits.maxDepth = 4;
    limits.maxArrayElements = 100;
    EXPECT_NO_THROW(VariantCodec::decode("\x91\x91\x91\x91\xc0"s, limits));
    EXPECT_NO_THROW(VariantCodec::decode("\xdc\x00\x64"s + std::string(100, '\x00'), limits));
}

// 0xff never occurs in UTF-8. Placing it in an array's second element shows that nested texts are
// checked too, not just a text at the top.
TEST(VariantCodec, invalidUtf8IsRefusedBeforeSending) {
    EXPECT_THROW(VariantCodec::encode(Variant(VariantArray { "ok", "\xff" })), ProtocolError);
}

TEST(Variant, readingAnotherKindRaisesWithBothKindNames) {
    try {
        (void)Variant(12).toText();
        FAIL();
    } catch (const VariantTypeError& error) {
        EXPECT_STREQ(error.what(), "Valor do tipo inteiro onde se esperava texto.");
    }
    // Nothing is converted on reading: text that looks like a date is not parsed, null is not
    // false, and 1.5 is not truncated. Reading an integer as a double is the one conversion
    // accepted here.
    EXPECT_THROW((void)Variant("2024-01-01").toDateTime(), VariantTypeError);
    EXPECT_THROW((void)Variant().toBool(), VariantTypeError);
    EXPECT_THROW((void)Variant(1.5).toInteger(), VariantTypeError);
    EXPECT_EQ(Variant(3).toDouble(), 3.0);
}

// A plain cast to int64 would turn the largest uint64 into -1. The check is on the value, not the
// type, so an unsigned 7 is accepted as an ordinary integer.
TEST(Variant, unsignedAboveInt64IsRefused) {
    EXPECT_THROW(Variant(std::numeric_limits<std::uint64_t>::max()), VariantTypeError);
    EXPECT_EQ(Variant(std::uint64_t { 7 }).toInteger(), 7);
}

} // namespace
