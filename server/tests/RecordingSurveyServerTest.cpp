/*
 * Drives the recorder through its typed methods and checks two things: which answer a call gets
 * and what ends up in the log. Each test builds its own recorder, so no script or log carries
 * over. Answers are prepared before the calls, since a call with nothing prepared and nowhere to
 * forward raises.
 */
#include "server/RecordingSurveyServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/MethodResult.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pqv;
using namespace pqv::server;
using rpc::Variant;
using rpc::VariantArray;
using ::testing::ElementsAre;

namespace {

TEST(RecordingSurveyServer, recordsEveryCallWithItsArguments) {
    RecordingSurveyServer recording;
    // Standing answers, because GetResposta is called twice and a single queued one would leave
    // the second call without an answer.
    recording.setAnswer("GetResposta", rpc::MethodResult::success());
    recording.setAnswer("GetPesqSatisf", rpc::MethodResult::success());
    recording.GetResposta("01");
    recording.GetPesqSatisf("0001", "0000000007");
    recording.GetResposta("02");
    EXPECT_THAT(recording.calls(), ElementsAre(RecordedCall { "GetResposta", { "01" } },
                                               RecordedCall { "GetPesqSatisf", { "0001", "0000000007" } },
                                               RecordedCall { "GetResposta", { "02" } }));
    // The call of the other method in between is left out and the order is kept.
    EXPECT_THAT(recording.callsOf("GetResposta"), ElementsAre(RecordedCall { "GetResposta", { "01" } },
                                                              RecordedCall { "GetResposta", { "02" } }));
    recording.clearCalls();
    EXPECT_TRUE(recording.calls().empty());
}

TEST(RecordingSurveyServer, queuedAnswersComeInOrderThenTheStandingOne) {
    RecordingSurveyServer recording;
    recording.answerNext("GetResposta", rpc::MethodResult::success("primeira"));
    recording.answerFailureNext("GetResposta", "Indicador inexistente.");
    // Set last but also used last: the order of preparation matters only among the queued answers.
    recording.setAnswer("GetResposta", rpc::MethodResult::success("sempre"));
    // The standing answer is not counted, hence 2 and not 3.
    EXPECT_EQ(recording.unusedAnswers(), 2u);
    EXPECT_EQ(recording.GetResposta("1"), rpc::MethodResult::success("primeira"));
    EXPECT_EQ(recording.GetResposta("2"),
              Variant(VariantArray { false, "Indicador inexistente.", Variant() }));
    // Both queued answers are gone by now, so the third call and the fourth get the same standing
    // one.
    EXPECT_EQ(recording.GetResposta("3"), rpc::MethodResult::success("sempre"));
    EXPECT_EQ(recording.GetResposta("4"), rpc::MethodResult::success("sempre"));
    EXPECT_EQ(recording.unusedAnswers(), 0u);
}

TEST(RecordingSurveyServer, answersBelongToTheirMethod) {
    RecordingSurveyServer recording;
    recording.answerNext("SetPesqSatisf", rpc::MethodResult::success());
    // The queued answer belongs to another method, so this call finds none and leaves the count at
    // 1.
    EXPECT_THROW(recording.SetFecharPesq("2", "0001", "1", "1"), std::logic_error);
    EXPECT_EQ(recording.unusedAnswers(), 1u);
}

TEST(RecordingSurveyServer, injectedFailureRaisesAndIsStillRecorded) {
    RecordingSurveyServer recording;
    recording.raiseNext("SetPesqSatisf", std::make_exception_ptr(rpc::ConnectionError(
                                             rpc::ConnectionError::Reason::Lost,
                                             "A conexão com o servidor de aplicação em 127.0.0.1:4000 foi "
                                             "perdida (chamada de SetPesqSatisf).")));
    // Serves the second call; the queued error goes first although this answer is there.
    recording.setAnswer("SetPesqSatisf", rpc::MethodResult::success());
    const Variant delta(rpc::EncodedPacket { "delta" });
    try {
        recording.SetPesqSatisf(delta);
        // Reached only when nothing was raised.
        FAIL();
    } catch (const rpc::ConnectionError& error) {
        EXPECT_EQ(error.reason(), rpc::ConnectionError::Reason::Lost);
    }
    // The same call again now succeeds, as a retry after a lost connection would.
    EXPECT_EQ(recording.SetPesqSatisf(delta), rpc::MethodResult::success());
    EXPECT_THAT(recording.calls(), ElementsAre(RecordedCall { "SetPesqSatisf", { delta } },
                                               RecordedCall { "SetPesqSatisf", { delta } }));
}

TEST(RecordingSurveyServer, callWithoutAnyAnswerPreparedRaises) {
    RecordingSurveyServer recording;
    EXPECT_THROW(recording.GetOrca(QuoteQuery {}), std::logic_error);
    // The call raised, yet it is in the log.
    EXPECT_EQ(recording.calls().size(), 1u);
}

TEST(RecordingSurveyServer, passesUnscriptedCallsToTheServerBelow) {
    RecordingSurveyServer below;
    below.setAnswer("GetResposta", rpc::MethodResult::success("de baixo"));
    RecordingSurveyServer recording;
    // Only a pointer is kept, so the server below is declared first and outlives the recorder.
    recording.forwardUnscriptedTo(below);
    recording.answerNext("GetResposta", rpc::MethodResult::success("roteiro"));
    EXPECT_EQ(recording.GetResposta("1"), rpc::MethodResult::success("roteiro"));
    EXPECT_EQ(recording.GetResposta("2"), rpc::MethodResult::success("de baixo"));
    // "1" was answered from the script and never got here; the recorder on top logged both calls.
    EXPECT_THAT(below.calls(), ElementsAre(RecordedCall { "GetResposta", { "2" } }));
    EXPECT_EQ(recording.calls().size(), 2u);
}

} // namespace
