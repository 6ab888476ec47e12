#include "host/qt/MainWindow.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Glyphs.h"
#include "skin/qt/Skin.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace pqv::host {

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
    m_windowMenu->addAction(QStringLiteral("&Cascata"), m_area, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("&Lado a lado"), m_area, &QMdiArea::tileSubWindows);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(QStringLiteral("&Próxima"), m_area, &QMdiArea::activateNextSubWindow);
    m_windowMenu->addAction(QStringLiteral("&Anterior"), m_area, &QMdiArea::activatePreviousSubWindow);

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

    skin.setMdiHost(this);
    skin.setMainWindow(this);
    skin.showForms();
}

MainWindow::~MainWindow() {
    // The area tells of its children going while the window is being destroyed: nobody listens then.
    disconnect(m_area, nullptr, this, nullptr);
    if (m_skin.mdiHost() == this)
        m_skin.setMdiHost(nullptr);
    if (m_skin.mainWindow() == this)
        m_skin.setMainWindow(nullptr);
}

void MainWindow::openScreen() {
    run(m_actions.openScreen);
}

void MainWindow::run(const std::function<void()>& action) {
    if (!action)
        return;
    m_skin.application().dispatch(action);
}

QMdiSubWindow* MainWindow::addMdiChild(skin::FormView& view, QWidget* frame) {
    QMdiSubWindow* window = m_area->addSubWindow(frame);
    window->setObjectName(frame->objectName() + QStringLiteral("Window"));
    window->setWindowIcon(skin::Glyphs::icon("open-screen"));
    m_children[window] = &view;
    return window;
}

void MainWindow::mdiChildMenusChanged(skin::FormView& view) {
    if (m_mergedView == &view)
        mergeMenus(&view);
}

void MainWindow::removeMdiChild(skin::FormView& view) {
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (it->second == &view)
            it = m_children.erase(it);
        else
            ++it;
    }
    if (m_mergedView == &view)
        mergeMenus(nullptr);
}

void MainWindow::activateMdiChild(skin::FormView& view) {
    QMdiSubWindow* window = view.subWindow();
    if (!window)
        return;
    if (m_area->activeSubWindow() != window)
        m_area->setActiveSubWindow(window);
    window->raise();
    if (m_mergedView != &view)
        mergeMenus(&view);
}

void MainWindow::subWindowActivated(QMdiSubWindow* window) {
    // The area deactivates its children when the main window loses the focus (a message box): the menus
    // of the last active child stay.
    if (!window)
        return;
    auto it = m_children.find(window);
    if (it == m_children.end())
        return;
    skin::FormView* view = it->second;
    mergeMenus(view);
    ui::Application& app = m_skin.application();
    ui::Form* form = &view->form();
    if (view->attached() && !app.modalForm() && app.activeMdiChild() != form && form->visible())
        app.dispatch([form] { form->show(); });
}

void MainWindow::mergeMenus(skin::FormView* view) {
    for (QAction* action : m_merged)
        menuBar()->removeAction(action);
    m_merged.clear();
    m_mergedView = view;
    if (!view)
        return;
    m_merged = view->menuActions();
    menuBar()->insertActions(m_windowMenu->menuAction(), QList<QAction*>(m_merged.begin(), m_merged.end()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_quitting) {
        m_quitting = true;
        if (m_actions.quit)
            m_skin.application().dispatch(m_actions.quit);
    }
    event->accept();
}

} // namespace pqv::host
