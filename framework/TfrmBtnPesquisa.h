#pragma once

#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Form.h"

#include <string>

namespace pqv::framework {

// The pick dialog of a lookup button: the data set's rows in a read-only grid (dbgPesquisa, whole-row
// selection, the shown fields as columns), where the user moves to a row (arrows, PageUp, PageDown) and
// confirms it with btnOk, Enter or a double-click; btnCancelar or Escape cancels, and Tab goes from the
// grid to the buttons. Moving in the grid moves the data set itself.
class TfrmBtnPesquisa : public ui::Form {
public:
    TfrmBtnPesquisa(data::DataSet& dataSet, const std::string& title);

    ui::DBGrid& dbgPesquisa = create<ui::DBGrid>("dbgPesquisa");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");

private:
    data::DataSource m_source;
};

} // namespace pqv::framework
