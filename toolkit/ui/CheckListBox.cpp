/*
 * Keeps the marks in a vector parallel to the items and reports changes to observers through
 * notifyChanged.
 */
#include "toolkit/ui/CheckListBox.h"

#include <stdexcept>

namespace pqv::ui {

void CheckListBox::setItems(std::vector<std::string> items) {
    m_items = std::move(items);
    // Sized from m_items, as items has been moved from; equal lengths let the bounds checks on
    // m_items cover m_checked.
    m_checked.assign(m_items.size(), false);
    notifyChanged(ControlChange::Items);
}

void CheckListBox::setChecked(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        throw std::out_of_range("A lista " + name() + " não tem o item " + std::to_string(index) + ".");
    if (m_checked[static_cast<std::size_t>(index)] == checked)
        return;
    m_checked[static_cast<std::size_t>(index)] = checked;
    notifyChanged(ControlChange::Checked);
}

void CheckListBox::setAllChecked(bool checked) {
    // Notifies once for the whole list, even when no mark differs.
    m_checked.assign(m_items.size(), checked);
    notifyChanged(ControlChange::Checked);
}

void CheckListBox::toggle(int index) {
    // Tested here because checked(index) runs before setChecked's own test, and its at() would
    // raise without the list's name.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        throw std::out_of_range("A lista " + name() + " não tem o item " + std::to_string(index) + ".");
    setChecked(index, !checked(index));
    if (onClickCheck)
        onClickCheck(*this, index);
}

} // namespace pqv::ui
