#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

class PageControl;

// A page of a page control. Only the active page is shown. A disabled page keeps its tab, drawn
// disabled, which the user cannot choose; made active from code it can be viewed, but the controls on it
// are disabled. A page whose tab is hidden can still be made active from code.
class TabSheet : public Control {
public:
    TabSheet() { setTabStop(false); }

    PageControl* pageControl() const;
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    // Position among the page control's pages, and among its visible tabs (-1 while the tab is hidden).
    int pageIndex() const;
    int tabIndex() const;
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) {
        m_imageIndex = index;
        notifyChanged(ControlChange::Appearance);
    }

protected:
    bool showsInParent() const override;

private:
    friend class PageControl;
    void pageShownOrHidden() { notifyChanged(ControlChange::Visible); }

    bool m_tabVisible = true;
    int m_imageIndex = -1;
};

} // namespace pqv::ui
