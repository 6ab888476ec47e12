#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace pqv::ui {
class MainMenu;
class MenuItem;
} // namespace pqv::ui

namespace pqv::skin {

class Skin;

// The Qt menus of a model main menu: an action per top-level item for a menu bar (with a drop-down menu
// when the item has sub-items), captions with their "&" accelerators and the shortcut shown beside them,
// enabled, visible and check marks kept in step. Choosing an item goes to the model (UserInput); shortcut
// keys are not given to Qt, because the model tries menu shortcuts itself before the focused control
// sees the key. When items are added or removed the menus are built again and onRebuilt runs.
class MenuView {
public:
    MenuView(Skin& skin, ui::MainMenu& menu);
    ~MenuView();
    MenuView(const MenuView&) = delete;
    MenuView& operator=(const MenuView&) = delete;

    ui::MainMenu& menu() const { return m_menu; }
    std::vector<QAction*> barActions() const;
    // The action that shows the item (null when none).
    QAction* actionOf(const ui::MenuItem& item) const;
    void detach();

    std::function<void()> onRebuilt;

private:
    struct Entry {
        const ui::MenuItem* item = nullptr;
        int depth = 0;
        bool parent = false;
        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> structure() const;
    void collect(const ui::MenuItem& item, int depth, std::vector<Entry>& out) const;
    void menuChanged();
    void rebuild();
    void refresh();
    QAction* build(ui::MenuItem& item, QMenu* into);
    void apply(QAction& action, const ui::MenuItem& item) const;
    void chosen(ui::MenuItem& item);

    Skin& m_skin;
    ui::MainMenu& m_menu;
    bool m_attached = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_changedId = 0;
    int m_destroyingId = 0;
    std::vector<Entry> m_structure;
    std::unique_ptr<QObject> m_owner; // owns the actions of the bar
    std::vector<QPointer<QMenu>> m_menus;
    std::vector<std::pair<QPointer<QAction>, const ui::MenuItem*>> m_actions;
    std::vector<QPointer<QAction>> m_barActions;
};

} // namespace pqv::skin
