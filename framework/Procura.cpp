/*
 * Runs the search dialog over an open, non-empty data set and turns the row found into one
 * relative move. A foundRecNo of 0 means no row was found.
 */
#include "framework/Procura.h"

#include "framework/TfrmProcura.h"
#include "framework/detail/DialogScope.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::framework {

void Procura(data::DataSet& dataSet) {
    if (!dataSet.active() || dataSet.isEmpty())
        return;
    detail::DialogScope<TfrmProcura> dialog("frmProcura", dataSet);
    if (dialog->showModal() != ui::ModalResult::Ok || dialog->foundRecNo() == 0)
        return;
    int target = dialog->foundRecNo();
    // moveBy takes a distance: from record 5 to record 12 it gets 7.
    if (target != dataSet.recNo())
        dataSet.moveBy(target - dataSet.recNo());
}

} // namespace pqv::framework
