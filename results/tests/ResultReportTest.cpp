// The print command of the survey results screen with the headless backend: the report it hands to the
// print preview, against a recording server in front of a real one with demo data.
#include "results/ResultTrendPage.h"
#include "results/tests/ResultScreenFixture.h"

#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/Report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pqv;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using Kind = ui::ReportBlock::Kind;

namespace {

class ResultReportTest : public testsupport::ResultScreen {
protected:
    results::TfrmResultPesq& openOutsideThePanel() {
        results::TfrmResultPesq& form = open();
        confirmFilterNext();
        user.focus(form.dbgPadrao);
        return form;
    }

    static std::vector<Kind> kinds(const ui::Report& report) {
        std::vector<Kind> found;
        for (const auto& block : report.blocks)
            found.push_back(block.kind);
        return found;
    }
};

TEST_F(ResultReportTest, PrintShowsTheReportOfWhatTheScreenShowsInThePreview) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    ASSERT_TRUE(form.sbtImprimir.enabled());
    ASSERT_TRUE(form.mnuImprimir.enabled());
    // The second row's observations are the chosen ones.
    user.selectCell(form.dbgPadrao, 1, 0);
    EXPECT_TRUE(recorder->callsOf("GetEvolucaoPesq").empty());

    user.click(form.sbtImprimir);
    ASSERT_EQ(backend.printPreviews().size(), 1u);
    const ui::Report& report = backend.printPreviews().front();
    EXPECT_EQ(report.title, "Resultados da Pesquisa de Satisfação");
    EXPECT_THAT(report.subtitle, Contains("Filial: 0001 - Matriz - São Paulo"));
    EXPECT_THAT(report.subtitle, Contains("Período: Todos"));
    EXPECT_THAT(report.subtitle, Contains("Pesquisas: Pendentes, Fechadas"));
    EXPECT_THAT(report.subtitle, Contains(form.lblSituacoes.caption()));
    EXPECT_THAT(report.issued,
                MatchesRegex("Emitido em [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2} por .*"));
    EXPECT_THAT(kinds(report), ElementsAre(Kind::Heading, Kind::Table, Kind::Heading, Kind::Chart,
                                           Kind::Heading, Kind::LineChart, Kind::Heading, Kind::Table));

    // The counts as the grid shows them, with the shares.
    const ui::ReportTable& counts = report.blocks[1].table;
    ASSERT_EQ(counts.columns.size(), 5u);
    EXPECT_EQ(counts.columns[3].title, "Percentual");
    EXPECT_TRUE(counts.columns[2].right);
    ASSERT_EQ(counts.rows.size(), static_cast<std::size_t>(form.cdsResultado.recordCount()));
    for (int row = 1; row <= form.cdsResultado.recordCount(); ++row) {
        const auto shown = [&](const char* field) {
            return form.cdsResultado.displayTextAt(row, form.cdsResultado.fieldByName(field));
        };
        EXPECT_THAT(counts.rows[static_cast<std::size_t>(row - 1)],
                    ElementsAre(shown("NMINSPECAO"), shown("NMRESPINSPEC"), shown("QTRESPOSTA"),
                                shown("PCRESPOSTA"), shown("QTSEMRESPOSTA")));
    }
    // The screen's chart, and the trend read for the report.
    EXPECT_EQ(report.blocks[3].chart, &form.chtResultado);
    ASSERT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 1u);
    ASSERT_EQ(report.blocks[5].lineChart, &form.trendPage().chart());
    EXPECT_EQ(report.blocks[5].lineChart->series().size(), 10u);
    // The chosen answer's observations, under the caption the screen gives them.
    EXPECT_EQ(report.blocks[6].text, form.lblObservacoes.caption());
    EXPECT_THAT(report.blocks[6].text, HasSubstr(form.cdsResultado.fieldByName("NMRESPINSPEC").asString()));
    const ui::ReportTable& observations = report.blocks[7].table;
    EXPECT_EQ(observations.rows.size(), static_cast<std::size_t>(form.cdsObservacao.recordCount()));
    EXPECT_EQ(observations.columns[4].title, "Observação");
    // Back on the screen, nothing changed.
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshPadrao);
    EXPECT_EQ(form.cdsResultado.recNo(), 2);

    // The menu twin prints too; the trend already read is not read again.
    user.chooseMenu(form.mnuImprimir);
    EXPECT_EQ(backend.printPreviews().size(), 2u);
    EXPECT_EQ(recorder->callsOf("GetEvolucaoPesq").size(), 1u);
}

TEST_F(ResultReportTest, PrintIsOffWhileNoResultsAreShown) {
    results::TfrmResultPesq& form = openOutsideThePanel();
    ASSERT_TRUE(form.sbtImprimir.enabled());
    // Entering the code field drops the results.
    user.focus(form.medCdFilial);
    EXPECT_FALSE(form.sbtImprimir.enabled());
    EXPECT_FALSE(form.mnuImprimir.enabled());
    user.click(form.sbtImprimir);
    EXPECT_TRUE(backend.printPreviews().empty());
}

} // namespace
