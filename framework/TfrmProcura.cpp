/*
 * Offers the fields of a data set as radio buttons and, on OK, scans the rows from the top for the
 * typed beginning. The constructor pairs each button with its field in m_fieldButtons, which
 * selectedField reads back when btnOkClick searches. A match is kept in m_foundRecNo and closes
 * the dialog; moving the data set to that row is left to the caller.
 */
#include "framework/TfrmProcura.h"

#include "framework/detail/TextMatch.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::framework {

TfrmProcura::TfrmProcura(data::DataSet& dataSet)
    : m_dataSet(dataSet) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption("Procurar");
    // The height is not known until the fields have been counted; the last setBounds sets it.
    setBounds({ 0, 0, 360, 0 });

    grbCampos.setParent(this);
    grbCampos.setCaption("Procurar em");
    std::vector<data::Field*> fields;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        if (dataSet.field(i).visible())
            fields.push_back(&dataSet.field(i));
    }
    // A data set that shows no field would leave nothing to choose, so then all its fields are
    // offered.
    if (fields.empty()) {
        for (int i = 0; i < dataSet.fieldCount(); ++i)
            fields.push_back(&dataSet.field(i));
    }
    int top = 16;
    for (data::Field* field : fields) {
        auto& button = create<ui::RadioButton>("rbtCampo" + field->fieldName());
        button.setParent(&grbCampos);
        button.setCaption(field->displayLabel());
        button.setBounds({ 8, top, 312, 17 });
        top += 20;
        m_fieldButtons.emplace_back(&button, field);
    }
    if (!m_fieldButtons.empty())
        m_fieldButtons.front().first->setChecked(true);
    // With two fields top has gone from 16 to 56, so the group is 60 high and ends at 68. The
    // label then starts at 76, the buttons at 124, and the form is 196 high.
    grbCampos.setBounds({ 8, 8, 328, top + 4 });

    top += 20;
    lblTexto.setParent(this);
    lblTexto.setCaption("&Texto");
    lblTexto.setFocusControl(&edtTexto);
    lblTexto.setBounds({ 8, top, 328, 13 });
    edtTexto.setParent(this);
    edtTexto.setBounds({ 8, top + 16, 328, 21 });
    top += 48;

    btnOk.setParent(this);
    btnOk.setCaption("&OK");
    btnOk.setDefault(true);
    btnOk.setBounds({ 182, top, 75, 25 });
    // Unlike btnCancelar, this button has no modal result of its own: btnOkClick decides whether
    // the dialog may close.
    btnOk.onClick = [this](ui::Control&) {
        btnOkClick();
    };
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setCancel(true);
    btnCancelar.setBounds({ 261, top, 75, 25 });
    // The frame is counted in the bounds (16 x 39): 8 pixels stay around the controls.
    setBounds({ 0, 0, 360, top + 72 });
}

data::Field* TfrmProcura::selectedField() const {
    for (const auto& [button, field] : m_fieldButtons) {
        if (button->checked())
            return field;
    }
    // Reached when no button is checked, as with a data set without fields; btnOkClick then
    // reports that nothing was found.
    return nullptr;
}

void TfrmProcura::btnOkClick() {
    data::Field* field = selectedField();
    // The trimmed view below points into this string, so it has to stay alive through the search.
    const std::string text = edtTexto.text();
    std::string_view typed = detail::trimBlanks(text);
    // Cleared first, so a search that fails cannot leave the row of an earlier one behind.
    m_foundRecNo = 0;
    if (field && m_dataSet.active()) {
        for (int recNo = 1; recNo <= m_dataSet.recordCount(); ++recNo) {
            if (detail::startsWithIgnoringCase(m_dataSet.displayTextAt(recNo, *field), typed)) {
                m_foundRecNo = recNo;
                break;
            }
        }
    }
    if (m_foundRecNo == 0) {
        ui::messageDlg("Nenhum registro encontrado.", ui::MessageKind::Information,
                       { ui::MessageButton::Ok });
        // Without a modal result the dialog stays open, and the user can change the text or the
        // field and try again.
        return;
    }
    setModalResult(ui::ModalResult::Ok);
}

} // namespace pqv::framework
