#pragma once

#include "skin/qt/MdiHost.h"

#include <QMainWindow>

#include <functional>
#include <unordered_map>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace pqv::skin {
class FormView;
class Skin;
} // namespace pqv::skin

namespace pqv::host {

// What the main window's own commands do. Both run inside the application's dispatch, so an error
// shows in the error display and the window goes on.
struct MainWindowActions {
    // Opens the screen (the host calls the module's IniProc).
    std::function<void()> openScreen;
    // Runs when the user quits (menu, toolbar or close box), once every open screen has closed, before the
    // window closes; may be empty.
    std::function<void()> quit;
    // Opens the survey results screen (the results module's IniProc).
    std::function<void()> openResultsScreen;
};

// The host's multiple-document main window: a menu bar ("Arquivo" with the two screens and "Sair",
// "Janela"), a toolbar with the same commands, and the area where the screen's forms open as
// sub-windows. While a child form is active its main menu joins the menu bar, between "Arquivo" and
// "Janela". Minimizing, maximizing and restoring a child is the child's window state in the model.
class MainWindow : public QMainWindow, public skin::MdiHost {
public:
    MainWindow(skin::Skin& skin, MainWindowActions actions, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return m_area; }
    QAction* openScreenAction() const { return m_open; }
    QAction* openResultsAction() const { return m_openResults; }
    QAction* quitAction() const { return m_quit; }
    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* windowMenu() const { return m_windowMenu; }
    // The "Janela" commands (cascade, tile, next, previous) and the items listing the open windows.
    const std::vector<QAction*>& windowCommands() const { return m_windowCommands; }
    std::vector<QAction*> windowListActions() const;
    void cascade();
    // Janela > Lado a lado: the open windows side by side inside the work area.
    void tile();
    // The menu-bar actions that the active child's menu put there.
    const std::vector<QAction*>& mergedMenus() const { return m_merged; }

    QMdiSubWindow* addMdiChild(skin::FormView& view, QWidget* frame) override;
    void mdiChildMenusChanged(skin::FormView& view) override;
    void removeMdiChild(skin::FormView& view) override;
    void activateMdiChild(skin::FormView& view) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openScreen();
    void run(const std::function<void()>& action);
    void subWindowActivated(QMdiSubWindow* window);
    void mergeMenus(skin::FormView* view);
    // The open windows in the order they were opened (hidden ones left out).
    QList<QMdiSubWindow*> openWindows() const;
    void updateWindowMenu();

    skin::Skin& m_skin;
    MainWindowActions m_actions;
    QMdiArea* m_area;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_open = nullptr;
    QAction* m_openResults = nullptr;
    QAction* m_quit = nullptr;
    std::vector<QAction*> m_windowCommands;
    QAction* m_windowListSeparator = nullptr;
    std::vector<QAction*> m_windowList;
    std::unordered_map<QMdiSubWindow*, skin::FormView*> m_children;
    skin::FormView* m_mergedView = nullptr;
    std::vector<QAction*> m_merged;
    bool m_quitting = false;
};

} // namespace pqv::host
