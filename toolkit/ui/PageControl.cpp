/*
 * Keeps one sheet of a page control showing and moves between sheets for code, the user and
 * changes in the child list. The order of pages is the order of the TabSheet children, so indices
 * are worked out on each call instead of being stored. Tab picks and keys go through selectByUser,
 * which checks the page and asks onChanging before handing over to setActivePage; that one moves
 * the focus out of the old page first and may leave the page unchanged.
 */
#include "toolkit/ui/PageControl.h"

#include "toolkit/ui/Form.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/TabSheet.h"

#include <stdexcept>

namespace pqv::ui {

PageControl* TabSheet::pageControl() const {
    return dynamic_cast<PageControl*>(parent());
}

void TabSheet::setTabVisible(bool visible) {
    if (visible == m_tabVisible)
        return;
    m_tabVisible = visible;
    notifyChanged(ControlChange::Visible);
    if (PageControl* pc = pageControl())
        pc->changed.notify(*pc, ControlChange::Items);
}

int TabSheet::pageIndex() const {
    PageControl* pc = pageControl();
    if (!pc)
        return -1;
    auto pages = pc->pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == this)
            return static_cast<int>(i);
    }
    return -1;
}

// Counts the visible tabs before this page, so it differs from pageIndex once a tab is hidden:
// with pages A, B (hidden) and C, C has pageIndex 2 and tabIndex 1. A page with a hidden tab gives
// -1.
int TabSheet::tabIndex() const {
    PageControl* pc = pageControl();
    if (!pc || !m_tabVisible)
        return -1;
    int index = 0;
    for (TabSheet* page : pc->pages()) {
        if (page == this)
            return index;
        if (page->tabVisible())
            ++index;
    }
    return -1;
}

bool TabSheet::showsInParent() const {
    PageControl* pc = pageControl();
    return visible() && pc && pc->activePage() == this;
}

std::vector<TabSheet*> PageControl::pages() const {
    std::vector<TabSheet*> result;
    for (Control* child : children()) {
        if (auto* page = dynamic_cast<TabSheet*>(child))
            result.push_back(page);
    }
    return result;
}

int PageControl::activePageIndex() const {
    return m_activePage ? m_activePage->pageIndex() : -1;
}

void PageControl::setActivePage(TabSheet* page) {
    if (page == m_activePage)
        return;
    if (page && page->pageControl() != this)
        throw std::invalid_argument("A página \"" + page->name() + "\" não pertence a \"" + name() + "\".");
    Form* f = form();
    if (f && m_activePage && f->activeControl() && m_activePage->contains(*f->activeControl())) {
        // The focused control is about to be hidden: the focus goes to the page control first.
        if (canFocus()) {
            setFocus();
            // Moving the focus can be refused. The page control is then not the active control,
            // and the old page must stay, or the focused control would be hidden.
            if (f->activeControl() != this)
                return;
        } else {
            f->setActiveControl(nullptr);
        }
    }
    TabSheet* old = m_activePage;
    // Set before the two sheets are told, because showsInParent compares against m_activePage: the
    // old sheet must already read as hidden and the new one as showing.
    m_activePage = page;
    if (old)
        old->pageShownOrHidden();
    if (page)
        page->pageShownOrHidden();
    notifyChanged(ControlChange::ActivePage);
}

void PageControl::selectByUser(TabSheet& page) {
    if (!selectableByUser(page) || &page == m_activePage)
        return;
    bool allowChange = true;
    if (onChanging)
        onChanging(*this, allowChange);
    if (!allowChange)
        return;
    setActivePage(&page);
    // setActivePage returns without a result when the focus move was refused, so the active page
    // is compared here; the change event must not run for a page that did not come up.
    if (m_activePage != &page)
        return;
    runChange();
}

bool PageControl::selectableByUser(const TabSheet& page) const {
    return page.pageControl() == this && page.tabVisible() && page.enabled();
}

void PageControl::childAdded(Control& child) {
    if (!m_activePage) {
        if (auto* page = dynamic_cast<TabSheet*>(&child))
            setActivePage(page);
    }
}

void PageControl::childRemoved(Control& child) {
    if (&child == m_activePage) {
        // Cleared before the next page is chosen, so that setActivePage does no focus or hide work
        // on the sheet that is leaving.
        m_activePage = nullptr;
        auto remaining = pages();
        if (!remaining.empty())
            setActivePage(remaining.front());
        notifyChanged(ControlChange::ActivePage);
    }
}

void PageControl::keyDown(int& key, ShiftState shift) {
    bool next =
        key == Key::Right || (key == Key::Tab && shift.has(Modifier::Ctrl) && !shift.has(Modifier::Shift));
    bool previous =
        key == Key::Left || (key == Key::Tab && shift.has(Modifier::Ctrl) && shift.has(Modifier::Shift));
    if (!next && !previous)
        return;
    // The tabs the user can choose, with the active one among them to count from.
    std::vector<TabSheet*> tabs;
    for (TabSheet* page : pages()) {
        if (page == m_activePage || selectableByUser(*page))
            tabs.push_back(page);
    }
    if (tabs.empty())
        return;
    int index = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == m_activePage)
            index = static_cast<int>(i);
    }
    int count = static_cast<int>(tabs.size());
    // Steps around the ends of the list. Adding count keeps the remainder from being negative:
    // with 3 tabs, Left from index 0 gives (-1 % 3 + 3) % 3 = 2. With a single tab the result is
    // the active page, which selectByUser ignores.
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    selectByUser(*tabs[static_cast<std::size_t>(index)]);
}

} // namespace pqv::ui
