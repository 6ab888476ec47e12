#pragma once

#include "skin/qt/ControlView.h"

namespace pqv::ui {
class TabSheet;
}

namespace pqv::skin {

// A page of a page control: a plain area for its controls; its caption, tab and enabled state show on
// the page control's tab bar.
class TabSheetView : public ControlView {
public:
    TabSheetView(FormView& form, ui::TabSheet& page);

protected:
    void syncCaption() override;
    void syncEnabled() override;
    void syncVisible() override;

private:
    void tellPageControl();

    ui::TabSheet& m_page;
};

} // namespace pqv::skin
