// The print command: the report of what the screen shows, in the print preview.
#include "framework/Morvane.h"
#include "results/ResultTrendPage.h"
#include "results/TfrmResultPesq.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/ShareText.h"

#include <ctime>

namespace pqv::results {

namespace {

// Now, local time, as "dd/mm/yyyy hh:mm".
std::string issuedNow() {
    // The pattern gives 16 characters for a four-digit year, which with the terminator fits the 32
    // bytes.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
    return text;
}

// The kinds are tried in turn: text stays as it is, a count becomes decimal digits, and what is
// left must be a share, since std::get throws for another alternative. A kind added to Cell needs
// its branch before that line.
std::string cellText(const ResultWorkbook::Cell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return std::to_string(*count);
    const auto& share = std::get<ResultWorkbook::Share>(cell);
    return ui::shareText(share.part, share.whole);
}

// Cells meet the given columns by position alone and the workbook's own header is not used, so a
// column added or moved in the workbook has to be changed in the caller's list as well.
ui::ReportTable tableOf(const ResultWorkbook::Table& table,
                        const std::vector<ui::ReportTable::Column>& columns) {
    ui::ReportTable printed { columns, {} };
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row)
            cells.push_back(cellText(cell));
        printed.rows.push_back(std::move(cells));
    }
    return printed;
}

} // namespace

// Texts and table rows come through workbook(), while both charts and the two captions are taken
// from the live controls.
ui::Report TfrmResultPesq::report() {
    // The trend is read when the page has not been shown since the counts were loaded.
    trendPage().load();
    const ResultWorkbook book = workbook();
    ui::Report printed;
    printed.title = book.title;
    printed.issued = "Emitido em " + issuedNow() + " por " + framework::Morvane::Operador();
    // The branch criterion is recognised by its label text, so the workbook must keep that label.
    // Value 12 with the name Centro reads "Filial: 12 - Centro"; without a name it stays "Filial:
    // 12".
    for (const auto& [label, value] : book.criteria)
        printed.subtitle.push_back(
            label + ": " +
            (label == "Filial" && !edtNmFilial.text().empty() ? value + " - " + edtNmFilial.text() : value));
    if (!lblSituacoes.caption().empty())
        printed.subtitle.push_back(lblSituacoes.caption());

    printed.blocks.push_back(ui::Report::heading("Respostas por indicador"));
    // Tables are taken by position, 0 for the counts and 1 for the observations; at() throws if
    // the workbook has fewer.
    printed.blocks.push_back(
        ui::Report::table(tableOf(book.tables.at(0), { { "Indicador", 4.6 },
                                                       { "Resposta", 2.5 },
                                                       { "Quantidade", 1.6, true },
                                                       { "Percentual", 1.5, true },
                                                       { "Sem resposta", 1.4, true } })));
    printed.blocks.push_back(ui::Report::heading("Gráfico"));
    printed.blocks.push_back(ui::Report::picture(chtResultado));
    printed.blocks.push_back(ui::Report::heading("Evolução mensal"));
    // The chart's categories are the trend's months: without any there is nothing to draw, and a
    // sentence takes the picture's place.
    if (trendPage().chart().categories().empty())
        printed.blocks.push_back(ui::Report::text("Nenhuma pesquisa respondida no período."));
    else
        printed.blocks.push_back(ui::Report::picture(trendPage().chart()));

    printed.blocks.push_back(ui::Report::heading(lblObservacoes.caption()));
    const ResultWorkbook::Table& observations = book.tables.at(1);
    if (observations.rows.empty())
        printed.blocks.push_back(ui::Report::text("Nenhuma resposta para a linha escolhida."));
    else
        printed.blocks.push_back(ui::Report::table(tableOf(observations, { { "Orçamento", 1.4 },
                                                                           { "Data do evento", 1.3 },
                                                                           { "Cliente", 2.2 },
                                                                           { "Resposta", 1.5 },
                                                                           { "Observação", 3.6 },
                                                                           { "Operador", 1.7 } })));
    return printed;
}

void TfrmResultPesq::sbtImprimirClick(ui::Control&) {
    ui::showPrintPreview(report());
}

} // namespace pqv::results
