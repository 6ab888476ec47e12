#include "framework/TfrmBtnPesquisa.h"

#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::framework {

TfrmBtnPesquisa::TfrmBtnPesquisa(data::DataSet& dataSet, const std::string& title)
    : m_source(&dataSet) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption(title);
    // The frame is counted in the bounds: the client area is 464 x 281, with 8 pixels around the grid
    // and the buttons.
    setBounds({ 0, 0, 480, 320 });

    dbgPesquisa.setParent(this);
    dbgPesquisa.setBounds({ 8, 8, 448, 232 });
    dbgPesquisa.setDataSource(&m_source);
    dbgPesquisa.setReadOnly(true);
    dbgPesquisa.setOption(ui::GridOption::Editing, false);
    dbgPesquisa.setOption(ui::GridOption::RowSelect, true);
    dbgPesquisa.setOption(ui::GridOption::AlwaysShowSelection, true);
    dbgPesquisa.setOption(ui::GridOption::Titles, true);
    dbgPesquisa.onKeyDown = [this](ui::Control&, int& key, ui::ShiftState) {
        if (key == ui::Key::Return) {
            key = ui::Key::None;
            setModalResult(ui::ModalResult::Ok);
        }
    };
    // A double-click on a row picks it (its first click went to the row).
    dbgPesquisa.onDblClick = [this](ui::Control&) {
        if (dbgPesquisa.currentRow() >= 0)
            setModalResult(ui::ModalResult::Ok);
    };

    btnOk.setParent(this);
    btnOk.setCaption("&OK");
    btnOk.setModalResult(ui::ModalResult::Ok);
    btnOk.setDefault(true);
    btnOk.setBounds({ 302, 248, 75, 25 });
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setCancel(true);
    btnCancelar.setBounds({ 381, 248, 75, 25 });
}

} // namespace pqv::framework
