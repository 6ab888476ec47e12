// The export of the results: the criteria of the filter and the two tables, to .xlsx or CSV.
#include "results/TfrmResultPesq.h"

#include "results/ResultUnitState.h"
#include "toolkit/ui/Dialogs.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace pqv::results {

namespace {

// A day count from 30/12/1899 as "dd/mm/yyyy".
std::string dayText(double days) {
    using namespace std::chrono;
    // floor drops the time of day: 2.75 becomes 2 days after 30/12/1899, which is 01/01/1900.
    const year_month_day date(sys_days(year(1899) / December / 30) +
                              std::chrono::days(static_cast<int>(std::floor(days))));
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

std::string listText(const module::TLista& list, const char* all) {
    return list.Todos ? std::string(all) : list.Lista;
}

std::vector<std::pair<std::string, std::string>> criteriaOf(const module::TFiltro& filtro) {
    // The comma goes only between names that are wanted: Pendente and Concluida give "Pendentes,
    // Concluídas", and no flag gives an empty text.
    std::string statuses;
    for (const auto& [wanted, name] :
         { std::pair { filtro.Pendente, "Pendentes" }, std::pair { filtro.Fechada, "Fechadas" },
           std::pair { filtro.Concluida, "Concluídas" } })
        if (wanted)
            statuses += (statuses.empty() ? "" : ", ") + std::string(name);
    return {
        { "Filial", filtro.CdFilial },
        { "Período", filtro.DtTodas ? "Todos" : dayText(filtro.DtIni) + " a " + dayText(filtro.DtFim) },
        { "Orçamentos", filtro.NrOrcamento.Todos
                            ? "Todos"
                            : "De " + filtro.NrOrcamento.De + " a " + filtro.NrOrcamento.Ate },
        { "Clientes", listText(filtro.Cliente, "Todos") },
        { "Tipos de serviço", listText(filtro.Servico, "Todos") },
        { "Tipos de evento", listText(filtro.Evento, "Todos") },
        { "Pesquisas", statuses },
    };
}

// The text of a field of a row as the grid shows it.
std::string shown(data::DataSet& dataSet, int row, const char* field) {
    return dataSet.displayTextAt(row, dataSet.fieldByName(field));
}

} // namespace

// Collects the export from the unit's filter and the two data sets the form already holds. Both
// writers take the same book, so what the two formats contain is decided here.
ResultWorkbook TfrmResultPesq::workbook() {
    ResultWorkbook book;
    book.title = "Resultados da Pesquisa de Satisfação";
    book.criteria = criteriaOf(resultUnit().Filtro);

    ResultWorkbook::Table results {
        "Resultados", { "Indicador", "Resposta", "Quantidade", "Percentual", "Sem resposta" }, {}, {}
    };
    // Rows count from 1 up to and including recordCount. The data set is asked first whether it is
    // active, so a closed one gives a table with its header and no rows.
    for (int row = 1; cdsResultado.active() && row <= cdsResultado.recordCount(); ++row) {
        const auto integer = [&](const char* field) {
            return cdsResultado.valueAt(row, cdsResultado.fieldByName(field)).integer();
        };
        // m_answered gives the whole of the percentage by indicator code. When the code is missing
        // or its total is 0, the share stays an empty text and nothing is divided by zero.
        const auto answered = m_answered.find(shown(cdsResultado, row, "CDINSPECAO"));
        ResultWorkbook::Cell share = std::string();
        // The cell keeps part and whole, for example 3 of 12, and not a finished ratio, so each
        // writer can format it; the CSV hands both to shareText.
        if (answered != m_answered.end() && answered->second > 0)
            share = ResultWorkbook::Share { integer("QTRESPOSTA"), answered->second };
        results.rows.push_back({ shown(cdsResultado, row, "NMINSPECAO"),
                                 shown(cdsResultado, row, "NMRESPINSPEC"), integer("QTRESPOSTA"), share,
                                 integer("QTSEMRESPOSTA") });
    }

    ResultWorkbook::Table observations { "Observações",
                                         { "Orçamento", "Data do evento", "Cliente", "Resposta", "Observação",
                                           "Operador" },
                                         {},
                                         {} };
    // What the list's caption says: whose observations these are, and when they are not all.
    if (!m_observationsShown.indicator.empty()) {
        observations.about = { { "Indicador", m_observationsShown.indicator },
                               { "Resposta", m_observationsShown.answer } };
        // The number is taken from the data set itself, so it agrees with the rows written below.
        if (m_observationsShown.more)
            observations.about.push_back({ "Listadas", "somente as " +
                                                           std::to_string(cdsObservacao.recordCount()) +
                                                           " mais recentes (o filtro encontra mais)" });
    }
    for (int row = 1; cdsObservacao.active() && row <= cdsObservacao.recordCount(); ++row) {
        // These cells all go in as displayed text, date and quote number included. The order of
        // the fields must match the six titles in the table's header.
        std::vector<ResultWorkbook::Cell> cells;
        for (const char* field :
             { "NRORCAEVENTO", "DTEVENTO", "NMFANTCLIE", "NMRESPINSPEC", "TXRESPINSAUD", "CDOPERADOR" })
            cells.emplace_back(shown(cdsObservacao, row, field));
        observations.rows.push_back(std::move(cells));
    }
    book.tables = { std::move(results), std::move(observations) };
    return book;
}

// Asks for a name and a format, writes the file and only then remembers the choice. An exception
// from the writer skips the last steps, so a failed export changes neither the remembered name nor
// the format, and shows no success message.
void TfrmResultPesq::sbtExportarClick(ui::Control&) {
    ResultUnitState& unit = resultUnit();
    ui::SaveFileRequest request;
    request.caption = "Exportar resultados";
    request.filters = { "Pasta de trabalho do Excel (*.xlsx)", "CSV separado por ponto e vírgula (*.csv)" };
    // The format and name of the last successful export come back as the suggestion; until there
    // is one, the name is resultados.xlsx.
    request.selectedFilter = unit.TipoExportacao;
    request.suggestedName = unit.ArquivoExportacao.empty() ? "resultados.xlsx" : unit.ArquivoExportacao;
    request.defaultSuffix = "xlsx";
    const auto choice = ui::askSaveFile(request);
    // No choice means that the dialog was dismissed: nothing is written or remembered.
    if (!choice)
        return;

    const std::filesystem::path path(choice->path);
    // The number is the position in request.filters, 1 being the CSV entry, so that list and this
    // test must change together. The chosen filter decides the format, not the extension of the
    // path.
    if (choice->filter == 1)
        writeCsv(workbook(), path);
    else
        writeXlsx(workbook(), path);
    unit.ArquivoExportacao = choice->path;
    unit.TipoExportacao = choice->filter;
    ui::showMessage("Resultados exportados para " + path.string() + ".");
}

} // namespace pqv::results
