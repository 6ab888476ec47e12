/*
 * Turns the rows of a data set into check boxes and the checked boxes back into codes. The
 * constructor reads each row once and keeps its box and code together in m_items; from then on the
 * dialog works on that list and not on the data set. Checking by program and checking by the user
 * meet in itemClicked, and m_updating tells them apart.
 */
#include "framework/TfrmPesquisaLista.h"

#include "framework/detail/TextMatch.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>

namespace pqv::framework {

namespace {

// The code of a row as the list text carries it: text without the padding, numbers in decimal.
std::string codeAt(data::DataSet& dataSet, int recNo, const data::Field& field) {
    data::Value value = dataSet.valueAt(recNo, field);
    switch (value.type()) {
    case data::Value::Type::Text:
        return std::string(detail::trimBlanks(value.text()));
    case data::Value::Type::Integer:
        return std::to_string(value.integer());
    // A row without a key value gets an empty code and is still listed.
    case data::Value::Type::Null:
    case data::Value::Type::Unassigned:
        return {};
    default:
        return std::string(detail::trimBlanks(dataSet.displayTextAt(recNo, field)));
    }
}

} // namespace

TfrmPesquisaLista::TfrmPesquisaLista(data::DataSet& dataSet, const std::string& keyField,
                                     const std::string& title, bool singleChoice,
                                     const std::vector<std::string>& chosenCodes)
    : m_singleChoice(singleChoice) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption(title);
    const data::Field& key = dataSet.fieldByName(keyField);

    scbItens.setParent(this);
    scbItens.setBounds({ 8, 8, 368, 232 });
    int top = 4;
    for (int recNo = 1; recNo <= dataSet.recordCount(); ++recNo) {
        std::string code = codeAt(dataSet, recNo, key);
        std::string caption = code;
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            const data::Field& field = dataSet.field(i);
            // The key field is left out by address because its code already opens the caption.
            if (&field == &key || !field.visible())
                continue;
            caption += " - ";
            caption += detail::trimBlanks(dataSet.displayTextAt(recNo, field));
        }
        auto& box = create<ui::CheckBox>("chbItem" + std::to_string(recNo));
        box.setParent(&scbItens);
        box.setCaption(caption);
        box.setBounds({ 4, top, 340, 17 });
        top += 20;
        // Codes are compared exactly, in the form codeAt gives them: an integer key 7 matches "7"
        // and not "07". The box is checked before onClick is assigned, so the initial state does
        // not pass through itemClicked.
        box.setChecked(std::find(chosenCodes.begin(), chosenCodes.end(), code) != chosenCodes.end());
        box.onClick = [this](ui::Control& sender) {
            itemClicked(static_cast<ui::CheckBox&>(sender));
        };
        m_items.push_back({ &box, std::move(code) });
    }

    btnMarcarTodos.setParent(this);
    btnMarcarTodos.setCaption("&Marcar todos");
    btnMarcarTodos.setBounds({ 8, 248, 100, 25 });
    // Checking every row would contradict a single choice; unchecking them all stays possible.
    btnMarcarTodos.setEnabled(!singleChoice);
    btnMarcarTodos.onClick = [this](ui::Control&) {
        checkAll(true);
    };
    btnDesmarcarTodos.setParent(this);
    btnDesmarcarTodos.setCaption("&Desmarcar todos");
    btnDesmarcarTodos.setBounds({ 112, 248, 100, 25 });
    btnDesmarcarTodos.onClick = [this](ui::Control&) {
        checkAll(false);
    };
    btnOk.setParent(this);
    btnOk.setCaption("&OK");
    btnOk.setModalResult(ui::ModalResult::Ok);
    btnOk.setBounds({ 222, 248, 75, 25 });
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setBounds({ 301, 248, 75, 25 });
    // The frame is counted in the bounds (16 x 39): 8 pixels stay around the controls.
    setBounds({ 0, 0, 400, 320 });
}

std::vector<std::string> TfrmPesquisaLista::checkedCodes() const {
    std::vector<std::string> codes;
    for (const Item& item : m_items) {
        // Rows may share a code: with A, B and A checked the result is A, B.
        if (item.box->checked() && std::find(codes.begin(), codes.end(), item.code) == codes.end())
            codes.push_back(item.code);
    }
    return codes;
}

void TfrmPesquisaLista::checkAll(bool checked) {
    // While the flag is set, a click event raised by setChecked returns at once from itemClicked.
    m_updating = true;
    for (const Item& item : m_items)
        item.box->setChecked(checked);
    m_updating = false;
}

// Applies the single choice: with row 1 checked, checking row 3 unchecks row 1. Unchecking a box
// returns early, so the user can also end with no row chosen.
void TfrmPesquisaLista::itemClicked(ui::CheckBox& box) {
    if (m_updating || !m_singleChoice || !box.checked())
        return;
    m_updating = true;
    for (const Item& item : m_items) {
        if (item.box != &box)
            item.box->setChecked(false);
    }
    m_updating = false;
}

} // namespace pqv::framework
