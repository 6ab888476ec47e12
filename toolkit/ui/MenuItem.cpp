/*
 * Keeps the menu tree linked and runs its shortcuts. An item hangs either from a parent item or
 * directly from a menu, and deeper items find the menu by climbing their parents. Inserting first
 * detaches the item from its old place, so lists and back pointers agree. The lists do not own
 * their items, so destructors unlink them instead of deleting.
 */
#include "toolkit/ui/MenuItem.h"

#include "toolkit/ui/MainMenu.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

MenuItem::~MenuItem() {
    // Surviving children become roots without a menu; otherwise they would keep a pointer to a
    // destroyed parent.
    for (MenuItem* child : m_items)
        child->m_parentItem = nullptr;
    m_items.clear();
    detach();
}

void MenuItem::detach() {
    if (m_parentItem) {
        m_parentItem->remove(*this);
    } else if (m_menu) {
        m_menu->remove(*this);
    }
}

void MenuItem::notifyChanged() {
    changed.notify(*this);
    // An item that is not in a menu tells only its own listeners.
    if (MainMenu* root = menu())
        root->changed.notify(*root);
}

void MenuItem::setCaption(std::string caption) {
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    notifyChanged();
}

void MenuItem::setShortCut(int shortCut) {
    if (shortCut == m_shortCut)
        return;
    m_shortCut = shortCut;
    notifyChanged();
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notifyChanged();
}

void MenuItem::setChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    notifyChanged();
}

void MenuItem::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    notifyChanged();
}

void MenuItem::setHint(std::string hint) {
    if (hint == m_hint)
        return;
    m_hint = std::move(hint);
    notifyChanged();
}

// A disabled ancestor disables everything below it, while the items' own flags stay as they were.
bool MenuItem::isEnabledInTree() const {
    for (const MenuItem* item = this; item; item = item->m_parentItem) {
        if (!item->m_enabled)
            return false;
    }
    return true;
}

MainMenu* MenuItem::menu() const {
    const MenuItem* item = this;
    while (item->m_parentItem)
        item = item->m_parentItem;
    return item->m_menu;
}

void MenuItem::add(MenuItem& item) {
    insert(static_cast<int>(m_items.size()), item);
}

void MenuItem::insert(int index, MenuItem& item) {
    // A cycle would make the climbs in menu() and isEnabledInTree() endless. The check comes
    // before detach, so a refused insert leaves the tree unchanged.
    for (const MenuItem* p = this; p; p = p->m_parentItem) {
        if (p == &item)
            throw std::invalid_argument("Um item de menu não pode ficar dentro de si mesmo.");
    }
    item.detach();
    // Clamped after detach, because a move within the same list shortens it: with three items,
    // index 3 becomes 2, the new end.
    index = std::clamp(index, 0, static_cast<int>(m_items.size()));
    m_items.insert(m_items.begin() + index, &item);
    item.m_parentItem = this;
    notifyChanged();
}

void MenuItem::remove(MenuItem& item) {
    auto it = std::find(m_items.begin(), m_items.end(), &item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    // Cleared before the notification, so listeners already see the item as detached.
    item.m_parentItem = nullptr;
    notifyChanged();
}

void MenuItem::click() {
    if (onClick)
        onClick(*this);
}

MainMenu::~MainMenu() {
    // Clearing the top items is enough, since deeper ones reach the menu through them.
    for (MenuItem* item : m_items)
        item->m_menu = nullptr;
}

void MainMenu::add(MenuItem& item) {
    insert(static_cast<int>(m_items.size()), item);
}

void MainMenu::insert(int index, MenuItem& item) {
    item.detach();
    index = std::clamp(index, 0, static_cast<int>(m_items.size()));
    m_items.insert(m_items.begin() + index, &item);
    item.m_menu = this;
    changed.notify(*this);
}

void MainMenu::remove(MenuItem& item) {
    auto it = std::find(m_items.begin(), m_items.end(), &item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    item.m_menu = nullptr;
    changed.notify(*this);
}

namespace {

// Searches depth first, each item before its submenu, so the first in menu order wins when two
// share a shortcut.
MenuItem* findIn(const std::vector<MenuItem*>& items, int shortCut) {
    for (MenuItem* item : items) {
        if (item->shortCut() == shortCut)
            return item;
        if (MenuItem* found = findIn(item->items(), shortCut))
            return found;
    }
    return nullptr;
}

} // namespace

MenuItem* MainMenu::findShortCut(int shortCut) const {
    // Zero means no shortcut; without this test it would match the first item that has none.
    if (shortCut == 0)
        return nullptr;
    return findIn(m_items, shortCut);
}

bool MainMenu::dispatchShortCut(int shortCut) {
    MenuItem* item = findShortCut(shortCut);
    // Only the first match counts: when it is disabled, a later enabled item with the same
    // shortcut is not tried.
    if (!item || !item->isEnabledInTree())
        return false;
    item->click();
    // The key counts as consumed even when the item has no onClick handler.
    return true;
}

} // namespace pqv::ui
