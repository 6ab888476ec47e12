#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqv::data {
class DataSource;
}

namespace pqv::framework {

// Lets the user choose rows of the data source's data set in a modal multiple-choice dialog
// (TfrmPesquisaLista) and gives back the codes chosen as one list text.
//
// The list text is the codes of the key field, without padding, separated by commas and nothing else
// ("01,03,10"), in the data set's order. The codes already in `list` come in checked. When the user
// confirms, `list` takes the codes checked (the empty text when none) and the result is true; when the user
// cancels, `list` stays exactly as it was and the result is false. With `singleChoice`, at most one row can
// be checked. A closed data set is opened first (a query runs its statement); the cursor does not move.
bool PesquisaLista(data::DataSource& source, std::string_view keyField, std::string_view title,
                   bool singleChoice, std::string& list);

// The codes of a list text (blanks around each code dropped, empty entries skipped), and the list text of
// codes.
std::vector<std::string> splitCodeList(std::string_view list);
std::string joinCodeList(const std::vector<std::string>& codes);

} // namespace pqv::framework
