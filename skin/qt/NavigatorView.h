#pragma once

#include "skin/qt/ControlView.h"

#include "toolkit/ui/DBNavigator.h"

#include <vector>

class QToolButton;

namespace pqv::skin {

// A navigator: a row of buttons for its visible buttons, each enabled as the navigator says; a click is
// UserInput::clickNavigator.
class NavigatorView : public ControlView {
public:
    NavigatorView(FormView& form, ui::DBNavigator& navigator);

    QToolButton* button(ui::NavigateButton button) const;
    void arrangeChildren() override;

protected:
    void syncItems() override;
    void syncOptions() override;
    void syncEnabled() override;

private:
    ui::DBNavigator& m_navigator;
    std::vector<std::pair<ui::NavigateButton, QToolButton*>> m_buttons;
};

} // namespace pqv::skin
