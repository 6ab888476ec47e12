// The survey results screen with the headless backend, against a recording server that passes what it
// is not told to answer on to a real server with demo data.
#include "results/tests/ResultScreenFixture.h"
#include "rpc/MethodResult.h"
#include "rpc/PacketVariant.h"
#include "toolkit/data/PacketBuilder.h"
#include "toolkit/ui/ShareText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace pqv;
using results::resultUnit;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Drives the results screen as a user would and checks what it asks of the server, shows and
// exports. Tests open the form, then click, choose bars or move between rows; the recorder holds
// the requests that result, and the backend holds messages and dialogs. Dialog choices and
// prepared server answers are queues, so they must be filled before the action that uses them.
// Opening the form already loads results, which is why calls and messages are often cleared before
// the step under test. Moving the current row of the counts loads the observations of that row,
// and the export is built from both sets.
class ResultFormTest : public testsupport::ResultScreen {
protected:
    // A new empty folder under /tmp, removed with the test.
    std::filesystem::path scratchFolder() {
        char pattern[] = "/tmp/pqv-results-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        // Remembered as soon as it exists, so the destructor removes it even when an assertion
        // ends the test early.
        m_folders.emplace_back(pattern);
        return m_folders.back();
    }
    ~ResultFormTest() override {
        for (const auto& folder : m_folders)
            std::filesystem::remove_all(folder);
    }
    std::vector<std::filesystem::path> m_folders;

    static std::string read(const std::filesystem::path& path) {
        std::ifstream stream(path, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    static std::vector<std::string> files(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Returns the texts as displayed, not the raw values. Dataset rows count from 1 and the vector
    // from 0, so row r is found at index r - 1.
    static std::vector<std::string> column(data::DataSet& dataSet, const char* field) {
        std::vector<std::string> values;
        for (int row = 1; row <= dataSet.recordCount(); ++row)
            values.push_back(dataSet.displayTextAt(row, dataSet.fieldByName(field)));
        return values;
    }
};

TEST_F(ResultFormTest, OpensOnceAndTheFilterLoadsTheCountsTheChartAndTheObservations) {
    results::TfrmResultPesq& form = open();
    // A second open must give back the same form object, not build another one.
    EXPECT_EQ(&open(), &form);
    EXPECT_EQ(form.caption(), "Resultados da Pesquisa");
    EXPECT_EQ(form.lblCodTela.caption(), "PQV31410");
    EXPECT_EQ(form.medCdFilial.text(), "0001");
    // Opened, it shows the results of the host's branch at once.
    ASSERT_EQ(recorder->callsOf("GetResultadoPesq").size(), 1u);
    EXPECT_EQ(recorder->callsOf("GetResultadoPesq")[0].arguments.at(0), rpc::Variant("0001"));
    EXPECT_EQ(form.chtResultado.categories().size(), 10u);
    EXPECT_TRUE(form.sbtExportar.enabled());
    // Opening has already made one request; without clearing, the count of one below would not
    // single out the filter's request.
    recorder->clearCalls();

    filter(form);
    const auto calls = recorder->callsOf("GetResultadoPesq");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.at(0), rpc::Variant("0001"));
    // This argument carries the status codes joined in one text: "1" for pending and "2" for
    // closed, so the dialog's default criteria ask for both.
    EXPECT_EQ(calls[0].arguments.at(13), rpc::Variant("12"));
    // Opening and filtering each show the animation at least once. The second check matters as
    // much: nothing may leave it running after the load.
    EXPECT_GE(backend.busyAnimationShows(), 2);
    EXPECT_FALSE(backend.busyAnimation());

    // Ten demo indicators, each with its answers; the shares of an indicator add up to its answered ones.
    EXPECT_EQ(form.chtResultado.categories().size(), 10u);
    ASSERT_GT(form.cdsResultado.recordCount(), 10);
    const auto indicators = column(form.cdsResultado, "CDINSPECAO");
    std::int64_t firstAnswered = 0;
    // Adds up the answers of the first indicator, whose rows stand together at the top; the loop
    // ends at the first row with another code. The row limit is tested first, so the index never
    // passes the end of the vector.
    for (int row = 1; row <= form.cdsResultado.recordCount() && indicators[row - 1] == indicators[0]; ++row)
        firstAnswered +=
            form.cdsResultado.valueAt(row, form.cdsResultado.fieldByName("QTRESPOSTA")).integer();
    ASSERT_GT(firstAnswered, 0);
    const auto firstCount =
        form.cdsResultado.valueAt(1, form.cdsResultado.fieldByName("QTRESPOSTA")).integer();
    EXPECT_EQ(column(form.cdsResultado, "PCRESPOSTA").front(), ui::shareText(firstCount, firstAnswered));
    // A series is one answer and its values run along the indicators, so index 0 of every series
    // together makes up the first indicator. The sum must equal the total taken from the grid,
    // which ties the chart to the same counts.
    double chartTotal = 0;
    for (const auto& series : form.chtResultado.series())
        chartTotal += series.values.at(0);
    EXPECT_EQ(chartTotal, static_cast<double>(firstAnswered));
    EXPECT_THAT(form.lblSituacoes.caption(), StartsWith("Orçamentos: "));
    EXPECT_THAT(form.lblSituacoes.caption(), HasSubstr(" pendentes, "));

    // The first row's observations came with the counts.
    const auto observations = recorder->callsOf("GetObservacoesPesq");
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0].arguments.at(15), rpc::Variant(indicators[0]));
    EXPECT_EQ(observations[0].arguments.at(16),
              rpc::Variant(form.cdsResultado.fieldByName("CDRESPINSPEC").asString()));
    // Each counted answer gives one observation, so the list is as long as the count of the first
    // row. This holds only while the server sends the complete list.
    EXPECT_EQ(form.cdsObservacao.recordCount(), firstCount);
}

TEST_F(ResultFormTest, TheCountsNavigatorOnlyMovesAndNothingChangesTheCounts) {
    results::TfrmResultPesq& form = open();
    EXPECT_EQ(form.dbnPadrao.visibleButtons(),
              (std::set<ui::NavigateButton> { ui::NavigateButton::First, ui::NavigateButton::Prior,
                                              ui::NavigateButton::Next, ui::NavigateButton::Last }));
    const int rows = form.cdsResultado.recordCount();
    ASSERT_GT(rows, 1);
    backend.clearMessages();
    // These buttons are not visible, and clicking them must have no effect. The single Next
    // afterwards has to land on record 2, which also shows that none of the earlier clicks moved
    // the cursor.
    for (ui::NavigateButton button :
         { ui::NavigateButton::Insert, ui::NavigateButton::Delete, ui::NavigateButton::Edit,
           ui::NavigateButton::Post, ui::NavigateButton::Cancel })
        user.clickNavigator(form.dbnPadrao, button);
    user.clickNavigator(form.dbnPadrao, ui::NavigateButton::Next);
    EXPECT_EQ(form.cdsResultado.recordCount(), rows);
    EXPECT_EQ(form.cdsResultado.recNo(), 2);
    EXPECT_EQ(form.cdsResultado.state(), data::DataSetState::Browse);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(ResultFormTest, ChoosingABarOrARowListsThatAnswersObservations) {
    results::TfrmResultPesq& form = open();
    filter(form);
    recorder->clearCalls();
    // The second answer of the third indicator.
    const auto& chart = form.chtResultado;
    int series = -1;
    int seen = 0;
    // Looks for the second series with a bar at category 2, the third indicator. Series with a
    // zero there are passed over, because the count rises only after the value test: values 0, 5,
    // 0, 3 would give series 3.
    for (std::size_t s = 0; s < chart.series().size(); ++s)
        if (chart.series()[s].values.at(2) > 0 && ++seen == 2) {
            series = static_cast<int>(s);
            break;
        }
    // Stops the test here when no such bar exists, since -1 would be used as an index below.
    ASSERT_GE(series, 0);
    // Choosing a bar has to move the current row of the counts to the same indicator and answer.
    // The observations then follow that row, with exactly one request.
    application.dispatch([&] { form.chtResultado.chooseBar(2, series); });
    EXPECT_EQ(form.cdsResultado.fieldByName("NMRESPINSPEC").asString(), chart.series()[series].name);
    EXPECT_EQ(form.cdsResultado.fieldByName("NMINSPECAO").asString(), chart.categories()[2]);
    const auto calls = recorder->callsOf("GetObservacoesPesq");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.at(16),
              rpc::Variant(form.cdsResultado.fieldByName("CDRESPINSPEC").asString()));
    EXPECT_THAT(form.lblObservacoes.caption(),
                HasSubstr(chart.categories()[2] + " — " + chart.series()[series].name));

    // A grid row does the same.
    recorder->clearCalls();
    // The cursor stands on a row of the third indicator, so going to the first row is a real move
    // and must cause one new request.
    application.dispatch([&] { form.cdsResultado.first(); });
    ASSERT_EQ(recorder->callsOf("GetObservacoesPesq").size(), 1u);
}

TEST_F(ResultFormTest, ARefusalOfTheServerIsShownAndTheAnimationStops) {
    results::TfrmResultPesq& form = open();
    backend.clearMessages();
    // Queued after opening on purpose: the form calls the same method when it opens and would have
    // used up the refusal there.
    recorder->answerFailureNext("GetResultadoPesq", "Situação de pesquisa inválida: \"9\".");
    filter(form);
    ASSERT_FALSE(backend.messages().empty());
    EXPECT_EQ(backend.messages().back().text, "Situação de pesquisa inválida: \"9\".");
    EXPECT_FALSE(backend.busyAnimation());
}

TEST_F(ResultFormTest, ExportAsksWhereToSaveAndTheChosenFileTypeDecidesTheFormat) {
    results::TfrmResultPesq& form = open();
    filter(form);
    const std::filesystem::path folder = scratchFolder();
    const auto xlsx = folder / "resultados.xlsx";
    const auto csv = folder / "resultados.csv";
    backend.clearMessages();

    // Cancelled: nothing is written, nothing is said.
    backend.queueSaveFileCancel();
    user.click(form.sbtExportar);
    // The list of dialogs grows through the whole test and is never cleared, so the later indexes
    // depend on the order of the exports: 0 is this cancelled one, 1 the workbook, 2 the CSV.
    ASSERT_EQ(backend.saveFileDialogs().size(), 1u);
    const ui::SaveFileRequest first = backend.saveFileDialogs()[0].request;
    EXPECT_EQ(first.caption, "Exportar resultados");
    EXPECT_EQ(first.suggestedName, "resultados.xlsx");
    EXPECT_EQ(first.filters, (std::vector<std::string> { "Pasta de trabalho do Excel (*.xlsx)",
                                                         "CSV separado por ponto e vírgula (*.csv)" }));
    EXPECT_EQ(first.selectedFilter, 0);
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // The workbook type writes a workbook (a zip archive), the CSV type a CSV; the suffix follows the type.
    backend.queueSaveFile((folder / "resultados").string(), 0);
    user.click(form.sbtExportar);
    // The name was given without a suffix, and type 0 must have added ".xlsx" for this path to
    // exist. The first four bytes are the signature of a zip entry, enough to tell a workbook from
    // a CSV.
    EXPECT_EQ(read(xlsx).substr(0, 4), std::string("PK\x03\x04", 4));
    ASSERT_FALSE(backend.messages().empty());
    EXPECT_EQ(backend.messages().back().text, "Resultados exportados para " + xlsx.string() + ".");
    backend.queueSaveFile((folder / "resultados").string(), 1);
    user.click(form.sbtExportar);
    EXPECT_THAT(read(csv), StartsWith("\xEF\xBB\xBFResultados da Pesquisa de Satisfação\r\nFilial;0001\r\n"));
    EXPECT_EQ(backend.messages().back().text, "Resultados exportados para " + csv.string() + ".");

    // The next export proposes the last file and type; replacing it is asked first, and "Não" keeps it.
    std::ofstream(csv, std::ios::trunc) << "anterior";
    backend.clearMessages();
    backend.queueSaveFile(csv.string());
    backend.queueAnswer("Não");
    backend.queueSaveFileCancel();
    user.click(form.sbtExportar);
    // Answering "Não" brings the save dialog back, so the one click uses two dialogs, numbers 3
    // and 4, and the total is five. The cancel queued above is what ends that round.
    ASSERT_EQ(backend.saveFileDialogs().size(), 5u);
    EXPECT_EQ(backend.saveFileDialogs()[3].request.suggestedName, csv.string());
    EXPECT_EQ(backend.saveFileDialogs()[3].request.selectedFilter, 1);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text,
              "O arquivo \"" + csv.string() + "\" já existe. Deseja substituí-lo?");
    EXPECT_EQ(read(csv), "anterior");
    // "Sim": replaced whole, nothing else left in the folder.
    backend.queueSaveFile(csv.string());
    backend.queueAnswer("Sim");
    user.click(form.sbtExportar);
    EXPECT_THAT(read(csv), StartsWith("\xEF\xBB\xBFResultados da Pesquisa"));
    // Besides the replaced CSV there is only the workbook from before; a temporary file left by
    // the writer would show up in this list.
    EXPECT_EQ(files(folder), (std::vector<std::string> { "resultados.csv", "resultados.xlsx" }));

    // A file that cannot be written: the reason, and nothing under that name.
    const auto missing = folder / "nao-existe" / "resultados.xlsx";
    backend.queueSaveFile(missing.string(), 0);
    user.click(form.sbtExportar);
    EXPECT_EQ(backend.messages().back().kind, ui::MessageKind::Error);
    EXPECT_EQ(backend.messages().back().text,
              "Não foi possível gravar o arquivo \"" + missing.string() + "\": a pasta não existe.");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(resultUnit().ArquivoExportacao, csv.string()); // the last file written is proposed again

    // The workbook comes from the data on screen: table 0 has one row per count and table 1 one
    // per observation currently listed. The chosen branch must be the first criterion.
    const auto book = form.workbook();
    ASSERT_EQ(book.tables.size(), 2u);
    EXPECT_EQ(book.tables[0].rows.size(), static_cast<std::size_t>(form.cdsResultado.recordCount()));
    EXPECT_EQ(book.tables[1].rows.size(), static_cast<std::size_t>(form.cdsObservacao.recordCount()));
    EXPECT_EQ(book.criteria.front(), (std::pair<std::string, std::string> { "Filial", "0001" }));
}

TEST_F(ResultFormTest, TheExportedObservationsSayWhoseTheyAreAndWhenOnlyTheMostRecentAreListed) {
    results::TfrmResultPesq& form = open();
    filter(form);
    const std::filesystem::path folder = scratchFolder();
    const std::string indicator = form.cdsResultado.fieldByName("NMINSPECAO").asString();
    const std::string answer = form.cdsResultado.fieldByName("NMRESPINSPEC").asString();
    EXPECT_EQ(form.lblObservacoes.caption(), "Respostas e observações: " + indicator + " — " + answer);
    using About = std::vector<std::pair<std::string, std::string>>;
    // With a complete list there are just two lines. The third, "Listadas", must appear only when
    // the server has cut the list short.
    EXPECT_EQ(form.workbook().tables.at(1).about,
              (About { { "Indicador", indicator }, { "Resposta", answer } }));

    // The next row's answer has more observations than the server lists: it sends the two most recent.
    data::PacketBuilder rows({ { "CDFILIAL", data::FieldType::Text, 4 },
                               { "NRORCAEVENTO", data::FieldType::Text, 10 },
                               { "DTEVENTO", data::FieldType::Text, 10 },
                               { "CDCLIENTE", data::FieldType::Text, 21 },
                               { "NMFANTCLIE", data::FieldType::Text, 50 },
                               { "CDRESPINSPEC", data::FieldType::Text, 5 },
                               { "NMRESPINSPEC", data::FieldType::Text, 50 },
                               { "TXRESPINSAUD", data::FieldType::Text, 200 },
                               { "CDOPERADOR", data::FieldType::Text, 12 } });
    // The texts go in the order of the nine columns declared above. Two rows are sent, the higher
    // number first, and the "2" in the expected caption can only come from counting them.
    for (const char* number : { "2025000002", "2025000001" })
        rows.beginRow()
            .addText("0001")
            .addText(number)
            .addText("01/09/2025")
            .addText("7")
            .addText("Hotel Santa Luzia")
            .addText("BO")
            .addText("Bom")
            .addText("Bem servido")
            .addText("SUPERVISOR")
            .endRow();
    // The answer is a pair: the rows, and a flag that is true when more observations match than
    // were sent. It must be queued before Next, because moving to the second row makes the request
    // that consumes it.
    recorder->answerNext("GetObservacoesPesq",
                         rpc::MethodResult::success(rpc::VariantArray {
                             rpc::PacketVariant::fromPacket(rows.finish()), rpc::Variant(true) }));
    user.clickNavigator(form.dbnPadrao, ui::NavigateButton::Next);
    const std::string secondIndicator = form.cdsResultado.fieldByName("NMINSPECAO").asString();
    const std::string secondAnswer = form.cdsResultado.fieldByName("NMRESPINSPEC").asString();
    EXPECT_EQ(form.lblObservacoes.caption(),
              "Respostas e observações: " + secondIndicator + " — " + secondAnswer + " (as 2 mais recentes)");
    const About about { { "Indicador", secondIndicator },
                        { "Resposta", secondAnswer },
                        { "Listadas", "somente as 2 mais recentes (o filtro encontra mais)" } };
    EXPECT_EQ(form.workbook().tables.at(1).about, about);
    // The counts are not tied to a single answer, so their table gets no such lines even when the
    // observations have them.
    EXPECT_TRUE(form.workbook().tables.at(0).about.empty());

    // The CSV carries it above the observations' header.
    backend.queueSaveFile((folder / "resultados.csv").string());
    user.click(form.sbtExportar);
    // The lines must stand directly between the table's name and its header, with no blank row;
    // the text is matched across those line ends for that reason.
    EXPECT_THAT(read(folder / "resultados.csv"),
                HasSubstr("\r\nObservações\r\nIndicador;" + secondIndicator + "\r\nResposta;" + secondAnswer +
                          "\r\nListadas;somente as 2 mais recentes (o filtro encontra mais)\r\n"
                          "Orçamento;Data do evento;"));
}

TEST_F(ResultFormTest, TheStatusLineNamesOnlyTheStatusesTheCriteriaAskFor) {
    // The demo store holds concluded surveys, which no criterion of the filter dialog asks for: the line
    // gives no "0 concluídos".
    results::TfrmResultPesq& form = open();
    // Reads the dataset at the moment of the call, so after the second filter it gives the new
    // counts. A status without a row counts as zero, and the empty status stands for surveys not
    // started.
    const auto countOf = [&](const char* status) {
        for (int row = 1; row <= form.cdsSituacao.recordCount(); ++row)
            if (form.cdsSituacao.valueAt(row, form.cdsSituacao.fieldByName("IDSTATUSAUDI")).text() == status)
                return form.cdsSituacao.valueAt(row, form.cdsSituacao.fieldByName("QTORCAMENTO")).integer();
        return std::int64_t { 0 };
    };
    EXPECT_EQ(form.lblSituacoes.caption(), "Orçamentos: " + std::to_string(countOf("")) + " não iniciados, " +
                                               std::to_string(countOf("1")) + " pendentes, " +
                                               std::to_string(countOf("2")) + " fechados.");
    // Makes sure that closed surveys exist. Otherwise their absence from the second status line
    // could not be put down to the criteria.
    EXPECT_GT(countOf("2"), 0);

    // Pending surveys only: the closed ones are not counted either.
    backend.queueModal([this](ui::Form& dialog) {
        auto& filterDialog = static_cast<filter::TfrmFiltroPesqSatisf&>(dialog);
        // The box starts ticked, so this click takes the closed surveys out and the status
        // argument goes from "12" to "1". The count of those not started stays on the line in both
        // cases, although neither text has a code for them.
        user.click(filterDialog.chbFechada);
        user.click(filterDialog.sbtConfirma);
    });
    user.click(form.sbtFiltro);
    application.processReleases();
    EXPECT_EQ(recorder->callsOf("GetResultadoPesq").back().arguments.at(13), rpc::Variant("1"));
    EXPECT_EQ(form.lblSituacoes.caption(), "Orçamentos: " + std::to_string(countOf("")) + " não iniciados, " +
                                               std::to_string(countOf("1")) + " pendentes.");
}

TEST_F(ResultFormTest, ANameEndingInXlsxGetsAWorkbookAfterACsvExportAndTheOtherWayRound) {
    results::TfrmResultPesq& form = open();
    filter(form);
    const std::filesystem::path folder = scratchFolder();
    // A bare name with type 1 becomes "primeiro.csv" and leaves CSV as the remembered type, which
    // is the starting point the next step needs.
    backend.queueSaveFile((folder / "primeiro").string(), 1);
    user.click(form.sbtExportar);
    ASSERT_TRUE(std::filesystem::exists(folder / "primeiro.csv"));

    // The dialog comes with the CSV type; the user names a workbook.
    backend.queueSaveFile((folder / "resultados.xlsx").string());
    user.click(form.sbtExportar);
    EXPECT_EQ(backend.saveFileDialogs().back().request.selectedFilter, 1);
    EXPECT_EQ(read(folder / "resultados.xlsx").substr(0, 4), std::string("PK\x03\x04", 4));
    // The suffix typed wins over the type shown, and the remembered type follows the file actually
    // written: it goes from 1 back to 0.
    EXPECT_EQ(resultUnit().TipoExportacao, 0);
    // Now with the workbook type shown, a CSV name.
    backend.queueSaveFile((folder / "resultados.CSV").string());
    user.click(form.sbtExportar);
    EXPECT_EQ(backend.saveFileDialogs().back().request.selectedFilter, 0);
    // The suffix is recognised in capitals as well, and the name stays as typed: the file is
    // "resultados.CSV", with no second suffix added.
    EXPECT_THAT(read(folder / "resultados.CSV"), StartsWith("\xEF\xBB\xBFResultados da Pesquisa"));
    EXPECT_EQ(resultUnit().TipoExportacao, 1);
}

} // namespace
