#pragma once

#include "toolkit/ui/Button.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/ScrollBox.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pqv::data {
class DataSet;
}

namespace pqv::framework {

// The multiple-choice dialog of PesquisaLista: one check box per row of the data set, named "chbItem" +
// the row number (1 for the first row), captioned with the row's code and the texts of its other shown
// fields ("01 - Casamento"); the codes passed in start checked. btnMarcarTodos and btnDesmarcarTodos check
// and uncheck every row; btnOk confirms (Enter), btnCancelar cancels (Escape). With a single choice,
// checking a row unchecks the others. The data set's cursor does not move.
//
// As in a list: on an entry, Up and Down go to the entry above and below, Page Up and Page Down a page
// further, Home and End to the first and the last; typed letters and digits go to the first entry, from
// the focused one on, whose code or text starts with them (typed one after the other they add up; a
// letter that no entry continues starts again with it); Space checks or unchecks the entry.
class TfrmPesquisaLista : public ui::Form {
public:
    TfrmPesquisaLista(data::DataSet& dataSet, const std::string& keyField, const std::string& title,
                      bool singleChoice, const std::vector<std::string>& chosenCodes);

    // The codes of the rows checked, in the data set's order, each once.
    std::vector<std::string> checkedCodes() const;
    int itemCount() const { return static_cast<int>(m_items.size()); }
    ui::CheckBox& item(int index) const { return *m_items[static_cast<std::size_t>(index)].box; }

    ui::ScrollBox& scbItens = create<ui::ScrollBox>("scbItens");
    ui::Button& btnMarcarTodos = create<ui::Button>("btnMarcarTodos");
    ui::Button& btnDesmarcarTodos = create<ui::Button>("btnDesmarcarTodos");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");

private:
    struct Item {
        ui::CheckBox* box;
        std::string code;
    };
    void checkAll(bool checked);
    void itemClicked(ui::CheckBox& box);
    void itemKeyDown(std::size_t index, int& key);
    void itemKeyPress(std::size_t index, char32_t& ch);
    // The first entry from `from` on (going round) whose code or texts start with `typed`.
    std::optional<std::size_t> findEntry(std::size_t from, const std::string& typed) const;
    void focusEntry(std::size_t index);

    std::vector<Item> m_items;
    // The letters typed on the entry that has the focus, and which entry that is.
    std::string m_typed;
    std::size_t m_typedAt = 0;
    bool m_singleChoice;
    bool m_updating = false;
};

} // namespace pqv::framework
