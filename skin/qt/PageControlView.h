#pragma once

#include "skin/qt/ControlView.h"

class QStackedWidget;
class QTabBar;

namespace pqv::ui {
class PageControl;
}

namespace pqv::skin {

// A page control: a tab bar over the stacked pages. A tab is shown for each page whose tab is visible,
// greyed when the page is disabled but still clickable; a click on a tab is the user's choice of that
// page (UserInput::selectTab), and the page shown is always the model's active page.
class PageControlView : public ControlView {
public:
    PageControlView(FormView& form, ui::PageControl& pageControl);

    void adoptChild(ControlView& child) override;
    bool holdsChild(const ControlView& child) const override;
    void arrangeChildren() override;
    QWidget* focusWidget() const override;
    bool mousePressed(QWidget* receiver, QMouseEvent& event) override;

    // A page's caption, tab or enabled state changed.
    void pagesChanged();
    QTabBar* tabBar() const { return m_tabs; }

protected:
    void syncActivePage() override;

private:
    ui::PageControl& m_model;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    bool m_rebuilding = false;
};

} // namespace pqv::skin
