#pragma once

#include "toolkit/ui/Button.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/RadioButton.h"

#include <vector>

namespace pqv::data {
class DataSet;
class Field;
} // namespace pqv::data

namespace pqv::framework {

// The search dialog of Procura: the user picks the field to search in (one radio button per shown field,
// named "rbtCampo" + the field name, the first one chosen), types the beginning of the value in edtTexto
// and confirms with btnOk. The first row, from the top, whose display text in that field starts with the
// typed text (letter case ignored) is the row found; when none is, the dialog says so and stays open.
// The data set does not move while the dialog is open.
class TfrmProcura : public ui::Form {
public:
    explicit TfrmProcura(data::DataSet& dataSet);

    // The row found (1-based, as DataSet::recNo counts), 0 while none.
    int foundRecNo() const { return m_foundRecNo; }
    // The field chosen to search in.
    data::Field* selectedField() const;

    ui::GroupBox& grbCampos = create<ui::GroupBox>("grbCampos");
    ui::Label& lblTexto = create<ui::Label>("lblTexto");
    ui::Edit& edtTexto = create<ui::Edit>("edtTexto");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");

private:
    void btnOkClick();

    data::DataSet& m_dataSet;
    std::vector<std::pair<ui::RadioButton*, data::Field*>> m_fieldButtons;
    int m_foundRecNo = 0;
};

} // namespace pqv::framework
