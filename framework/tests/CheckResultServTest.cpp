/*
 * Checks how a server result of three columns, a success flag, a message and a value, becomes
 * either the value or an exception. The second argument decides whether a failure reported by the
 * server raises ServerResultError or gives null. A result of any other shape raises in both modes,
 * so a caller cannot mistake it for a reported failure.
 */
#include "framework/CheckResultServ.h"

#include "framework/ServerResultError.h"

#include <gtest/gtest.h>

namespace pqv::framework {
namespace {

using rpc::Variant;
using rpc::VariantArray;

TEST(CheckResultServ, SuccessReturnsTheThirdColumn) {
    // The value is itself an array, which shows that the third column comes back whole.
    Variant payload = VariantArray { Variant("a"), Variant(std::int64_t { 2 }) };
    Variant result = VariantArray { Variant(true), Variant(""), payload };
    EXPECT_EQ(CheckResultServ(result, true, 0), payload);
    EXPECT_EQ(CheckResultServ(result, false, 0), payload);
}

// Here the result exists only for the duration of the call, and each of the three outcomes must be
// the same as for a named variable.
TEST(CheckResultServ, ATemporaryResultGivesTheSameValue) {
    Variant payload = VariantArray { Variant("pacote"), Variant(3) };
    EXPECT_EQ(CheckResultServ(Variant(VariantArray { Variant(true), Variant(""), payload }), true, 0),
              payload);
    EXPECT_THROW(CheckResultServ(Variant(VariantArray { Variant(false), Variant("falhou"), payload }), true),
                 ServerResultError);
    EXPECT_TRUE(CheckResultServ(Variant(VariantArray { Variant(false), Variant("falhou"), payload }), false)
                    .isNull());
}

TEST(CheckResultServ, SuccessWithANullValueReturnsNull) {
    // A null value is a valid success. With the raise flag off, null alone therefore does not tell
    // success from failure.
    Variant result = VariantArray { Variant(true), Variant("ok"), Variant() };
    EXPECT_TRUE(CheckResultServ(result, true).isNull());
}

TEST(CheckResultServ, ReportedFailureRaisesWithTheServersMessage) {
    Variant result =
        VariantArray { Variant(false), Variant("Pesquisa fechada não aceita alteração."), Variant(1) };
    try {
        CheckResultServ(result, true, 0);
        // Reached only when nothing was thrown; without it the test would pass in silence.
        FAIL() << "a reported failure must raise";
    } catch (const ServerResultError& error) {
        EXPECT_STREQ(error.what(), "Pesquisa fechada não aceita alteração.");
    }
}

TEST(CheckResultServ, ReportedFailureWithoutMessageStillSaysSomething) {
    Variant result = VariantArray { Variant(false), Variant(""), Variant() };
    try {
        CheckResultServ(result, true);
        FAIL() << "a reported failure must raise";
    } catch (const ServerResultError& error) {
        // The wording is left open; the error only has to carry some text.
        EXPECT_STRNE(error.what(), "");
    }
}

TEST(CheckResultServ, ReportedFailureWithoutRaiseFlagGivesNoValue) {
    // The third column is filled on purpose: the value of a failed result must not reach the
    // caller.
    Variant result = VariantArray { Variant(false), Variant("falhou"), Variant("valor que não vale") };
    EXPECT_TRUE(CheckResultServ(result, false).isNull());
}

TEST(CheckResultServ, ResultsOfAnotherShapeAreRefused) {
    // In order: null, no array, no columns, two columns, four columns, a flag that is a number, a
    // flag that is a string, and a message that is a number.
    const Variant malformed[] = {
        Variant(),
        Variant(true),
        Variant(VariantArray {}),
        Variant(VariantArray { Variant(true), Variant("") }),
        Variant(VariantArray { Variant(true), Variant(""), Variant(), Variant() }),
        Variant(VariantArray { Variant(1), Variant(""), Variant() }),
        Variant(VariantArray { Variant("true"), Variant(""), Variant() }),
        Variant(VariantArray { Variant(true), Variant(3), Variant() }),
    };
    for (const Variant& result : malformed) {
        EXPECT_THROW(CheckResultServ(result, true), ServerResultError) << result;
        // A malformed result is never taken for a success, even without the raise flag.
        EXPECT_THROW(CheckResultServ(result, false), ServerResultError) << result;
    }
}

} // namespace
} // namespace pqv::framework
