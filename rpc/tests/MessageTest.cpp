/*
 * Pins the lists that messages become on the wire and checks that fromVariant reads them back or
 * refuses them. The first element is an integer kind: 0 for a call, 1 for an answer, 2 for a
 * session start, 3 for the reply to it and 4 for closing. The expected lists are written out by
 * hand because a round trip alone would still pass if both directions changed together, which
 * would break peers already using the format.
 */
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace pqv::rpc;
using ::testing::HasSubstr;

namespace {

// Goes through the Variant form only; no bytes or frames are involved.
Message roundTrip(const Message& message) {
    return Message::fromVariant(message.toVariant());
}

TEST(Message, callIsKindIdMethodAndArguments) {
    // The codes are text, so their leading zeros must survive.
    const Message call = Message::call(7, "GetPesqSatisf", { "0001", "0000012345" });
    EXPECT_EQ(call.toVariant(),
              Variant(VariantArray { 0, 7, "GetPesqSatisf", VariantArray { "0001", "0000012345" } }));
    const Message decoded = roundTrip(call);
    EXPECT_EQ(decoded.kind(), Message::Kind::Call);
    EXPECT_EQ(decoded.id(), 7);
    EXPECT_EQ(decoded.method(), "GetPesqSatisf");
    EXPECT_EQ(decoded.arguments(), (VariantArray { "0001", "0000012345" }));
}

TEST(Message, answerCarriesResultOrError) {
    const Variant result(VariantArray { true, "", Variant() });
    // The third element is the error and the fourth the result, with null in the one that does not
    // apply: success is { 1, 3, null, result } and failure { 1, 4, "falhou", null }.
    EXPECT_EQ(Message::answer(3, result).toVariant(), Variant(VariantArray { 1, 3, Variant(), result }));
    EXPECT_EQ(Message::failedAnswer(4, "falhou").toVariant(),
              Variant(VariantArray { 1, 4, "falhou", Variant() }));

    const Message answer = roundTrip(Message::answer(3, result));
    EXPECT_EQ(answer.kind(), Message::Kind::Answer);
    // Success is told by the absence of an error, so null must come back as no value and not as an
    // empty text.
    EXPECT_FALSE(answer.error().has_value());
    EXPECT_EQ(answer.result(), result);
    const Message failed = roundTrip(Message::failedAnswer(4, "falhou"));
    EXPECT_EQ(failed.error(), "falhou");
    EXPECT_EQ(failed.id(), 4);
}

TEST(Message, sessionStartAndItsAnswers) {
    EXPECT_EQ(Message::sessionStart("pqv31400.rdmPesqSatisf", "0042", "s3gr3d0").toVariant(),
              Variant(VariantArray { 2, "pqv31400.rdmPesqSatisf", "0042", "s3gr3d0" }));
    const Message start = roundTrip(Message::sessionStart("obj", "op", "secret"));
    EXPECT_EQ(start.objectName(), "obj");
    EXPECT_EQ(start.operatorCode(), "op");
    EXPECT_EQ(start.secret(), "secret");

    // A null reason means the session was accepted; a refusal comes back with its text in error().
    EXPECT_EQ(Message::sessionAccepted().toVariant(), Variant(VariantArray { 3, Variant() }));
    EXPECT_FALSE(roundTrip(Message::sessionAccepted()).error().has_value());
    EXPECT_EQ(roundTrip(Message::sessionRefused("Senha inválida.")).error(), "Senha inválida.");
    EXPECT_EQ(Message::closing("motivo").toVariant(), Variant(VariantArray { 4, "motivo" }));
    EXPECT_EQ(roundTrip(Message::closing("motivo")).kind(), Message::Kind::Closing);
}

// One malformed value and a fragment of the message it must cause. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores; the stream
// operator makes reports show it too.
struct ShapeCase {
    const char* name;
    Variant value;
    const char* messagePart;
    friend std::ostream& operator<<(std::ostream& stream, const ShapeCase& c) { return stream << c.name; }
};

class MessageShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MessageShape, isRefused) {
    try {
        Message::fromVariant(GetParam().value);
        FAIL() << "accepted a malformed message";
    } catch (const ProtocolError& error) {
        // Matching the fragment proves that the value was refused for the intended reason and not
        // by some other check.
        EXPECT_THAT(error.what(), HasSubstr(GetParam().messagePart));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WrongShapes, MessageShape,
    ::testing::Values(
        ShapeCase { "notAnArray", Variant("GetOrca"), "deve ser uma lista e é texto" },
        ShapeCase { "emptyArray", Variant(VariantArray {}), "começar pelo seu tipo" },
        ShapeCase { "kindAsText", Variant(VariantArray { "0", 1, "m", VariantArray {} }),
                    "começar pelo seu tipo" },
        ShapeCase { "unknownKind", Variant(VariantArray { 9, 1 }), "desconhecido 9" },
        ShapeCase { "callTooShort", Variant(VariantArray { 0, 1, "m" }), "deve ter 4 elementos e tem 3" },
        ShapeCase { "callTooLong", Variant(VariantArray { 0, 1, "m", VariantArray {}, 5 }), "tem 5" },
        ShapeCase { "negativeId", Variant(VariantArray { 0, -1, "m", VariantArray {} }), "não negativo" },
        ShapeCase { "idAsFloat", Variant(VariantArray { 0, 1.0, "m", VariantArray {} }), "não negativo" },
        ShapeCase { "methodAsInteger", Variant(VariantArray { 0, 1, 5, VariantArray {} }),
                    "método deve ser texto" },
        ShapeCase { "emptyMethod", Variant(VariantArray { 0, 1, "", VariantArray {} }), "está vazio" },
        ShapeCase { "argumentsNotArray", Variant(VariantArray { 0, 1, "m", "a" }), "numa lista" },
        ShapeCase { "answerErrorNotText", Variant(VariantArray { 1, 1, 5, Variant() }), "erro da resposta" },
        ShapeCase { "sessionOperatorNotText", Variant(VariantArray { 2, "obj", 42, "s" }), "operador" },
        ShapeCase { "sessionWithoutSecret", Variant(VariantArray { 2, "obj", "42" }), "tem 3" },
        ShapeCase { "closingWithoutReason", Variant(VariantArray { 4, Variant() }), "motivo" }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
