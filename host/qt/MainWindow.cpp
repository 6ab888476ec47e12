/*
 * Builds the main window around a QMdiArea and keeps the menus in step with the child windows in
 * it. Children enter through addMdiChild, which records each sub-window with its view in
 * m_children; the map is what ties later events back to a form. Activation of a sub-window puts
 * its view's menus on the bar, and showing or hiding one rebuilds the list at the end of the
 * window menu. Commands that open screens go through run and the application's dispatch, while
 * leaving goes through closeEvent, which can refuse.
 */
#include "host/qt/MainWindow.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Glyphs.h"
#include "skin/qt/Skin.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/UserInput.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace pqv::host {

// The widgets and menus are built first and the window registers with the skin last, because
// addMdiChild and updateWindowMenu use the area, the window menu and its separator without
// checking them for null.
MainWindow::MainWindow(skin::Skin& skin, MainWindowActions actions, QWidget* parent)
    : QMainWindow(parent)
    , m_skin(skin)
    , m_actions(std::move(actions))
    , m_area(new QMdiArea) {
    setObjectName(QStringLiteral("mainWindow"));
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    m_open = new QAction(skin::Glyphs::icon("open-screen"), QStringLiteral("&Pesquisa de Satisfação"), this);
    m_open->setObjectName(QStringLiteral("actionOpenScreen"));
    m_open->setStatusTip(QStringLiteral("Abre a pesquisa de satisfação dos orçamentos de eventos"));
    connect(m_open, &QAction::triggered, this, [this] { openScreen(); });
    m_openResults =
        new QAction(skin::Glyphs::icon("open-screen"), QStringLiteral("&Resultados da Pesquisa"), this);
    m_openResults->setObjectName(QStringLiteral("actionOpenResults"));
    m_openResults->setStatusTip(
        QStringLiteral("Mostra o que os clientes responderam nas pesquisas, com gráfico e exportação"));
    connect(m_openResults, &QAction::triggered, this, [this] { run(m_actions.openResultsScreen); });
    m_quit = new QAction(skin::Glyphs::icon("exit"), QStringLiteral("Sai&r"), this);
    m_quit->setObjectName(QStringLiteral("actionQuit"));
    m_quit->setStatusTip(QStringLiteral("Encerra o sistema"));
    connect(m_quit, &QAction::triggered, this, [this] { close(); });

    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    m_fileMenu->setObjectName(QStringLiteral("menuFile"));
    m_fileMenu->addAction(m_open);
    m_fileMenu->addAction(m_openResults);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_quit);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Janela"));
    m_windowMenu->setObjectName(QStringLiteral("menuWindow"));
    m_windowCommands.push_back(
        m_windowMenu->addAction(QStringLiteral("&Cascata"), this, [this] { cascade(); }));
    m_windowCommands.push_back(
        m_windowMenu->addAction(QStringLiteral("&Lado a lado"), this, [this] { tile(); }));
    m_windowMenu->addSeparator();
    m_windowCommands.push_back(
        m_windowMenu->addAction(QStringLiteral("&Próxima"), m_area, &QMdiArea::activateNextSubWindow));
    m_windowCommands.push_back(
        m_windowMenu->addAction(QStringLiteral("&Anterior"), m_area, &QMdiArea::activatePreviousSubWindow));
    // updateWindowMenu appends its items after this separator, so the list of open windows stays
    // at the end of the menu. The separator is kept as a member because it is hidden while no
    // window is open.
    m_windowListSeparator = m_windowMenu->addSeparator();
    // The list is rebuilt just before the menu appears, since a child's title can change without
    // any of the events that otherwise refresh it.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { updateWindowMenu(); });

    m_toolBar = addToolBar(QStringLiteral("Principal"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->addAction(m_open);
    m_toolBar->addAction(m_openResults);
    m_toolBar->addAction(m_quit);

    statusBar()->setObjectName(QStringLiteral("statusBar"));

    connect(m_area, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { subWindowActivated(window); });

    const std::string& title = skin.application().title();
    setWindowTitle(title.empty() ? QStringLiteral("Gestão de Eventos") : QString::fromStdString(title));
    resize(1024, 700);

    // showForms comes after both registrations, so that forms shown by it find this window as
    // their host.
    skin.setMdiHost(this);
    skin.setMainWindow(this);
    skin.showForms();
    updateWindowMenu();
}

// The window unregisters from the skin only where it is still the registered one, so a host or
// main window set later keeps its place.
MainWindow::~MainWindow() {
    // The area tells of its children going while the window is being destroyed: nobody listens then.
    disconnect(m_area, nullptr, this, nullptr);
    // The sub-windows outlive this destructor body: QWidget deletes them afterwards, when
    // m_children is already gone, so they must stop reporting to this object now.
    for (const auto& [window, view] : m_children)
        window->removeEventFilter(this);
    if (m_skin.mdiHost() == this)
        m_skin.setMdiHost(nullptr);
    if (m_skin.mainWindow() == this)
        m_skin.setMainWindow(nullptr);
}

void MainWindow::openScreen() {
    run(m_actions.openScreen);
}

// An empty function is a command with nothing to do, so callers need not test their action first.
void MainWindow::run(const std::function<void()>& action) {
    if (!action)
        return;
    m_skin.application().dispatch(action);
}

// The area wraps the frame in a sub-window, and that sub-window, not the frame, is the key in
// m_children. A child that is not visible yet is left out of the menu for now; its Show event
// reaches eventFilter, which lists it.
QMdiSubWindow* MainWindow::addMdiChild(skin::FormView& view, QWidget* frame) {
    QMdiSubWindow* window = m_area->addSubWindow(frame);
    window->setObjectName(frame->objectName() + QStringLiteral("Window"));
    window->setWindowIcon(skin::Glyphs::icon("open-screen"));
    m_children[window] = &view;
    // Shown and hidden with its form: the window menu lists what is open.
    window->installEventFilter(this);
    updateWindowMenu();
    return window;
}

// Only the view whose menus are on the bar needs work here. Another view's actions are read afresh
// by mergeMenus when it becomes active.
void MainWindow::mdiChildMenusChanged(skin::FormView& view) {
    if (m_mergedView == &view)
        mergeMenus(&view);
}

// Forgets the view but does not close or delete its sub-window. The entry is searched by value
// because the map is keyed by window. The view's merged actions must still exist during this call,
// since mergeMenus takes them off the bar.
void MainWindow::removeMdiChild(skin::FormView& view) {
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (it->second == &view)
            it = m_children.erase(it);
        else
            ++it;
    }
    if (m_mergedView == &view)
        mergeMenus(nullptr);
    updateWindowMenu();
}

void MainWindow::activateMdiChild(skin::FormView& view) {
    QMdiSubWindow* window = view.subWindow();
    if (!window)
        return;
    if (m_area->activeSubWindow() != window)
        m_area->setActiveSubWindow(window);
    window->raise();
    // Activating the window normally merges the menus through subWindowActivated. This covers the
    // case where no signal came, for instance because the window was already the active one.
    if (m_mergedView != &view)
        mergeMenus(&view);
}

void MainWindow::subWindowActivated(QMdiSubWindow* window) {
    // The area deactivates its children when the main window loses the focus (a message box): the menus
    // of the last active child stay.
    if (!window)
        return;
    auto it = m_children.find(window);
    // A sub-window without an entry, such as one whose view has been removed, changes neither the
    // menus nor the model.
    if (it == m_children.end())
        return;
    skin::FormView* view = it->second;
    mergeMenus(view);
    updateWindowMenu();
    ui::Application& app = m_skin.application();
    ui::Form* form = &view->form();
    // Carries a user's click on a child over to the model. The test against activeMdiChild keeps a
    // form that the application already holds as active from being shown again, and nothing is
    // passed on while a modal form is open or the form is hidden.
    if (view->attached() && !app.modalForm() && app.activeMdiChild() != form && form->visible())
        app.dispatch([form] { form->show(); });
}

// Replaces the child menus on the bar; null just removes them. The old actions have to be alive
// when this runs, as removeAction takes them off the bar without deleting them. m_merged and
// m_mergedView change together, so an empty bar section goes with the view that has no menus or
// with no view.
void MainWindow::mergeMenus(skin::FormView* view) {
    for (QAction* action : m_merged)
        menuBar()->removeAction(action);
    m_merged.clear();
    m_mergedView = view;
    if (!view)
        return;
    m_merged = view->menuActions();
    // Inserting before the window menu's own action gives the order file menu, child menus, window
    // menu.
    menuBar()->insertActions(m_windowMenu->menuAction(), QList<QAction*>(m_merged.begin(), m_merged.end()));
}

QList<QMdiSubWindow*> MainWindow::openWindows() const {
    QList<QMdiSubWindow*> open;
    // Creation order keeps a window's number in the menu the same when another one is activated.
    // Minimized children are not filtered out here, so cascade and tile skip them themselves.
    for (QMdiSubWindow* window : m_area->subWindowList(QMdiArea::CreationOrder)) {
        auto it = m_children.find(window);
        if (it != m_children.end() && it->second->attached() && window->isVisible())
            open.push_back(window);
    }
    return open;
}

std::vector<QAction*> MainWindow::windowListActions() const {
    return m_windowList;
}

// Rebuilds the list from scratch instead of patching it, so it can be called after any change, and
// repeated calls give the same menu.
void MainWindow::updateWindowMenu() {
    const QList<QMdiSubWindow*> open = openWindows();
    for (QAction* command : m_windowCommands)
        command->setEnabled(!open.isEmpty());
    for (QAction* item : m_windowList) {
        m_windowMenu->removeAction(item);
        // Deletion is deferred because this method also runs from the triggered handler of one of
        // these items, which must not be destroyed while its signal is still being delivered.
        item->deleteLater();
    }
    m_windowList.clear();
    m_windowListSeparator->setVisible(!open.isEmpty());
    for (int i = 0; i < open.size(); ++i) {
        QMdiSubWindow* window = open[i];
        // The number is the mnemonic: the first window, titled "Pesquisa", becomes "&1 Pesquisa".
        // The title is filled in last, so percent signs in it are not taken for place markers.
        auto* item =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()), m_windowMenu);
        item->setCheckable(true);
        item->setChecked(window == m_area->activeSubWindow());
        // The window can be deleted while its item is still in the menu; the guarded pointer is
        // then null and the handler only refreshes the list.
        QPointer<QMdiSubWindow> target = window;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                m_area->setActiveSubWindow(target);
            // Triggering a checkable item flips its check mark. Choosing the window that is
            // already active would leave it unchecked, so the marks are set again from the area's
            // state.
            updateWindowMenu();
        });
        m_windowMenu->addAction(item);
        m_windowList.push_back(item);
    }
}

void MainWindow::cascade() {
    // Each child at its design size (never below its minimum, never beyond the area), one title bar
    // below and to the right of the one before.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4;
    const QSize area = m_area->viewport()->size();
    int offset = 0;
    for (QMdiSubWindow* window : openWindows()) {
        if (window->isMinimized())
            continue;
        // A maximized child returns to its normal state first, so that the geometry set below
        // applies to it.
        if (window->isMaximized())
            window->showNormal();
        const ui::Rect& design = m_children.at(window)->form().bounds();
        QSize size = QSize(design.width, design.height).expandedTo(window->minimumSize());
        // The room shrinks with the offset, but the minimum size wins. In an area of 1000 x 600 at
        // offset 56, a design of 1200 x 500 becomes 944 x 500.
        size = size.boundedTo(QSize(std::max(window->minimumWidth(), area.width() - offset),
                                    std::max(window->minimumHeight(), area.height() - offset)));
        window->setGeometry(offset, offset, size.width(), size.height());
        window->raise();
        offset += step;
    }
    // The loop raises the windows in opening order and so leaves the last one on top; the active
    // one is brought back to the front here.
    if (QMdiSubWindow* active = m_area->activeSubWindow())
        active->raise();
}

void MainWindow::tile() {
    // A grid of as many columns as rows (or one more), each window in its cell; one whose minimum is larger
    // than its cell keeps its minimum and is moved back inside the area, over its neighbour.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : openWindows()) {
        if (!window->isMinimized())
            windows.push_back(window);
    }
    if (windows.isEmpty())
        return;
    const QSize area = m_area->viewport()->size();
    const int count = static_cast<int>(windows.size());
    // Five windows give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows, the second of them with 5
    // - 3 = 2 windows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        const int row = i / columns;
        // The last row's windows share its whole width.
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int column = i - row * columns;
        // Multiplying before dividing spreads the leftover pixels without gaps: a width of 1000 in
        // three columns has its edges at 0, 333, 666 and 1000. The bottom right corner of a QRect
        // belongs to it, hence the - 1.
        const QRect cell(
            QPoint(column * area.width() / inRow, row * area.height() / rows),
            QPoint((column + 1) * area.width() / inRow - 1, (row + 1) * area.height() / rows - 1));
        const QSize size =
            cell.size().expandedTo(window->minimumSize()).boundedTo(area.expandedTo(window->minimumSize()));
        // Moves an oversized window back inside. With an area 1000 wide, a cell starting at 500
        // and a minimum width of 600, left becomes 400. A window wider than the area starts at 0.
        const int left = std::max(0, std::min(cell.left(), area.width() - size.width()));
        const int top = std::max(0, std::min(cell.top(), area.height() - size.height()));
        window->setGeometry(left, top, size.width(), size.height());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // The event is only observed, never consumed: it goes on to the base class in either case.
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched); window && m_children.count(window))
            updateWindowMenu();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Sair and the close box end here: every open screen closes through its own close handling first;
    // one that stays open (its error shown) keeps the window open.
    if (!m_quitting) {
        if (!m_skin.input().quit()) {
            event->ignore();
            return;
        }
        // Set before the quit action is dispatched, so a further close event, even one arriving
        // during that action, is accepted without closing the screens or running the action a
        // second time.
        m_quitting = true;
        if (m_actions.quit)
            m_skin.application().dispatch(m_actions.quit);
    }
    event->accept();
}

} // namespace pqv::host
