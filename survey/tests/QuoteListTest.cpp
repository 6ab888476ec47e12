// Loading the quote list from the filter's criteria, the survey of the first quote and its answers.
#include "survey/tests/SurveyScreenFixture.h"

#include "rpc/ConnectionError.h"

using namespace pqv;
using module::Filtro;
using server::RecordedCall;
using testsupport::QuoteRow;

namespace {

// Drives DadosPesquisa against a recorder that both keeps the requests made and hands out prepared
// answers. A test sets the shared filter and prepares its answers, runs the load, then compares
// the recorded calls with what the datasets, the pick list and the messages hold. Answers must be
// prepared before the run, because the requests are made inside it. The load goes quotes, survey
// of the first quote, answers of the current indicator, and a failure ends it at that step.
class QuoteList : public testsupport::SurveyScreen {
protected:
    void SetUp() override {
        open();
        // Requests made while the screen opens are dropped here, so a test can count and index
        // calls from its own first request.
        recorder->clearCalls();
    }

    // The two quote queries wrap the same rows in different results: GetOrca needs getOrcaAnswer,
    // while the other takes the plain success packet. A new quote method has to be matched to the
    // right wrapper here.
    void answerQuotes(const std::string& method, const std::vector<QuoteRow>& rows) {
        const data::Packet packet = testsupport::quotePacket(rows);
        recorder->answerNext(method, method == "GetOrca" ? testsupport::getOrcaAnswer(packet)
                                                         : testsupport::successWithPacket(packet));
    }
    void answerSurvey(const std::vector<testsupport::SurveyRow>& rows) {
        recorder->answerNext("GetPesqSatisf",
                             testsupport::successWithPacket(testsupport::surveyPacket(rows)));
    }
    void answerAnswers(const std::vector<std::string>& answers) {
        // Every request of answers gets them: loading a survey with rows asks once more, for its row.
        recorder->setAnswer("GetResposta",
                            testsupport::successWithPacket(testsupport::answerPacket(answers)));
    }
    // Finds the column by its field name, so the tests do not depend on the order of the grid's
    // columns.
    std::vector<std::string> pickList() const {
        return form->dbgPesquisa.column(form->dbgPesquisa.columnOfField("NMRESPINSPEC")).pickList();
    }
};

} // namespace

TEST_F(QuoteList, SendsTheFifteenArgumentsAndLoadsTheFirstQuotesSurveyAndAnswers) {
    Filtro().CdFilial = "0002";
    Filtro().DtTodas = false;
    Filtro().DtIni = 46000.0;
    // The half day shows that the end of the period goes out as it was given, not cut to a whole
    // day.
    Filtro().DtFim = 46030.5;
    Filtro().NrOrcamento = { true, "0000000010", "0000000020" };
    Filtro().Cliente = { false, "'C1','C2'" };
    Filtro().Servico = { true, "'001'" };
    Filtro().Evento = { false, "'01'" };
    Filtro().Pendente = true;
    Filtro().Fechada = false;
    // Two quotes are served so that the test can tell the first one's survey from a survey loaded
    // for each row.
    answerQuotes("GetOrca",
                 { { "0002", "0000000777", "Buffet Alegria", "1" }, { "0002", "0000000778", "X", "2" } });
    answerSurvey({ { "1001", "Cordialidade", "" }, { "1002", "Pontualidade", "" } });
    answerAnswers({ "Ótimo", "Bom", "Regular", "Ruim" });

    run([&] { form->DadosPesquisa(); });

    ASSERT_TRUE(errors().empty());
    const std::vector<RecordedCall>& calls = recorder->calls();
    // At least three, not exactly three: with survey rows present the answers are requested more
    // than once. That is why the last answers request is checked through back() and not by
    // position.
    ASSERT_GE(calls.size(), 3u);
    // Each of the number range, client, service and event filters is followed by its flag, "T" for
    // true and empty for false. The range 10 to 20 with true gives "0000000010", "0000000020",
    // "T", and the clients with false give "'C1','C2'", "". A value is sent even when its flag is
    // true.
    EXPECT_EQ(calls.front(), (RecordedCall { "GetOrca",
                                             { "0002", rpc::DateTime { 46000.0 }, rpc::DateTime { 46030.5 },
                                               "", "0000000010", "0000000020", "T", "'C1','C2'", "", "'001'",
                                               "T", "'01'", "", "1", "" } }));
    EXPECT_EQ(calls.at(1), (RecordedCall { "GetPesqSatisf", { "0002", "0000000777" } }));
    // The answers asked for last are those of the sheet's current indicator, the first one.
    EXPECT_EQ(calls.back(), (RecordedCall { "GetResposta", { "1001" } }));
    EXPECT_EQ(recorder->callsOf("GetOrca").size(), 1u);
    // Pending alone makes the status "1", which belongs to GetOrca, so the other query must stay
    // unused.
    EXPECT_TRUE(recorder->callsOf("GetOrcaStatusMaiorUm").empty());
    EXPECT_EQ(recorder->callsOf("GetPesqSatisf").size(), 1u);

    EXPECT_EQ(form->cdsOrca.recordCount(), 2);
    // The load must leave the list on its first record, since the sheet and the caption shown
    // belong to that quote.
    EXPECT_EQ(form->cdsOrca.recNo(), 1);
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 2);
    EXPECT_EQ(pickList(), (std::vector<std::string> { "Ótimo", "Bom", "Regular", "Ruim" }));
    EXPECT_EQ(form->dbtNome.text(), "0000000777 - Buffet Alegria");
    // The answers queued for one use were all taken, so no expected request was skipped.
    EXPECT_EQ(recorder->unusedAnswers(), 0u);
}

// Pending adds "1", closed "2" and concluded "4", joined in that order, so pending with concluded
// gives "14". The statuses "1" and "12" go to GetOrca; "2", "4" and "14" go to
// GetOrcaStatusMaiorUm, so containing a "1" is not enough for GetOrca. With no box set there is no
// quote request.
TEST_F(QuoteList, TheStatusStringChoosesTheQuery) {
    struct Case {
        bool pendente, fechada, concluida;
        const char* method; // empty: no quote request
        const char* status;
    };
    const Case cases[] = {
        { true, false, false, "GetOrca", "1" },
        { true, true, false, "GetOrca", "12" },
        { false, true, false, "GetOrcaStatusMaiorUm", "2" },
        { false, false, true, "GetOrcaStatusMaiorUm", "4" },
        { true, false, true, "GetOrcaStatusMaiorUm", "14" },
        { false, false, false, "", "" },
    };
    // These answers stay set for the whole loop. An empty survey causes a single answers request,
    // which makes the count of exactly three calls below hold.
    recorder->setAnswer("GetPesqSatisf", testsupport::successWithPacket(testsupport::surveyPacket({})));
    recorder->setAnswer("GetResposta", testsupport::successWithPacket(testsupport::answerPacket({})));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("status \"") + c.status + "\"");
        Filtro().Pendente = c.pendente;
        Filtro().Fechada = c.fechada;
        Filtro().Concluida = c.concluida;
        if (*c.method)
            answerQuotes(c.method, { { "0001", "0000000001", "A", "1" } });
        // Calls of the previous case must go first, or the positions checked below would point at
        // them.
        recorder->clearCalls();
        run([&] { form->DadosPesquisa(); });
        ASSERT_TRUE(errors().empty());
        const std::vector<RecordedCall>& calls = recorder->calls();
        if (*c.method) {
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].method, c.method);
            // Position 13, counted from zero, carries the status string, and the argument after it
            // stays empty in these cases.
            EXPECT_EQ(calls[0].arguments.at(13), rpc::Variant(c.status));
            EXPECT_EQ(calls[0].arguments.at(14), rpc::Variant(""));
            EXPECT_EQ(form->cdsOrca.recordCount(), 1);
        } else {
            // Nothing asked for; the survey and the answers are still requested, with empty codes.
            EXPECT_EQ(calls, (std::vector<RecordedCall> { { "GetPesqSatisf", { "", "" } },
                                                          { "GetResposta", { "" } } }));
            // This case runs last, after one that loaded a row, so an empty list here means the
            // old row was removed.
            EXPECT_TRUE(form->cdsOrca.isEmpty());
        }
    }
}

// Here the quote request is made and succeeds without rows, which is not treated as a failure: the
// load goes on to the survey and the answers, with empty strings in place of the missing quote's
// keys.
TEST_F(QuoteList, AnEmptyResultStillAsksForTheSurveyAndAnswersWithEmptyCodes) {
    answerQuotes("GetOrca", {});
    answerSurvey({});
    answerAnswers({});
    run([&] { form->DadosPesquisa(); });
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetOrca", "GetPesqSatisf", "GetResposta" }));
    EXPECT_EQ(recorder->calls().at(1).arguments, (rpc::VariantArray { "", "" }));
    EXPECT_EQ(recorder->calls().at(2).arguments, (rpc::VariantArray { "" }));
    EXPECT_TRUE(form->cdsOrca.isEmpty());
    EXPECT_TRUE(pickList().empty());
}

TEST_F(QuoteList, ARefusedOrBrokenQuoteRequestLeavesTheListEmptyAndIsShownOnce) {
    struct Case {
        const char* name;
        // Each case prepares its own fault, because a refusal is an answer from the server while a
        // dropped connection is an exception thrown out of the call. The screen must react to both
        // in the same way.
        std::function<void(server::RecordingSurveyServer&)> fail;
        std::string shown;
    };
    const Case cases[] = {
        { "refused",
          [](server::RecordingSurveyServer& r) { r.answerFailureNext("GetOrca", "Filial inválida."); },
          "Filial inválida." },
        { "connection dropped",
          [](server::RecordingSurveyServer& r) {
              r.raiseNext("GetOrca",
                          std::make_exception_ptr(rpc::ConnectionError(rpc::ConnectionError::Reason::Lost,
                                                                       "Conexão com 127.0.0.1:1 perdida.")));
          },
          "Conexão com 127.0.0.1:1 perdida." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful load comes first, so that there is a quote, a sheet and a pick list for the
        // failure to remove.
        answerQuotes("GetOrca", { { "0001", "0000000001", "A", "1" } });
        answerSurvey({ { "1001", "Cordialidade", "" } });
        answerAnswers({ "Bom" });
        run([&] { form->DadosPesquisa(); });
        ASSERT_EQ(form->cdsOrca.recordCount(), 1);
        backend.clearMessages();
        recorder->clearCalls();

        c.fail(*recorder);
        run([&] { form->DadosPesquisa(); });
        // The dataset stays open though it has no rows, so code that reads it after a failure
        // still finds an active dataset.
        EXPECT_TRUE(form->cdsOrca.active());
        EXPECT_TRUE(form->cdsOrca.isEmpty());
        // The load stops at the failed request. An empty but successful result would have gone on
        // to the survey.
        EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetOrca" }));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors().front().text, c.shown);
        // Nothing of the earlier quote stays: its sheet and its answers go with the list.
        EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 0);
        EXPECT_TRUE(pickList().empty());
        EXPECT_FALSE(form->tshPesquisa.enabled());
        // The next case counts messages too, so this one's error must not remain.
        backend.clearMessages();
    }
}

TEST_F(QuoteList, AFailureAfterTheQuotesKeepsTheNewQuotesAndNothingOfTheOldSheet) {
    answerQuotes("GetOrca", { { "0001", "0000000001", "A", "1" } });
    answerSurvey({ { "1001", "Cordialidade", "" }, { "1002", "Pontualidade", "" } });
    answerAnswers({ "Bom" });
    run([&] { form->DadosPesquisa(); });

    recorder->clearCalls();
    // The new numbers differ from the old one, so the record check below can tell the new list
    // from the earlier one.
    answerQuotes("GetOrca", { { "0001", "0000000005", "B", "2" }, { "0001", "0000000006", "C", "1" } });
    recorder->answerFailureNext("GetPesqSatisf", "Orçamento não encontrado.");
    run([&] { form->DadosPesquisa(); });
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front().text, "Orçamento não encontrado.");
    EXPECT_EQ(form->cdsOrca.recordCount(), 2);
    EXPECT_EQ(form->cdsOrca.fieldByName("NRORCAEVENTO").asString(), "0000000005");
    // The sheet was the earlier quote's: it is not shown for the new one.
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 0);
    // The answers set for the first load are still available, so the list is empty because it was
    // cleared and not asked for again.
    EXPECT_TRUE(pickList().empty());
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetOrca", "GetPesqSatisf" }));
}

// No answers are prepared here, so the rows come from the server itself and the checks hold for
// whatever demo quotes match, without fixed counts.
TEST_F(QuoteList, LoadsTheDemoQuotesOfTheRealServer) {
    Filtro().CdFilial = "0001";
    Filtro().DtTodas = true;
    Filtro().NrOrcamento.Todos = true;
    Filtro().Pendente = true;
    Filtro().Fechada = true;
    run([&] { form->DadosPesquisa(); });
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    ASSERT_FALSE(form->cdsOrca.isEmpty());
    bool onlyPendingOrClosed = true;
    for (form->cdsOrca.first(); !form->cdsOrca.eof(); form->cdsOrca.next()) {
        const std::string status = form->cdsOrca.fieldByName("IDSTATUSAUDI").asString();
        // A quote without a status is accepted because it counts as pending; the row test below
        // shows it as "Pendente". The result is carried along with &&, so one wrong row fails the
        // check after the loop.
        onlyPendingOrClosed = onlyPendingOrClosed && (status == "1" || status == "2" || status.empty());
        EXPECT_EQ(form->cdsOrca.fieldByName("CDFILIAL").asString(), "0001");
    }
    EXPECT_TRUE(onlyPendingOrClosed);
    EXPECT_FALSE(form->cdsPesqSatisf.isEmpty());
    EXPECT_FALSE(pickList().empty());
}

TEST_F(QuoteList, RowsShowTheNumberWithTheClientAndTheStatusText) {
    struct Case {
        QuoteRow row;
        const char* nmOrca;
        const char* status;
    };
    // An empty nmOrca means the expected name is built from the row. The first case gives 10 + 3 +
    // 50 = 63 characters, within the limit of 80 checked below. A missing client keeps the
    // separator, a missing status reads as pending, and status "3" has no text.
    const Case cases[] = {
        { { "0001", "1234567890", std::string(50, 'X'), "1" }, "", "Pendente" },
        { { "0001", "0000000002", "", "" }, "0000000002 - ", "Pendente" },
        { { "0001", "0000000003", "Buffet", "2" }, "0000000003 - Buffet", "Fechada" },
        { { "0001", "0000000004", "Buffet", "4" }, "0000000004 - Buffet", "Concluída" },
        { { "0001", "0000000005", "Buffet", "3" }, "0000000005 - Buffet", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.nrOrcaEvento);
        // The packet is put straight into the dataset, so these checks cover the computed name and
        // the status text without a load.
        form->cdsOrca.setData(testsupport::quotePacket({ c.row }));
        const std::string expectedName =
            *c.nmOrca ? std::string(c.nmOrca) : c.row.nrOrcaEvento + " - " + c.row.nmFantClie;
        EXPECT_EQ(form->cdsOrca.fieldByName("NMORCA").asString(), expectedName);
        EXPECT_LE(expectedName.size(), 80u);
        EXPECT_EQ(form->dbtNome.text(), expectedName);
        data::Field& status = form->cdsOrca.fieldByName("IDSTATUSAUDI");
        EXPECT_EQ(status.displayText(), c.status);
        EXPECT_EQ(status.text(), c.status);
        // Reading by record number must give the same text as the current record; records count
        // from 1.
        EXPECT_EQ(form->cdsOrca.displayTextAt(1, status), c.status);
    }
}
