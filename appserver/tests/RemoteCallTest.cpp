/*
 * Calls the survey server through a real rpc client and checks what comes back, what the store
 * then holds and what the log says. Each answer is three columns: success, message and value;
 * valueOf and refusalOf check that shape for the two outcomes. Saving follows the path of the
 * screen: a sheet packet is loaded into a DataSet, edited, and only its delta is sent back. The
 * suites derived from RemoteCallTest change one server setting each, the frame limit or the call
 * deadline.
 */
#include "appserver/remote/ResultPackets.h"
#include "appserver/remote/SurveyPackets.h"
#include "appserver/store/CallDeadline.h"
#include "appserver/store/PostgresConnection.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/RemoteFixture.h"
#include "appserver/tests/support/SchemaFixtures.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/ConnectionError.h"
#include "rpc/DateTime.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using rpc::Variant;
using rpc::VariantArray;
using ::testing::HasSubstr;
using ::testing::Not;

// The 15 arguments shared by the quote list, the results and the trend. The 14th holds the wanted
// statuses, one character each, so "124" asks for three. With both dates at 0 the quotes of 2024
// and 2025 are still found.
VariantArray quoteArguments(const std::string& statuses, const std::string& branch = "0001") {
    return { branch,
             rpc::DateTime { 0 },
             rpc::DateTime { 0 },
             "T",
             "",
             "",
             "T",
             "",
             "T",
             "",
             "T",
             "",
             "T",
             statuses,
             "" };
}

// The three columns of a result; fails the test when the call did not succeed.
const Variant& valueOf(const Variant& result) {
    const auto& columns = result.toArray();
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_TRUE(columns[0].toBool()) << columns[1].toText();
    // A reference into the result, not a copy: a caller that keeps it must hold the result in a
    // variable. Used inside one expression, as in packetOf(valueOf(...)), the temporary lives long
    // enough.
    return columns[2];
}

// The opposite of valueOf: a refusal has false, the message and a null value. It arrives as a
// normal answer, so the connection stays usable.
std::string refusalOf(const Variant& result) {
    const auto& columns = result.toArray();
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_FALSE(columns[0].toBool());
    EXPECT_TRUE(columns[2].isNull());
    return columns[1].toText();
}

data::Packet packetOf(const Variant& value) {
    return data::Packet::decode(value.toPacket().bytes);
}

class RemoteCallTest : public RemoteFixture {
protected:
    // The survey sheet of a quote loaded into a data set, as the screen holds it.
    void loadSheet(rpc::Client& client, data::DataSet& sheet, const std::string& number) {
        sheet.setData(packetOf(valueOf(client.call("GetPesqSatisf", { "0001", number }))));
    }

    // Sends the pending changes and not the whole sheet. The change log is left as it is: the
    // caller merges it after a success or cancels it after a refusal, before going on with the
    // same sheet.
    Variant send(rpc::Client& client, const data::DataSet& sheet) {
        return client.call("SetPesqSatisf", { rpc::EncodedPacket { sheet.delta().encode() } });
    }

    // Fills in the answer of one indicator as the screen does, stamped with an operator; the
    // server compares that stamp with the operator of the session.
    static void answer(data::DataSet& sheet, const std::string& indicator, const std::string& code,
                       const std::string& text, const std::string& op) {
        // Moves to the indicator's row, which the edit then changes. When it is not found, the
        // assertion leaves only this helper, and the test goes on, marked as failed, with the
        // sheet unedited.
        ASSERT_TRUE(sheet.locate("CDINSPECAO", indicator));
        sheet.edit();
        sheet.fieldByName("CDRESPINSPEC").setAsString(code);
        sheet.fieldByName("NMRESPINSPEC").setAsString(text);
        sheet.fieldByName("CDOPERADOR").setAsString(op);
        sheet.post();
    }
};

TEST_P(RemoteCallTest, GetOrcaAnswersAnArrayWhoseFirstElementIsTheQuotePacket) {
    auto client = connect();
    const Variant result = client->call("GetOrca", quoteArguments("12"));
    const Variant& value = valueOf(result);
    ASSERT_EQ(value.kind(), Variant::Kind::Array);
    const data::Packet packet = packetOf(value.toArray().at(0));
    EXPECT_EQ(packet.fields(), SurveyPackets::quoteListFields());
    ASSERT_EQ(packet.rowCount(), 4u);
    EXPECT_EQ(packet.value(0, "NRORCAEVENTO").text(), "2024000001");
    // The list writes the year with two digits, while the observations further down write it with
    // four.
    EXPECT_EQ(packet.value(0, "DTEVENTO").text(), "10/03/24");
    EXPECT_EQ(packet.value(0, "NMFANTCLIE").text(), "Buffet Estrela");
    // A quote whose status is empty is listed too when the statuses "12" are asked for.
    EXPECT_EQ(packet.value(0, "IDSTATUSAUDI").text(), "");
    EXPECT_EQ(packet.value(3, "NRSEQORCAEVE").text(), "02");
    EXPECT_EQ(packet.value(2, "IDSTATUSAUDI").text(), "2");
}

TEST_P(RemoteCallTest, GetOrcaStatusMaiorUmAnswersThePacketItself) {
    auto client = connect();
    // No array around it here: the value is decoded directly, unlike the one of GetOrca.
    const data::Packet packet = packetOf(valueOf(client->call("GetOrcaStatusMaiorUm", quoteArguments("2"))));
    ASSERT_EQ(packet.rowCount(), 1u);
    EXPECT_EQ(packet.value(0, "NRORCAEVENTO").text(), "2024000003");
}

TEST_P(RemoteCallTest, SurveyAndAnswerPacketsCarryTheScreensFields) {
    auto client = connect();
    const data::Packet sheet = packetOf(valueOf(client->call("GetPesqSatisf", { "0001", "2024000002" })));
    EXPECT_EQ(sheet.fields(), SurveyPackets::surveySheetFields());
    ASSERT_EQ(sheet.rowCount(), 3u);
    EXPECT_EQ(sheet.value(0, "CDRESPINSPEC").text(), "BO");
    EXPECT_EQ(sheet.value(0, "NMRESPINSPEC").text(), "Bom");
    EXPECT_EQ(sheet.value(0, "VRINIFAIXRES").number(), 1.5);
    // An item not answered yet has a single blank as its code and an empty text, so a test for an
    // empty code would miss it.
    EXPECT_EQ(sheet.value(1, "CDRESPINSPEC").text(), " ");
    EXPECT_EQ(sheet.value(1, "NMRESPINSPEC").text(), "");

    const data::Packet answers = packetOf(valueOf(client->call("GetResposta", { "I2" })));
    EXPECT_EQ(answers.fields(), SurveyPackets::answerFields());
    ASSERT_EQ(answers.rowCount(), 3u);
    EXPECT_EQ(answers.value(1, "NMRESPINSPEC").text(), "Não");
}

TEST_P(RemoteCallTest, SurveyResultsAnswerTheCountsAndTheObservationsAsPackets) {
    auto client = connect();
    const Variant results = client->call("GetResultadoPesq", quoteArguments("124"));
    const auto& counts = valueOf(results).toArray();
    // Two packets in a fixed order: first the counts by answer, then the counts by status.
    ASSERT_EQ(counts.size(), 2u);
    const data::Packet answers = packetOf(counts[0]);
    EXPECT_EQ(answers.fields(), ResultPackets::answerCountFields());
    ASSERT_EQ(answers.rowCount(), 11u);
    EXPECT_EQ(answers.value(1, "NMRESPINSPEC").text(), "Bom");
    EXPECT_EQ(answers.value(1, "QTRESPOSTA").integer(), 1);
    EXPECT_EQ(answers.value(3, "QTRESPOSTA").integer(), 3);
    EXPECT_EQ(answers.value(3, "QTSEMRESPOSTA").integer(), 1);
    const data::Packet statuses = packetOf(counts[1]);
    EXPECT_EQ(statuses.fields(), ResultPackets::statusCountFields());
    ASSERT_EQ(statuses.rowCount(), 4u);
    EXPECT_EQ(statuses.value(1, "IDSTATUSAUDI").text(), "1");
    EXPECT_EQ(statuses.value(1, "QTORCAMENTO").integer(), 2);

    VariantArray arguments = quoteArguments("124");
    // GetObservacoesPesq takes the common 15 arguments and two more, the indicator and the answer
    // code, 17 in all. The last check of this test leaves these two out and is refused.
    arguments.push_back("I1");
    arguments.push_back("BO");
    const Variant observations = client->call("GetObservacoesPesq", arguments);
    const auto& found = valueOf(observations).toArray();
    ASSERT_EQ(found.size(), 2u);
    const data::Packet rows = packetOf(found[0]);
    EXPECT_EQ(rows.fields(), ResultPackets::observationFields());
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "DTEVENTO").text(), "15/06/2024");
    EXPECT_EQ(rows.value(0, "TXRESPINSAUD").text(), "Equipe chegou 10 minutos antes");
    EXPECT_FALSE(found[1].toBool());

    EXPECT_THAT(refusalOf(client->call("GetObservacoesPesq", quoteArguments("124"))),
                HasSubstr("espera 17 argumentos e recebeu 15"));
}

TEST_P(RemoteCallTest, SurveyTrendAnswersTheMonthlyCountsAsPackets) {
    auto client = connect();
    const Variant result = client->call("GetEvolucaoPesq", quoteArguments("124"));
    const auto& trend = valueOf(result).toArray();
    ASSERT_EQ(trend.size(), 2u);
    const data::Packet answers = packetOf(trend[0]);
    EXPECT_EQ(answers.fields(), ResultPackets::trendAnswerFields());
    ASSERT_EQ(answers.rowCount(), 10u);
    EXPECT_EQ(answers.value(0, "MESEVENTO").text(), "202406");
    EXPECT_EQ(answers.value(0, "CDINSPECAO").text(), "I1");
    EXPECT_EQ(answers.value(0, "CDRESPINSPEC").text(), "BO");
    EXPECT_EQ(answers.value(0, "QTRESPOSTA").integer(), 1);
    const data::Packet months = packetOf(trend[1]);
    EXPECT_EQ(months.fields(), ResultPackets::trendMonthFields());
    ASSERT_EQ(months.rowCount(), 4u);
    // Months are year and month in one text, so January 2025 sorts after the months of 2024 and
    // comes last.
    EXPECT_EQ(months.value(3, "MESEVENTO").text(), "202501");
    EXPECT_EQ(months.value(3, "QTPESQUISA").integer(), 1);

    EXPECT_THAT(refusalOf(client->call("GetEvolucaoPesq", { "0001" })),
                HasSubstr("espera 15 argumentos e recebeu 1"));
}

TEST_P(RemoteCallTest, SavingErasingAndClosingThroughTheSheetsDelta) {
    auto client = connect("ANA");
    data::DataSet sheet("cdsPesqSatisf");
    loadSheet(*client, sheet, "2024000002");
    answer(sheet, "I2", "SI", "Sim", "ANA");
    // One change is one row, however many fields were set: answer() wrote three.
    ASSERT_EQ(sheet.changeCount(), 1);
    valueOf(send(*client, sheet));
    // The accepted changes become the sheet's base, so the next delta has only what is edited from
    // here on.
    sheet.mergeChangeLog();
    answer(sheet, "I3", "5", "Cinco", "ANA");
    valueOf(send(*client, sheet));
    sheet.mergeChangeLog();
    // I1 was already answered in the fixture; I2 and I3 were added by the two deltas.
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000002" }).size(), 3u);
    valueOf(client->call("SetFecharPesq", { "2", "0001", "2024000002", "01" }));
    EXPECT_EQ(store().quote({ "0001", "2024000002" })->surveyStatus, SurveyStatus::Closed);
    answer(sheet, "I1", "RU", "Ruim", "ANA");
    EXPECT_THAT(refusalOf(send(*client, sheet)), HasSubstr("está fechada e não pode ser alterada"));
    // Drops the refused edit of I1. Left in the sheet, it would go out again with the next delta.
    sheet.cancelUpdates();
    // "2" closed the survey and "1" opens it again; the erasing below changes answers, which a
    // closed survey refuses.
    valueOf(client->call("SetFecharPesq", { "1", "0001", "2024000002", "01" }));

    // Erasing one item as the screen does: the erase flag and operator, then the deletion.
    ASSERT_TRUE(sheet.locate("CDINSPECAO", "I2"));
    sheet.edit();
    sheet.fieldByName("DELETAR").setAsString("P");
    sheet.fieldByName("CDOPERADOR").setAsString("ANA");
    sheet.post();
    // Two deltas on purpose: the first carries the erase flag and the operator as a change of the
    // row, and the second, after the merge, the deletion itself.
    valueOf(send(*client, sheet));
    sheet.mergeChangeLog();
    sheet.deleteRecord();
    valueOf(send(*client, sheet));
    const auto left = store().recordedAnswers({ "0001", "2024000002" });
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].indicatorKey, "I1");
    EXPECT_EQ(left[1].indicatorKey, "I3");
}

TEST_P(RemoteCallTest, TwoClientsChangingTheSameAnswerOneWinsTheOtherIsTold) {
    auto ana = connect("ANA");
    auto beto = connect("BETO");
    data::DataSet anaSheet("cdsPesqSatisf"), betoSheet("cdsPesqSatisf");
    // Both sheets are read before either is saved, so both start from the same state of I1. Ana's
    // save makes Beto's sheet out of date, and his change is refused instead of replacing hers.
    loadSheet(*ana, anaSheet, "2024000001");
    loadSheet(*beto, betoSheet, "2024000001");
    answer(anaSheet, "I1", "OT", "Ótimo", "ANA");
    answer(betoSheet, "I1", "RU", "Ruim", "BETO");
    valueOf(send(*ana, anaSheet));
    EXPECT_THAT(refusalOf(send(*beto, betoSheet)), HasSubstr("alterada por outro usuário"));
    EXPECT_EQ(*store().recordedAnswers({ "0001", "2024000001" }).at(0).answerCode, "OT");
    // Beto's connection goes on: he reads again and saves.
    loadSheet(*beto, betoSheet, "2024000001");
    answer(betoSheet, "I1", "RU", "Ruim", "BETO");
    valueOf(send(*beto, betoSheet));
}

TEST_P(RemoteCallTest, RowStampedWithAnotherOperatorThanTheSessionsIsRefused) {
    auto client = connect("BETO");
    data::DataSet sheet("cdsPesqSatisf");
    loadSheet(*client, sheet, "2024000001");
    answer(sheet, "I1", "OT", "Ótimo", "ANA");
    EXPECT_EQ(refusalOf(send(*client, sheet)),
              "A resposta do indicador I1 está marcada com o operador \"ANA\", "
              "diferente do operador da sessão \"BETO\".");
    // The quote had no answers, and the refused row must not have left one.
    EXPECT_TRUE(store().recordedAnswers({ "0001", "2024000001" }).empty());
}

TEST_P(RemoteCallTest, MisfitArgumentsAreRefusedAndTheConnectionGoesOn) {
    auto client = connect();
    EXPECT_EQ(refusalOf(client->call("GetPesqSatisf", { "0001" })),
              "O método GetPesqSatisf espera 2 argumentos e recebeu 1.");
    // A number is not turned into text: the type must match, and the message gives the position,
    // the name and both types.
    EXPECT_EQ(refusalOf(client->call("GetResposta", { 12 })),
              "O argumento 1 (indicador) do método GetResposta deve ser texto, mas é inteiro.");
    auto arguments = quoteArguments("1");
    arguments[1] = "ontem";
    EXPECT_THAT(refusalOf(client->call("GetOrca", arguments)),
                HasSubstr("O argumento 2 (data inicial) do método GetOrca"));
    EXPECT_THAT(refusalOf(client->call("SetPesqSatisf", { "não é pacote" })), HasSubstr("pacote de dados"));
    // Here the argument is a packet but its bytes cannot be read, which gives another message than
    // the plain text of the line before.
    EXPECT_THAT(refusalOf(client->call("SetPesqSatisf", { rpc::EncodedPacket { "\x93\x01" } })),
                HasSubstr("não puderam ser lidas"));
    // A delta that names no quote.
    data::PacketBuilder builder({ { "X", data::FieldType::Text, 3 } });
    builder.appendRow({ data::Value("a") }, data::UpdateStatus::Deleted);
    EXPECT_EQ(refusalOf(client->call("SetPesqSatisf", { rpc::EncodedPacket { builder.finish().encode() } })),
              "As alterações da pesquisa não identificam o orçamento e o indicador.");
    // The same client has been used throughout: after all these refusals a correct call must still
    // be answered.
    EXPECT_TRUE(valueOf(client->call("GetResposta", { "I1" })).kind() == Variant::Kind::Packet);
}

TEST_P(RemoteCallTest, WrongOrMissingSecretsAndUnknownOperatorsAreRefused) {
    struct Case {
        std::string op, secret, message;
    };
    // A secret of another operator, one with a character too many, none at all, an unknown
    // operator and an empty one. The unknown operator gets the same wording as a wrong secret, so
    // the message does not tell which of the two was wrong.
    const std::vector<Case> cases {
        { "ANA", secretOf("BETO"), "Operador ou segredo da sessão inválido para o operador ANA." },
        { "ANA", secretOf("ANA") + "0", "Operador ou segredo da sessão inválido para o operador ANA." },
        { "ANA", "",
          "Segredo da sessão não informado para o operador ANA. Verifique a configuração do host." },
        { "CARLA", secretOf("ANA"), "Operador ou segredo da sessão inválido para o operador CARLA." },
        { "", secretOf("ANA"), "Operador não informado na conexão com o servidor de aplicação." },
    };
    for (const auto& c : cases) {
        rpc::Client client;
        client.connect("127.0.0.1", port());
        // Caught by hand, as both the reason and the text of the error are checked; a session that
        // starts reaches ADD_FAILURE.
        try {
            client.startSession(RdmPesqSatisf::objectName, c.op, c.secret);
            ADD_FAILURE() << "session of " << c.op << " accepted";
        } catch (const rpc::ConnectionError& error) {
            EXPECT_EQ(error.reason(), rpc::ConnectionError::Reason::SessionRefused);
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
    EXPECT_NO_THROW(connect("ANA"));
}

TEST_P(RemoteCallTest, LogHasOneLinePerCallWithoutObservationsOrSecrets) {
    auto client = connect("ANA");
    data::DataSet sheet("cdsPesqSatisf");
    loadSheet(*client, sheet, "2024000001");
    ASSERT_TRUE(sheet.locate("CDINSPECAO", "I1"));
    sheet.edit();
    sheet.fieldByName("TXRESPINSAUD").setAsString("Convidado passou mal com o camarão");
    sheet.fieldByName("CDOPERADOR").setAsString("ANA");
    sheet.post();
    valueOf(send(*client, sheet));
    // The result is not looked at here; the log must show this close as "recusado".
    client->call("SetFecharPesq", { "2", "0001", "2024000001", "01" });
    client.reset();

    const std::string log = logText();
    EXPECT_THAT(log, HasSubstr(" GetPesqSatisf "));
    EXPECT_THAT(log, HasSubstr(" SetPesqSatisf "));
    EXPECT_THAT(log, ::testing::ContainsRegex(
                         "SetPesqSatisf [0-9]+\\.[0-9]{3} ms ok operador=ANA origem=127\\.0\\.0\\.1:"));
    EXPECT_THAT(log, ::testing::ContainsRegex("SetFecharPesq [0-9.]+ ms recusado operador=ANA"));
    EXPECT_THAT(log, Not(HasSubstr("camarão")));
    EXPECT_THAT(log, Not(HasSubstr(secretOf("ANA"))));
    // Three lines for three calls: reading, saving and closing. Starting and ending the session
    // add none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
}

TEST_P(RemoteCallTest, DeltaOfMoreRowsThanASheetCanHoldIsRefusedAndChangesNothing) {
    auto client = connect("ANA");
    const auto before = store().recordedAnswers({ "0001", "2024000002" });
    ASSERT_FALSE(before.empty());
    // The smallest delta past the limit, and one far beyond it. Both must get the same refusal and
    // not an error of the transport.
    for (const std::size_t rows : { SurveyPackets::maximumChangeRows + 1, std::size_t { 40000 } }) {
        data::PacketBuilder delta(SurveyPackets::surveySheetFields());
        // Every row deletes the answer to I1, which the fixture has, so applying even one of them
        // would lower the count checked at the end. The values follow the order of
        // surveySheetFields.
        for (std::size_t k = 0; k < rows; ++k)
            delta.appendRow({ "", "T", "I1", "", "", "", "0001", "2024000002", "", 0.0, "", "ANA" },
                            data::UpdateStatus::Deleted);
        const std::string refusal =
            refusalOf(client->call("SetPesqSatisf", { rpc::EncodedPacket { delta.finish().encode() } }));
        EXPECT_EQ(refusal, "As alterações da pesquisa têm mais de 5000 linhas; grave-as em partes.");
    }
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000002" }).size(), before.size());
}

// Another program wrote characters the code page lacks straight into the shared database: the reads still
// answer, each such character as "?", one log line per call says how many (never the texts), and the
// store keeps what it holds.
TEST_P(RemoteCallTest, StoredCharactersOutsideTheCodePageGoOutAsQuestionMarksAndTheStoreKeepsThem) {
    // Two characters the code page lacks. Each becomes one "?", however many bytes it takes in
    // UTF-8.
    const std::string observation = "Equipe ✓ chegou 😀 cedo";
    {
        // Writes around the server, straight to the store, and closes the connection before the
        // client starts.
        auto database = openConnection(storeLocation());
        database->executeScript(
            "UPDATE RESPINSAUD SET TXRESPINSAUD = '" + observation +
            "' WHERE CDFILIAL = '0001' AND NRORCAEVENTO = '2024000002' AND CDINSPECAO = 'I1';"
            "UPDATE CLIENTE SET NMFANTCLIE = 'Maria José Eventos Ω' WHERE CDCLIENTE = 'C02'");
    }
    auto client = connect();
    VariantArray arguments = quoteArguments("124");
    arguments.push_back("I1");
    arguments.push_back("BO");
    const Variant observations = client->call("GetObservacoesPesq", arguments);
    const auto& found = valueOf(observations).toArray();
    ASSERT_EQ(found.size(), 2u);
    const data::Packet rows = packetOf(found[0]);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "TXRESPINSAUD").text(), "Equipe ? chegou ? cedo");
    EXPECT_EQ(rows.value(0, "NMFANTCLIE").text(), "Maria José Eventos ?");

    const data::Packet sheet = packetOf(valueOf(client->call("GetPesqSatisf", { "0001", "2024000002" })));
    bool seen = false;
    for (std::size_t row = 0; row < sheet.rowCount(); ++row)
        if (sheet.value(row, "CDINSPECAO").text() == "I1") {
            EXPECT_EQ(sheet.value(row, "TXRESPINSAUD").text(), "Equipe ? chegou ? cedo");
            seen = true;
        }
    EXPECT_TRUE(seen);
    const data::Packet quotes =
        packetOf(valueOf(client->call("GetOrca", quoteArguments("12"))).toArray().at(0));
    bool listed = false;
    for (std::size_t row = 0; row < quotes.rowCount(); ++row)
        listed = listed || quotes.value(row, "NMFANTCLIE").text() == "Maria José Eventos ?";
    EXPECT_TRUE(listed);
    client.reset();

    // One line per call that replaced, with the number and no text.
    const std::string log = logText();
    // Counts the places where the text is found, going on one character after each; the texts
    // searched for name the method and the number, so a second warning for the same call would
    // make it 2.
    const auto linesWith = [&](const std::string& text) {
        std::size_t count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    // Two characters of the observation and the Ω of the client's name make 3.
    EXPECT_EQ(linesWith("GetObservacoesPesq: 3 caracteres do banco fora da página de código Windows-1252 "
                        "foram enviados como \"?\"; o banco não foi alterado"),
              1u)
        << log;
    // Only the observation counts in the sheet, so 2.
    EXPECT_EQ(linesWith("GetPesqSatisf: 2 caracteres do banco fora da página"), 1u) << log;
    // Two of the listed quotes are of that client.
    EXPECT_EQ(linesWith("GetOrca: 2 caracteres do banco fora da página"), 1u) << log;
    EXPECT_EQ(log.find("chegou"), std::string::npos);

    // Nothing in the store changed.
    std::string stored, name;
    // Read on a connection of its own and not through the server, whose answers would have the
    // replaced characters.
    auto database = openConnection(storeLocation());
    database->begin(SqlConnection::TransactionMode::Read);
    database->query(
        "SELECT TXRESPINSAUD FROM RESPINSAUD WHERE CDFILIAL = '0001' AND NRORCAEVENTO = '2024000002'"
        " AND CDINSPECAO = 'I1'",
        {}, [&](const SqlRow& row) { stored = row.string(0); });
    database->query("SELECT NMFANTCLIE FROM CLIENTE WHERE CDCLIENTE = 'C02'", {},
                    [&](const SqlRow& row) { name = row.string(0); });
    database->commit();
    EXPECT_EQ(stored, observation);
    EXPECT_EQ(name, "Maria José Eventos Ω");
}

PQV_INSTANTIATE_FOR_EVERY_STORE(RemoteCallTest);

// A server whose answers may take only a kilobyte: room for one quote of the fixture, not for four.
class LargeAnswerTest : public RemoteCallTest {
protected:
    // Overrides the setting of the fixture, so the server of this suite is started with this
    // limit.
    std::size_t frameLimit() const override { return 1024; }
};

TEST_P(LargeAnswerTest, QuoteListPastTheFrameLimitIsRefusedWithAdviceAndLogged) {
    auto client = connect();
    const std::string refusal = refusalOf(client->call("GetOrca", quoteArguments("124")));
    EXPECT_THAT(refusal, HasSubstr("orçamentos demais"));
    EXPECT_THAT(refusal, HasSubstr("Restrinja o filtro"));
    // The connection goes on, and a list that fits is answered.
    const data::Packet one = packetOf(valueOf(client->call("GetOrcaStatusMaiorUm", quoteArguments("2"))));
    EXPECT_EQ(one.rowCount(), 1u);
    client.reset();

    const std::string log = logText();
    EXPECT_THAT(log, ::testing::ContainsRegex("GetOrca [0-9.]+ ms recusado operador=ANA"));
    EXPECT_THAT(log, ::testing::ContainsRegex("GetOrcaStatusMaiorUm [0-9.]+ ms ok operador=ANA"));
}

// A suite derived from RemoteCallTest does not inherit its tests, only the fixture; it needs its
// own instantiation and runs just the tests written for it.
PQV_INSTANTIATE_FOR_EVERY_STORE(LargeAnswerTest);

// A server whose calls have a second to start and to commit.
class CallDeadlineTest : public RemoteCallTest {
protected:
    std::chrono::milliseconds callDeadline() const override { return std::chrono::seconds(1); }
};

// Another transaction holds the quote's row past the deadline of a close: the close ends by itself at its
// deadline, changes nothing and is logged as refused. (The lock wait is bounded on PostgreSQL; SQLite's
// group commit is covered by the store tests.)
TEST_P(CallDeadlineTest, CloseHeldOnALockPastItsDeadlineIsRefusedChangesNothingAndIsLogged) {
    const StoreLocation location = StoreLocation::parse(storeLocation());
    PostgresConnection holder(location.target());
    holder.begin(SqlConnection::TransactionMode::Write);
    // Sets the column to its own value: no data changes, but PostgreSQL locks the row until this
    // transaction ends, and the close has to wait for it.
    holder.execute("UPDATE ORCAEVENTO SET IDSTATUSAUDI = IDSTATUSAUDI"
                   " WHERE CDFILIAL = '0001' AND NRORCAEVENTO = '2024000005'",
                   {});
    auto client = connect();
    const std::string refusal = refusalOf(client->call("SetFecharPesq", { "2", "0001", "2024000005", "02" }));
    // Released only after the refusal has arrived, so it was the deadline that ended the wait and
    // not the lock being freed.
    holder.rollback();
    EXPECT_EQ(refusal, DeadlinePassed().what());
    // The status is still pending: the close that timed out left nothing behind, even with the
    // lock now gone.
    EXPECT_EQ(store().quote({ "0001", "2024000005" })->surveyStatus, SurveyStatus::Pending);
    client.reset();
    EXPECT_THAT(logText(), ::testing::ContainsRegex("SetFecharPesq [0-9.]+ ms recusado operador=ANA"));
}

// Only PostgreSQL, as the test opens a PostgresConnection and depends on its row locks.
INSTANTIATE_TEST_SUITE_P(Postgres, CallDeadlineTest, ::testing::Values(TestStore::Kind::Postgres),
                         storeKindName);

} // namespace
} // namespace pqv::appserver::testing
