/*
 * Runs a lookup from start to end: opens the data set, refuses an empty one, shows the pick
 * dialog, then either puts the row back or hands the code on. The dialog works on the data set
 * itself, so the picked code is read from the set's current row once the dialog is gone.
 */
#include "framework/TBtnPesquisa.h"

#include "framework/MensErro.h"
#include "framework/TADOIBQuery.h"
#include "framework/TfrmBtnPesquisa.h"
#include "framework/detail/DialogScope.h"
#include "framework/detail/TextMatch.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/CustomEdit.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::framework {

TBtnPesquisa::TBtnPesquisa() {
    setHint("Pesquisar");
}

void TBtnPesquisa::click() {
    data::DataSet* dataSet = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (!dataSet)
        throw std::logic_error("O botão de pesquisa " + name() + " não tem dados para pesquisar.");
    TADOIBQuery::openDataSet(*dataSet);
    if (dataSet->isEmpty())
        MensErro(m_emptyError.empty() ? std::string("Não há registros para pesquisar.") : m_emptyError, true);

    // Taken before the dialog, since moving in its grid moves the set. A cancel on row 5 after a
    // start on row 2 moves by 2 - 5 = -3.
    const int startRecNo = dataSet->recNo();
    int result = ui::ModalResult::Cancel;
    {
        detail::DialogScope<TfrmBtnPesquisa> dialog("frmBtnPesquisa", *dataSet, m_title);
        result = dialog->showModal();
    }
    if (result != ui::ModalResult::Ok) {
        if (dataSet->active() && dataSet->recNo() != startRecNo && startRecNo > 0)
            dataSet->moveBy(startRecNo - dataSet->recNo());
        return;
    }
    if (auto* edit = dynamic_cast<ui::CustomEdit*>(m_associate)) {
        const data::Field& key = m_keyField.empty() ? dataSet->field(0) : dataSet->fieldByName(m_keyField);
        edit->setText(detail::trimBlanks(key.asString()));
    }
    if (onAfterPesq)
        onAfterPesq(*this);
}

} // namespace pqv::framework
