#pragma once

#include "skin/qt/ControlView.h"

class QListWidget;

namespace pqv::ui {
class CheckListBox;
}

namespace pqv::skin {

// A check list as a Qt list whose items have check boxes. A click on an item's box is the user's toggle in
// the model (UserInput::toggleCheck); the marks shown are always the model's.
class CheckListView : public ControlView {
public:
    CheckListView(FormView& form, ui::CheckListBox& list);

protected:
    void syncItems() override;
    void syncChecked() override;

private:
    ui::CheckListBox& m_list;
    QListWidget* m_widget;
};

} // namespace pqv::skin
