/*
 * Builds Qt actions and menus from a model main menu and keeps them in step with it. A change
 * signal leads to menuChanged, which compares the flattened item tree with the one last built: a
 * different tree means a rebuild, the same tree only a refresh of texts and states. A triggered
 * action goes through chosen to the skin's input. Since a handler may change the menu or destroy
 * this view while its action is still running, Qt objects are deleted later and callbacks check
 * m_alive first.
 */
#include "skin/qt/MenuView.h"

#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Key.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/MenuItem.h"

#include <QAction>
#include <QMenu>

namespace pqv::skin {

MenuView::MenuView(Skin& skin, ui::MainMenu& menu)
    : m_skin(skin)
    , m_menu(menu) {
    m_changedId = menu.changed.connect([this](ui::MainMenu&) { menuChanged(); });
    m_destroyingId = menu.destroying.connect([this](ui::Component&) { detach(); });
    rebuild();
}

MenuView::~MenuView() {
    detach();
    // An action of these menus may be the one whose handler is running now: they go later.
    for (auto& menu : m_menus) {
        if (menu)
            menu->deleteLater();
    }
    // The owner is released first, because the unique_ptr would otherwise delete the bar's actions
    // at once.
    if (m_owner)
        m_owner.release()->deleteLater();
}

// Ends the link to the model, once: when the menu's destroying signal has already run it, the
// destructor's call returns at the flag. The Qt actions stay but are disabled, and m_actions is
// emptied so that refresh and actionOf no longer reach the items.
void MenuView::detach() {
    if (!m_attached)
        return;
    m_attached = false;
    m_menu.changed.disconnect(m_changedId);
    m_menu.destroying.disconnect(m_destroyingId);
    for (auto& [action, item] : m_actions) {
        if (action)
            action->setEnabled(false);
    }
    m_actions.clear();
}

std::vector<QAction*> MenuView::barActions() const {
    std::vector<QAction*> result;
    for (const auto& action : m_barActions) {
        if (action)
            result.push_back(action);
    }
    return result;
}

QAction* MenuView::actionOf(const ui::MenuItem& item) const {
    for (const auto& [action, entry] : m_actions) {
        if (entry == &item)
            return action;
    }
    return nullptr;
}

// Lists the tree parent first, with depths. A top item A holding B, followed by a top item C,
// gives (A, 0, parent), (B, 1), (C, 0), so a moved, added or removed item makes the lists differ.
void MenuView::collect(const ui::MenuItem& item, int depth, std::vector<Entry>& out) const {
    out.push_back({ &item, depth, !item.items().empty() });
    for (const ui::MenuItem* child : item.items())
        collect(*child, depth + 1, out);
}

std::vector<MenuView::Entry> MenuView::structure() const {
    std::vector<Entry> result;
    for (const ui::MenuItem* item : m_menu.items())
        collect(*item, 0, result);
    return result;
}

void MenuView::menuChanged() {
    if (!m_attached)
        return;
    // Captions and states are not part of an Entry, so a change to these keeps the existing
    // actions and does not run onRebuilt.
    if (structure() != m_structure) {
        rebuild();
        if (onRebuilt)
            onRebuilt();
    } else {
        refresh();
    }
}

void MenuView::rebuild() {
    // Menus being replaced may be open right now (an item's handler changed the menu): they go later.
    for (auto& menu : m_menus) {
        if (menu)
            menu->deleteLater();
    }
    m_menus.clear();
    if (m_owner)
        m_owner.release()->deleteLater();
    m_owner = std::make_unique<QObject>();
    m_actions.clear();
    m_barActions.clear();
    m_structure = structure();

    for (ui::MenuItem* item : m_menu.items()) {
        if (item->items().empty()) {
            auto* action = new QAction(m_owner.get());
            action->setObjectName(toQString(item->name()));
            m_actions.emplace_back(action, item);
            // The action can outlive this view because it is deleted later. The weak pointer
            // expires with m_alive, and then neither this nor item is touched.
            QObject::connect(action, &QAction::triggered, action,
                             [this, alive = std::weak_ptr<bool>(m_alive), item] {
                                 if (!alive.expired())
                                     chosen(*item);
                             });
            apply(*action, *item);
            m_barActions.emplace_back(action);
            continue;
        }
        auto* menu = new QMenu;
        menu->setObjectName(toQString(item->name()));
        // Only top-level menus are listed here; a sub-menu made by addMenu belongs to its parent
        // menu and goes with it.
        m_menus.emplace_back(menu);
        QAction* action = menu->menuAction();
        m_actions.emplace_back(action, item);
        apply(*action, *item);
        for (ui::MenuItem* child : item->items())
            build(*child, menu);
        m_barActions.emplace_back(action);
    }
}

QAction* MenuView::build(ui::MenuItem& item, QMenu* into) {
    QAction* action = nullptr;
    if (item.items().empty()) {
        action = into->addAction(QString());
        QObject::connect(action, &QAction::triggered, action,
                         [this, alive = std::weak_ptr<bool>(m_alive), target = &item] {
                             if (!alive.expired())
                                 chosen(*target);
                         });
    } else {
        QMenu* sub = into->addMenu(QString());
        sub->setObjectName(toQString(item.name()));
        action = sub->menuAction();
        for (ui::MenuItem* child : item.items())
            build(*child, sub);
    }
    action->setObjectName(toQString(item.name()));
    m_actions.emplace_back(action, &item);
    apply(*action, item);
    return action;
}

void MenuView::apply(QAction& action, const ui::MenuItem& item) const {
    action.setSeparator(item.isSeparator());
    if (item.isSeparator()) {
        action.setVisible(item.visible());
        return;
    }
    QString text = toQString(item.caption());
    // Qt shows the part after the tab in the shortcut column without registering a key, so the key
    // is not handled twice.
    if (item.shortCut() != 0)
        text += u'\t' + toQString(ui::shortCutText(item.shortCut()));
    if (action.text() != text)
        action.setText(text);
    action.setEnabled(item.enabled());
    action.setVisible(item.visible());
    // An unchecked item is not checkable either, so Qt does not put a check mark on it when it is
    // clicked.
    action.setCheckable(item.checked());
    action.setChecked(item.checked());
    action.setStatusTip(toQString(item.hint()));
    if (QMenu* menu = action.menu())
        menu->setTitle(text);
}

void MenuView::refresh() {
    if (!m_attached)
        return;
    for (auto& [action, item] : m_actions) {
        if (action)
            apply(*action, *item);
    }
}

void MenuView::chosen(ui::MenuItem& item) {
    if (!m_attached)
        return;
    // The handler run by chooseMenu may destroy this view, so the weak pointer is copied to the
    // stack, where it can still be tested after the call.
    std::weak_ptr<bool> alive = m_alive;
    m_skin.input().chooseMenu(item);
    // Qt toggles a checkable action by itself; the model's check mark is what counts.
    if (!alive.expired())
        refresh();
}

} // namespace pqv::skin
