#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::ui {

// A list of items, each with a check box. The user's click on an item's box (toggle()) changes its mark and
// runs onClickCheck; code sets marks without it.
class CheckListBox : public Control {
public:
    bool acceptsFocus() const override { return true; }

    const std::vector<std::string>& items() const { return m_items; }
    // Replaces the items; every mark is cleared.
    void setItems(std::vector<std::string> items);
    bool checked(int index) const { return m_checked.at(static_cast<std::size_t>(index)); }
    void setChecked(int index, bool checked);
    // Every item marked, or none.
    void setAllChecked(bool checked);

    // The user clicked the box of an item: its mark turns over, then onClickCheck runs. Raises
    // std::out_of_range for an item the list does not have.
    void toggle(int index);
    std::function<void(CheckListBox& sender, int index)> onClickCheck;

private:
    std::vector<std::string> m_items;
    std::vector<bool> m_checked;
};

} // namespace pqv::ui
