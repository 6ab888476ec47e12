/*
 * Turns the caller's comma list into codes, hands them to the modal dialog as the initial checks,
 * and joins the codes checked there back into the same text. The caller's list is written only
 * after Ok.
 */
#include "framework/PesquisaLista.h"

#include "framework/TADOIBQuery.h"
#include "framework/TfrmPesquisaLista.h"
#include "framework/detail/DialogScope.h"
#include "framework/detail/TextMatch.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::framework {

std::vector<std::string> splitCodeList(std::string_view list) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    // The bound is inclusive so that a start equal to the size is still a legal, empty entry:
    // "01," ends with start 3 of size 3, gives an empty code that is skipped, and stops.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        std::string_view code = detail::trimBlanks(list.substr(start, end - start));
        if (!code.empty())
            codes.emplace_back(code);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return codes;
}

std::string joinCodeList(const std::vector<std::string>& codes) {
    std::string list;
    for (const std::string& code : codes) {
        // The comma goes before each code but the first, so no codes give the empty text.
        if (!list.empty())
            list += ',';
        list += code;
    }
    return list;
}

bool PesquisaLista(data::DataSource& source, std::string_view keyField, std::string_view title,
                   bool singleChoice, std::string& list) {
    data::DataSet* dataSet = source.dataSet();
    if (!dataSet)
        throw std::logic_error("A lista de pesquisa \"" + std::string(title) + "\" não tem dados.");
    // openDataSet, not a plain open(), because the data set may be a query that has to run its
    // statement first.
    if (!dataSet->active())
        TADOIBQuery::openDataSet(*dataSet);
    detail::DialogScope<TfrmPesquisaLista> dialog("frmPesquisaLista", *dataSet, std::string(keyField),
                                                  std::string(title), singleChoice, splitCodeList(list));
    if (dialog->showModal() != ui::ModalResult::Ok)
        return false;
    list = joinCodeList(dialog->checkedCodes());
    return true;
}

} // namespace pqv::framework
