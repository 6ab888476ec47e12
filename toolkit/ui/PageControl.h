#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <vector>

namespace pqv::ui {

class TabSheet;

// Pages with tabs. setActivePage() (code) shows a page without any event. A user's choice of a tab
// (UserInput::selectTab, or Ctrl+Tab, Left and Right on the page control) focuses the page control, runs
// onChanging (which may refuse) and then, after the page changed, onChange. When the page being left
// holds the focused control, the focus moves to the page control first; a refused exit keeps the page.
// The user cannot choose the tab of a disabled page, nor a hidden tab: nothing runs, the page stays (the
// keyboard passes over such tabs); code can still show such a page.
class PageControl : public Control {
public:
    bool acceptsFocus() const override { return true; }

    std::vector<TabSheet*> pages() const;
    TabSheet* activePage() const { return m_activePage; }
    void setActivePage(TabSheet* page);
    int activePageIndex() const;

    std::function<void(Control& sender, bool& allowChange)> onChanging;

protected:
    void childAdded(Control& child) override;
    void childRemoved(Control& child) override;
    void keyDown(int& key, ShiftState shift) override;

private:
    friend class UserInput;
    // The user picks the tab of a page: onChanging, the change, onChange.
    void selectByUser(TabSheet& page);
    bool selectableByUser(const TabSheet& page) const;

    TabSheet* m_activePage = nullptr;
};

} // namespace pqv::ui
