/*
 * Turns the rows of a data set into check boxes once, in the constructor, and from then on works
 * on m_items alone, so the data set is not read again after opening. m_items keeps the row order,
 * and the key handlers of each box carry its position in it. Clicks go through itemClicked, which
 * enforces the single choice, while m_updating silences it during changes made by code. Keys go
 * through itemKeyDown or itemKeyPress, and both end in focusEntry. After the dialog closes, the
 * caller collects the result with checkedCodes.
 */
#include "framework/TfrmPesquisaLista.h"

#include "framework/detail/TextMatch.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/Utf8.h"

#include <algorithm>

namespace pqv::framework {

namespace {

// The height of an entry with the space below it.
constexpr int itemStep = 20;

// The code of a row as the list text carries it: text without the padding, numbers in decimal.
std::string codeAt(data::DataSet& dataSet, int recNo, const data::Field& field) {
    // Codes are compared as whole strings with the chosen ones, so blanks at the ends have to go:
    // a stored "1  " must equal "1". A null gives an empty code.
    data::Value value = dataSet.valueAt(recNo, field);
    switch (value.type()) {
    case data::Value::Type::Text:
        return std::string(detail::trimBlanks(value.text()));
    case data::Value::Type::Integer:
        return std::to_string(value.integer());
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
    // Rows are read by number, 1 to recordCount, which needs no move of the cursor.
    for (int recNo = 1; recNo <= dataSet.recordCount(); ++recNo) {
        std::string code = codeAt(dataSet, recNo, key);
        std::string caption = code;
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            const data::Field& field = dataSet.field(i);
            // The key is recognised by its address, not its name; its text already opens the
            // caption.
            if (&field == &key || !field.visible())
                continue;
            // findEntry looks for this same separator to tell where each text begins, so the two
            // must change together.
            caption += " - ";
            caption += detail::trimBlanks(dataSet.displayTextAt(recNo, field));
        }
        auto& box = create<ui::CheckBox>("chbItem" + std::to_string(recNo));
        box.setParent(&scbItens);
        box.setCaption(caption);
        box.setBounds({ 4, top, 340, 17 });
        top += itemStep;
        // The initial state is set before onClick is attached, so it cannot run itemClicked while
        // m_items is still being filled.
        box.setChecked(std::find(chosenCodes.begin(), chosenCodes.end(), code) != chosenCodes.end());
        box.onClick = [this](ui::Control& sender) {
            itemClicked(static_cast<ui::CheckBox&>(sender));
        };
        // Taken before the push_back below, so it is the position this box is about to get: row 1
        // has index 0. The key handlers hold it by value, which stays right because entries are
        // not added or removed later.
        const std::size_t index = m_items.size();
        box.onKeyDown = [this, index](ui::Control&, int& pressed, ui::ShiftState) {
            itemKeyDown(index, pressed);
        };
        box.onKeyPress = [this, index](ui::Control&, char32_t& ch) {
            itemKeyPress(index, ch);
        };
        m_items.push_back({ &box, std::move(code) });
    }

    btnMarcarTodos.setParent(this);
    btnMarcarTodos.setCaption("&Marcar todos");
    btnMarcarTodos.setBounds({ 8, 248, 100, 25 });
    // checkAll runs with itemClicked silenced, so with a single choice this button would check
    // several rows at once. Unchecking all breaks no rule and stays enabled.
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
    btnOk.setDefault(true);
    btnOk.setBounds({ 222, 248, 75, 25 });
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setCancel(true);
    btnCancelar.setBounds({ 301, 248, 75, 25 });
    // The frame is counted in the bounds (16 x 39): 8 pixels stay around the controls.
    setBounds({ 0, 0, 400, 320 });
}

// Walks the entries in row order, so the order of the clicks has no effect. Two checked rows with
// the same code give it once, at the place of the first.
std::vector<std::string> TfrmPesquisaLista::checkedCodes() const {
    std::vector<std::string> codes;
    for (const Item& item : m_items) {
        if (item.box->checked() && std::find(codes.begin(), codes.end(), item.code) == codes.end())
            codes.push_back(item.code);
    }
    return codes;
}

void TfrmPesquisaLista::checkAll(bool checked) {
    // Holds itemClicked back while the boxes change, so that no box answers a change made here as
    // if the user had clicked it.
    m_updating = true;
    for (const Item& item : m_items)
        item.box->setChecked(checked);
    m_updating = false;
}

// Works out the target entry and moves the focus there, stopping at both ends instead of going
// round. It runs from the handler of an entry, so m_items has at least one element and last cannot
// wrap below zero.
void TfrmPesquisaLista::itemKeyDown(std::size_t index, int& key) {
    // The entries a page holds: those the scroll box shows at once.
    const std::size_t page =
        std::max<std::size_t>(1, static_cast<std::size_t>(scbItens.bounds().height / itemStep));
    const std::size_t last = m_items.size() - 1;
    std::size_t target = index;
    switch (key) {
    case ui::Key::Up:
        target = index == 0 ? 0 : index - 1;
        break;
    case ui::Key::Down:
        target = std::min(last, index + 1);
        break;
    case ui::Key::PageUp:
        // Compared before subtracting, because the index is unsigned: 5 - 11 would become a huge
        // number instead of a negative one.
        target = index < page ? 0 : index - page;
        break;
    case ui::Key::PageDown:
        target = std::min(last, index + page);
        break;
    case ui::Key::Home:
        target = 0;
        break;
    case ui::Key::End:
        target = last;
        break;
    default:
        // Other keys go on untouched and keep m_typed; clearing it here would lose the letters so
        // far each time a letter key goes down.
        return;
    }
    // The key is used up here, and moving by hand ends the typed search.
    key = ui::Key::None;
    m_typed.clear();
    focusEntry(target);
}

void TfrmPesquisaLista::itemKeyPress(std::size_t index, char32_t& ch) {
    // Digits, ASCII letters and the accented Latin-1 letters search; 0xD7 and 0xF7 are the
    // multiplication and division signs in that range. Anything else, such as Space, passes on to
    // the check box.
    const bool findsEntry = (ch >= U'0' && ch <= U'9') || (ch >= U'a' && ch <= U'z') ||
                            (ch >= U'A' && ch <= U'Z') ||
                            (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7);
    if (!findsEntry)
        return;
    const std::string letter = ui::toUtf8(ch);
    ch = 0;
    // The focus reached this entry by other means than the last search, so the letters typed
    // elsewhere do not count.
    if (m_typedAt != index)
        m_typed.clear();
    // The letters typed so far, continued: the focused entry may still be the one; a letter that no
    // entry continues starts a new search from the next entry.
    std::optional<std::size_t> found = m_typed.empty() ? std::nullopt : findEntry(index, m_typed + letter);
    if (found) {
        m_typed += letter;
    } else {
        m_typed = letter;
        // Starting one entry further makes a repeated letter step through the matches: after "h",
        // a second "h" finds nothing for "hh" and goes to the next "h". The focused entry is tried
        // last, and the remainder takes the last entry back to index 0.
        found = findEntry((index + 1) % m_items.size(), m_typed);
    }
    if (found)
        focusEntry(*found);
    // Must be the entry that has the focus now, or the next letter would be taken as typed
    // elsewhere and could not continue the word.
    m_typedAt = found ? *found : index;
    if (!found)
        m_typed.clear();
}

std::optional<std::size_t> TfrmPesquisaLista::findEntry(std::size_t from, const std::string& typed) const {
    // Tries each entry at most once, so a text that matches nothing ends the search after one full
    // round.
    for (std::size_t step = 0; step < m_items.size(); ++step) {
        const std::size_t index = (from + step) % m_items.size();
        const Item& item = m_items[index];
        if (detail::startsWithIgnoringCase(item.code, typed))
            return index;
        const std::string& caption = item.box->caption();
        // In "01 - Casamento" the separator is at 2, so the text compared starts at 5. A field
        // text that itself contains " - " can also be found by what follows it.
        for (std::size_t part = caption.find(" - "); part != std::string::npos;
             part = caption.find(" - ", part + 3)) {
            if (detail::startsWithIgnoringCase(std::string_view(caption).substr(part + 3), typed))
                return index;
        }
    }
    return std::nullopt;
}

void TfrmPesquisaLista::focusEntry(std::size_t index) {
    m_items[index].box->setFocus();
}

void TfrmPesquisaLista::itemClicked(ui::CheckBox& box) {
    // Unchecking is let through, so a single choice can also end with no row checked.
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
