// The host's multiple-document main window with real Qt widgets on the offscreen platform.
#include "host/qt/MainWindow.h"
#include "host/qt/Desktop.h"
#include "host/qt/ScreenshotScript.h"

#include "skin/qt/FormView.h"
#include "skin/qt/MessageDialog.h"
#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"
#include "skin/qt/tests/QtTestApplication.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pqv::host::test {

namespace {

using skin::test::qtApplication;
using skin::test::settle;

// A small modal dialog of the screen.
class FilterDialog : public ui::Form {
public:
    // The controls are created by the default member initializers further down, so every reference
    // is valid before this body places them.
    FilterDialog() {
        setFormStyle(ui::FormStyle::Dialog);
        setCaption("Filtro");
        setBounds({ 0, 0, 300, 150 });
        chbPendente.setParent(this);
        chbPendente.setCaption("Pendente");
        chbPendente.setBounds({ 10, 10, 120, 20 });
        // The dialog is created anew for each showing, so closing frees it instead of hiding it; a
        // caller should take what it needs from showModal's result and not touch the form
        // afterwards.
        onClose = [](ui::Form&, ui::CloseAction& action) {
            action = ui::CloseAction::Free;
        };
    }
    ui::CheckBox& chbPendente = create<ui::CheckBox>("chbPendente");
};

// A screen as the module opens one: a multiple-document child with a menu of its own, created once and
// shown again in the normal state by later openings; its close frees it.
class ScreenForm : public ui::Form {
public:
    ScreenForm() {
        setFormStyle(ui::FormStyle::MdiChild);
        setCaption("Pesquisa de Satisfação");
        setBounds({ 0, 0, 747, 418 });
        panMenu.setParent(this);
        panMenu.setAlign(ui::Align::Top);
        // The panel takes the top 41 units of the form, which is why the edit and the button below
        // it start at y = 60.
        panMenu.setBounds({ 0, 0, 747, 41 });
        edtBusca.setParent(this);
        edtBusca.setBounds({ 10, 60, 120, 21 });
        setMenu(&mnuMenu);
        mnuOperacao.setCaption("&Operação");
        mnuMenu.add(mnuOperacao);
        mnuOrcamento.setCaption("Orçamento");
        mnuOperacao.add(mnuOrcamento);
        onClose = [](ui::Form&, ui::CloseAction& action) {
            action = ui::CloseAction::Free;
        };
        // Counts how often the model reports activation, so a test can tell one opening that
        // activates once from one that fires the event repeatedly.
        onActivate = [this](ui::Form&) {
            ++activations;
        };
        btnFiltro.setParent(this);
        btnFiltro.setCaption("&Filtrar");
        btnFiltro.setBounds({ 140, 60, 75, 25 });
        // Runs two modal windows one after the other inside a single click. The result of the
        // first is stored before the second opens, so dialogResult is already set while the
        // question is on screen, and answer keeps its initial -2 until the question is closed.
        btnFiltro.onClick = [this](ui::Control&) {
            auto& dialog = ui::Application::instance().createForm<FilterDialog>("frmFiltro");
            dialogResult = dialog.showModal();
            answer = ui::messageDlg("Filtrar de novo?", ui::MessageKind::Confirmation,
                                    { ui::MessageButton::Yes, ui::MessageButton::No });
        };
    }

    int activations = 0;

    ui::Panel& panMenu = create<ui::Panel>("panMenu");
    ui::Edit& edtBusca = create<ui::Edit>("edtBusca");
    ui::Button& btnFiltro = create<ui::Button>("btnFiltro");
    int dialogResult = -1;
    int answer = -2;
    ui::MainMenu& mnuMenu = create<ui::MainMenu>("mnuMenu");
    ui::MenuItem& mnuOperacao = create<ui::MenuItem>("mnuOperacao");
    ui::MenuItem& mnuOrcamento = create<ui::MenuItem>("mnuOrcamento");
};

// A record screen as the framework lays one out: a toolbar with the screen code on its right, a page
// control filling the middle and a navigator bar at the bottom.
class RecordScreen : public ui::Form {
public:
    RecordScreen() {
        setFormStyle(ui::FormStyle::MdiChild);
        setCaption("Cadastro");
        setBounds({ 20, 20, 747, 418 });
        panMenu.setParent(this);
        panMenu.setAlign(ui::Align::Top);
        panMenu.setBounds({ 0, 0, 747, 31 });
        // Twelve buttons of 25 units start at x = 4, so the last one, sbtComando11, begins at 4 +
        // 11 * 25 = 279 and ends at 304. The right-aligned label needs another 80, so the bar is
        // whole from a width of about 384 upwards.
        for (int i = 0; i < 12; ++i) {
            auto& button = create<ui::SpeedButton>("sbtComando" + std::to_string(i));
            button.setParent(&panMenu);
            button.setBounds({ 4 + i * 25, 3, 25, 25 });
        }
        lblCodTela.setParent(&panMenu);
        lblCodTela.setAlign(ui::Align::Right);
        lblCodTela.setCaption("PQV31400");
        lblCodTela.setBounds({ 667, 0, 80, 31 });
        panNavigator.setParent(this);
        panNavigator.setAlign(ui::Align::Bottom);
        // The navigator ends exactly at the form's design height: 393 + 25 = 418.
        panNavigator.setBounds({ 0, 393, 747, 25 });
        pgcPadrao.setParent(this);
        pgcPadrao.setAlign(ui::Align::Client);
        tshPadrao.setParent(&pgcPadrao);
        tshPadrao.setCaption("Orçamento");
        onClose = [](ui::Form&, ui::CloseAction& action) {
            action = ui::CloseAction::Free;
        };
    }
    ui::Panel& panMenu = create<ui::Panel>("panMenu");
    ui::Label& lblCodTela = create<ui::Label>("lblCodTela");
    ui::Panel& panNavigator = create<ui::Panel>("panNavigator");
    ui::PageControl& pgcPadrao = create<ui::PageControl>("pgcPadrao");
    ui::TabSheet& tshPadrao = create<ui::TabSheet>("tshPadrao");
};

// A screen as large as the results screen: taller than the work area at the main window's default size,
// with a status text at the right of its branch panel and a bottom panel of observations.
class LargeScreen : public ui::Form {
public:
    LargeScreen() {
        setFormStyle(ui::FormStyle::MdiChild);
        setCaption("Resultados da Pesquisa");
        // The height of 640 is what matters here: the work area test asserts that its area is
        // lower than this before it checks how the child was fitted in.
        setBounds({ 0, 0, 980, 640 });
        panMenu.setParent(this);
        panMenu.setAlign(ui::Align::Top);
        panMenu.setBounds({ 0, 0, 980, 31 });
        panFilial.setParent(this);
        panFilial.setAlign(ui::Align::Top);
        panFilial.setBounds({ 0, 31, 980, 33 });
        edtNmFilial.setParent(&panFilial);
        edtNmFilial.setBounds({ 112, 5, 320, 21 });
        lblSituacoes.setParent(&panFilial);
        lblSituacoes.setCaption("Orçamentos: 494 não iniciados, 459 pendentes, 647 fechados.");
        lblSituacoes.setBounds({ 444, 9, 520, 13 });
        panObservacoes.setParent(this);
        panObservacoes.setAlign(ui::Align::Bottom);
        panObservacoes.setBounds({ 0, 400, 980, 190 });
        pgcPadrao.setParent(this);
        pgcPadrao.setAlign(ui::Align::Client);
        tshPadrao.setParent(&pgcPadrao);
        tshPadrao.setCaption("Resultados");
    }
    ui::Panel& panMenu = create<ui::Panel>("panMenu");
    ui::Panel& panFilial = create<ui::Panel>("panFilial");
    ui::Edit& edtNmFilial = create<ui::Edit>("edtNmFilial");
    ui::Label& lblSituacoes = create<ui::Label>("lblSituacoes");
    ui::Panel& panObservacoes = create<ui::Panel>("panObservacoes");
    ui::PageControl& pgcPadrao = create<ui::PageControl>("pgcPadrao");
    ui::TabSheet& tshPadrao = create<ui::TabSheet>("tshPadrao");
};

// Holds a shown main window over a real Qt backend. The order of the members is part of the setup:
// each one needs those above it, and destruction runs in reverse, so the window goes before the
// skin, the application and the backend it uses.
class MainWindowTest : public ::testing::Test {
protected:
    // Declared first so that the Qt application exists before the members below, which end in the
    // construction of a real widget.
    struct QtReady {
        QtReady() { qtApplication(); }
    } qtReady;
    skin::QtBackend backend;
    ui::Application app { backend };
    skin::Skin skin { app, backend };
    // Null while no screen is open: open() fills it and the form's onDestroy clears it, so tests
    // read it to see whether the close really freed the form.
    ScreenForm* screen = nullptr;
    int openings = 0;
    // The first callback opens the screen. The second, which the quitting test uses to count
    // quits, is left empty here, as is the third.
    MainWindow window { skin, { [this] { open(); }, {}, {} } };

    // Waits up to two seconds for the window to be exposed, so that activation, focus and work
    // area sizes are real when a test starts. It uses EXPECT because the fatal ASSERT macros
    // return from the function and cannot be used in a constructor.
    MainWindowTest() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 2000));
    }

    // What the module's entry does: create the form once, then show it in the normal state.
    void open() {
        ++openings;
        if (!screen) {
            screen = &app.createForm<ScreenForm>("frmPesqSatisf");
            // Without this reset, an opening after a close would call show() on a freed form
            // instead of creating a new one.
            screen->onDestroy = [this](ui::Form&) {
                screen = nullptr;
            };
        }
        screen->show();
        // Showing comes first and the state second; the state change is what brings a minimized or
        // maximized screen back to its normal size on a later opening.
        screen->setWindowState(ui::WindowState::Normal);
    }
    // Looks the child up through the skin at each call, and gives null once the form is gone, so a
    // closed screen is not dereferenced.
    QMdiSubWindow* subWindow() const { return screen ? skin.viewOf(*screen)->subWindow() : nullptr; }
    // Returns the titles in bar order with their ampersand mnemonics kept, so comparisons check
    // both position and shortcut letter.
    QStringList menuTitles() const {
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        return titles;
    }
};

TEST_F(MainWindowTest, MenuAndToolbarOpenTheScreenAsAChildWindow) {
    EXPECT_EQ(menuTitles(), (QStringList { QStringLiteral("&Arquivo"), QStringLiteral("&Janela") }));
    EXPECT_TRUE(window.toolBar()->actions().contains(window.openScreenAction()));
    EXPECT_TRUE(window.toolBar()->actions().contains(window.quitAction()));

    // trigger() runs the open callback before it returns; settle() then lets the pending window
    // events run, so the child's state can be checked.
    window.openScreenAction()->trigger();
    settle();
    ASSERT_NE(screen, nullptr);
    QMdiSubWindow* child = subWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Pesquisa de Satisfação"));
    // The form's bounds are the outer size of the child, frame included, so the 747 x 418 set in
    // the constructor comes back unchanged.
    EXPECT_EQ(child->size(), QSize(747, 418));
    // Opening both shows the form and sets its state, yet the model must see a single activation.
    EXPECT_EQ(screen->activations, 1);
}

TEST_F(MainWindowTest, ActiveChildsMenuJoinsTheMenuBarAndLeavesWithIt) {
    window.openScreenAction()->trigger();
    settle();
    // The child's menu goes between the host's two, so the window menu stays last.
    EXPECT_EQ(menuTitles(), (QStringList { QStringLiteral("&Arquivo"), QStringLiteral("&Operação"),
                                           QStringLiteral("&Janela") }));
    // The child has no menu bar of its own.
    EXPECT_EQ(subWindow()->findChild<QMenuBar*>(), nullptr);
    // Model changes made outside an event handler go through dispatch. The title is read straight
    // after it without settle(), so the menu bar has to be up to date by the time dispatch
    // returns.
    app.dispatch([&] { screen->mnuOperacao.setCaption("&Operações"); });
    EXPECT_EQ(menuTitles().at(1), QStringLiteral("&Operações"));

    // The close box is the model's close; the form frees itself and its menu goes.
    subWindow()->close();
    settle();
    // The pointer is cleared by the form's onDestroy, so null here means the form was destroyed
    // and not just hidden.
    EXPECT_EQ(screen, nullptr);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(menuTitles(), (QStringList { QStringLiteral("&Arquivo"), QStringLiteral("&Janela") }));
}

// Checks both directions: first the user's action on the child must reach the model, then a state
// set in the model must reach the child.
TEST_F(MainWindowTest, MinimizeMaximizeAndRestoreAreTheFormsWindowState) {
    window.openScreenAction()->trigger();
    settle();
    QMdiSubWindow* child = subWindow();
    child->showMaximized();
    settle();
    EXPECT_EQ(screen->windowState(), ui::WindowState::Maximized);
    child->showMinimized();
    settle();
    EXPECT_EQ(screen->windowState(), ui::WindowState::Minimized);
    child->showNormal();
    settle();
    EXPECT_EQ(screen->windowState(), ui::WindowState::Normal);

    // From the model's side there is no settle() before the check: the child must have followed
    // when dispatch returns.
    app.dispatch([&] { screen->setWindowState(ui::WindowState::Maximized); });
    EXPECT_TRUE(child->isMaximized());
    app.dispatch([&] { screen->setWindowState(ui::WindowState::Normal); });
    EXPECT_FALSE(child->isMaximized());
    // The round trip through maximized must give back the design size and not leave a size taken
    // from the work area.
    EXPECT_EQ(child->size(), QSize(747, 418));
}

TEST_F(MainWindowTest, SecondOpeningRestoresTheSameChildAndBringsItToTheFront) {
    window.openScreenAction()->trigger();
    settle();
    QMdiSubWindow* child = subWindow();
    // Another child comes over the screen, and the screen is minimized.
    auto* other = window.mdiArea()->addSubWindow(new QWidget);
    other->show();
    // Activating the other child first makes the later checks meaningful: the screen has to win
    // back both the active state and the top of the stack.
    window.mdiArea()->setActiveSubWindow(other);
    child->showMinimized();
    settle();
    ASSERT_EQ(screen->windowState(), ui::WindowState::Minimized);

    window.openScreenAction()->trigger();
    settle();
    EXPECT_EQ(openings, 2);
    // The same pointer shows that the second opening reused the child. A new form would have had a
    // new sub-window.
    EXPECT_EQ(subWindow(), child);
    EXPECT_EQ(screen->windowState(), ui::WindowState::Normal);
    EXPECT_FALSE(child->isMinimized());
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), child);
    // In stacking order Qt lists the topmost window last.
    EXPECT_EQ(window.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), child);
    delete other;
}

TEST_F(MainWindowTest, CtrlF4ClosesTheActiveChildThroughTheModel) {
    window.openScreenAction()->trigger();
    settle();
    ASSERT_NE(screen, nullptr);
    // The key is sent to whichever widget has focus, so focus is put inside the child first; the
    // shortcut then starts from where a user would be typing.
    app.dispatch([&] { screen->edtBusca.setFocus(); });
    settle();
    // An offscreen window may fail to take focus; stopping here avoids sending a key to a null
    // widget.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    settle();
    EXPECT_EQ(screen, nullptr); // its close frees it
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, ChildWindowKeepsItsBarsWholeAndCascadeGivesBackItsDesignSize) {
    auto& record = app.createForm<RecordScreen>("frmCadastro");
    app.dispatch([&] { record.show(); });
    settle();
    QMdiSubWindow* child = skin.viewOf(record)->subWindow();
    ASSERT_NE(child, nullptr);
    child->resize(120, 28); // the user drags it as small as it goes
    settle();
    // Label and button share the toolbar panel as parent, so their geometries are in the same
    // coordinates and can be intersected directly.
    const QRect label = skin.widgetOf(record.lblCodTela)->geometry();
    const QRect lastButton = skin.widgetOf(*record.findComponent<ui::Control>("sbtComando11"))->geometry();
    // The request for 120 x 28 must be refused in favour of a larger minimum, since at that width
    // the label would lie over the buttons.
    EXPECT_GT(child->width(), 120);
    EXPECT_FALSE(label.intersects(lastButton)) << "the screen code paints over the toolbar";
    EXPECT_GE(skin.widgetOf(record.pgcPadrao)->height(), 100) << "room for a few rows";

    window.windowCommands().front()->trigger(); // Janela, Cascata
    settle();
    // The child was just shrunk, so getting 747 x 418 back shows that cascading uses the design
    // size and not the current one. The first window lands at the origin although the form asked
    // for (20, 20).
    EXPECT_EQ(child->size(), QSize(747, 418));
    EXPECT_EQ(child->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, WindowMenuListsTheOpenWindowsAndIsDisabledWithoutThem) {
    // Renders each entry as its text plus " *" when checked, so one comparison covers order,
    // numbering and which window is active.
    auto windowItems = [&] {
        QStringList items;
        for (QAction* action : window.windowListActions())
            items << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        return items;
    };
    // Counts the enabled commands, which lets the test require all or none of them: 4 with windows
    // open, 0 without.
    auto commandsEnabled = [&] {
        int enabled = 0;
        for (QAction* command : window.windowCommands())
            enabled += command->isEnabled() ? 1 : 0;
        return enabled;
    };
    EXPECT_EQ(window.windowCommands().size(), 4u);
    EXPECT_EQ(commandsEnabled(), 0);
    EXPECT_TRUE(windowItems().isEmpty());

    window.openScreenAction()->trigger();
    // Opened second, so it takes number 2 and, being the latest shown, carries the check mark.
    auto& record = app.createForm<RecordScreen>("frmCadastro");
    app.dispatch([&] { record.show(); });
    settle();
    EXPECT_EQ(commandsEnabled(), 4);
    EXPECT_EQ(windowItems(),
              (QStringList { QStringLiteral("&1 Pesquisa de Satisfação"), QStringLiteral("&2 Cadastro *") }));
    // Choosing a window in the list makes it the active one, in the model too.
    window.windowListActions().front()->trigger();
    settle();
    EXPECT_EQ(app.activeMdiChild(), screen);
    EXPECT_EQ(windowItems(),
              (QStringList { QStringLiteral("&1 Pesquisa de Satisfação *"), QStringLiteral("&2 Cadastro") }));

    // Closes both forms through the skin's input, the model's side, so the list must empty itself
    // without the user touching a child window.
    skin.input().closeForm(*screen);
    skin.input().closeForm(record);
    settle();
    EXPECT_EQ(commandsEnabled(), 0);
    EXPECT_TRUE(windowItems().isEmpty());
}

TEST_F(MainWindowTest, ErrorWhileOpeningShowsInTheErrorDisplayAndTheWindowGoesOn) {
    // A second main window over the fixture's skin, whose open callback does nothing but throw.
    MainWindow failing(skin, { [] { throw std::runtime_error("Servidor não encontrado"); }, {}, {} });
    QString shown;
    // The error box is modal, so trigger() does not return until it is closed. The timer has to be
    // armed beforehand; it fires inside the box's own event loop, reads the text and dismisses it.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<skin::MessageDialog*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->reject();
        }
    });
    failing.openScreenAction()->trigger();
    settle();
    // The display ends the message with a full stop that the exception text did not have.
    EXPECT_EQ(shown, QStringLiteral("Servidor não encontrado."));
    EXPECT_TRUE(failing.mdiArea()->subWindowList().isEmpty());
}

// Runs the same story for each way of quitting: a first attempt that fails halfway, then a second
// that succeeds, with the quit callback counted.
TEST_F(MainWindowTest, QuittingClosesEveryScreenThroughItsCloseHandlingAndAFailedCloseKeepsTheWindowOpen) {
    struct Way {
        const char* what;
        std::function<void(MainWindow&)> quit;
    };
    const std::vector<Way> ways {
        { "Arquivo > Sair",
          [](MainWindow& w) {
              w.quitAction()->trigger();
          } },
        { "the close box",
          [](MainWindow& w) {
              w.close();
          } },
    };
    for (const Way& way : ways) {
        int quits = 0;
        // A new window for each way, with its own quit counter, so nothing carries over from the
        // previous pass.
        MainWindow host(skin, { [this] { open(); }, [&quits] { ++quits; }, {} });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 2000)) << way.what;
        host.openScreenAction()->trigger();
        // Shown after the survey screen and therefore the active child; the order recorded below
        // has it closing first.
        auto& record = app.createForm<RecordScreen>("frmCadastro");
        app.dispatch([&] { record.show(); });
        settle();
        ASSERT_NE(screen, nullptr) << way.what;
        // The screen's close sends what is pending; the first time the send fails.
        bool sendFails = true;
        std::vector<std::string> closes;
        // Replaces the handler set by the form's constructor. The name is recorded before the
        // throw, so a failed attempt appears in the list as well.
        screen->onClose = [&](ui::Form& sender, ui::CloseAction& action) {
            closes.push_back(sender.name());
            if (sendFails)
                throw std::runtime_error("Não foi possível gravar a resposta");
            action = ui::CloseAction::Free;
        };
        record.onClose = [&](ui::Form& sender, ui::CloseAction& action) {
            closes.push_back(sender.name());
            action = ui::CloseAction::Free;
        };
        QString shown;
        // Armed before quitting because the failed close reports itself in a modal box that holds
        // up the quit call.
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<skin::MessageDialog*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->reject();
            }
        });
        way.quit(host);
        settle();
        EXPECT_EQ(shown, QStringLiteral("Não foi possível gravar a resposta.")) << way.what;
        EXPECT_TRUE(host.isVisible()) << way.what << ": the host stays open";
        EXPECT_NE(screen, nullptr) << way.what;
        // The record screen closed before the failure and is not brought back, so one child
        // remains.
        EXPECT_EQ(host.mdiArea()->subWindowList().size(), 1) << way.what;
        EXPECT_EQ(quits, 0) << way.what;

        sendFails = false;
        way.quit(host);
        settle();
        // The first attempt closes frmCadastro and then fails on frmPesqSatisf; the second finds
        // just frmPesqSatisf left. That gives three entries, with the survey screen twice.
        EXPECT_EQ(closes, (std::vector<std::string> { "frmCadastro", "frmPesqSatisf", "frmPesqSatisf" }))
            << way.what;
        EXPECT_EQ(screen, nullptr) << way.what;
        EXPECT_EQ(app.findComponent("frmCadastro"), nullptr) << way.what;
        EXPECT_FALSE(host.isVisible()) << way.what;
        // The quit callback runs once for the whole pass: not for the failed attempt, and once
        // after every screen has closed.
        EXPECT_EQ(quits, 1) << way.what;
    }
}

TEST_F(MainWindowTest, ScreensOpenInsideTheWorkAreaAndTileInsideIt) {
    // Sub-windows are positioned in the viewport's coordinates, so the area starts at (0, 0) and
    // can be compared with their geometry as it stands.
    const QRect area(QPoint(0, 0), window.mdiArea()->viewport()->size());
    auto& large = app.createForm<LargeScreen>("frmResultPesq");
    app.dispatch([&] { large.show(); });
    settle();
    QMdiSubWindow* results = skin.viewOf(large)->subWindow();
    ASSERT_NE(results, nullptr);
    // A precondition of the test: with a taller work area the screen would fit anyway and the
    // check below would prove nothing.
    ASSERT_LT(area.height(), 640) << "the work area at the default size is smaller than the screen";
    EXPECT_TRUE(area.contains(results->geometry()))
        << "opened at " << results->geometry().width() << "x" << results->geometry().height();
    // The full design width is kept, so fitting the screen into the area costs it height alone.
    EXPECT_EQ(results->width(), 980);

    window.openScreenAction()->trigger();
    settle();
    window.windowCommands().at(1)->trigger(); // Janela, Lado a lado
    settle();
    QMdiSubWindow* surveyWindow = subWindow();
    ASSERT_NE(surveyWindow, nullptr);
    const QRect survey = surveyWindow->geometry();
    EXPECT_TRUE(area.contains(results->geometry()));
    EXPECT_TRUE(area.contains(survey));
    EXPECT_FALSE(results->geometry().intersects(survey));
    // Two units of slack allow for rounding when the width is divided: an area 1023 wide gives two
    // halves of 511, together 1022.
    EXPECT_GE(results->width() + survey.width(), area.width() - 2) << "side by side, the area filled";
}

// Runs the desktop as the host program does, under the host's program name.
int runAsHost(ui::Application& app, const DesktopOptions& options) {
    int argc = 1;
    // A local array because argv takes pointers to writable characters, which a string literal
    // does not give. The list ends with a null pointer, as C programs expect.
    char name[] = "pqv-host";
    char* argv[] = { name, nullptr };
    return runDesktop(argc, argv, app, options);
}

TEST(DesktopTest, ScreenshotRendersTheMainWindowWithTheScreenOpen) {
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("janela.png"));
    // The application needs a backend to be constructed; this one stands in until runDesktop
    // supplies its own for the run.
    skin::QtBackend placeholder;
    ui::Application app(placeholder);
    ScreenForm* screen = nullptr;
    DesktopOptions options;
    options.openScreen = [&] {
        if (!screen)
            screen = &app.createForm<ScreenForm>("frmPesqSatisf");
        screen->show();
    };
    options.openAtStart = true;
    options.screenshotPath = file.toStdString();
    EXPECT_EQ(runAsHost(app, options), 0);
    ASSERT_NE(screen, nullptr);
    // The run must put the original backend back, since the application outlives the desktop's own
    // objects.
    EXPECT_EQ(&app.backend(), &placeholder);
    QImage image(file);
    ASSERT_FALSE(image.isNull());
    // This is the whole main window at its default size, not the 747 x 418 child inside it.
    EXPECT_EQ(image.size(), QSize(1024, 700));
}

TEST(DesktopTest, ScreenshotOfAScreenThatCannotOpenIsTheErrorBoxAndFails) {
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("erro.png"));
    skin::QtBackend placeholder;
    ui::Application app(placeholder);
    DesktopOptions options;
    options.openScreen = [] {
        throw std::runtime_error(
            "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:1: conexão recusada.");
    };
    options.openAtStart = true;
    options.screenshotPath = file.toStdString();
    // The picture is still written, but the exit code reports the failed opening, so a calling
    // script can tell the two results apart.
    EXPECT_EQ(runAsHost(app, options), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The box, not the main window.
    EXPECT_LT(image.width(), 600);
    EXPECT_LT(image.height(), 300);
}

TEST(DesktopTest, WhatOpensAtStartOpensOnceTheMainWindowIsShownAndPlaced) {
    // A screen opened at start may open a dialog at once (the filter of a fixed branch): the dialog is
    // centred over the main window, so the window must stand where the window system put it by then.
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    skin::QtBackend placeholder;
    ui::Application app(placeholder);
    bool exposed = false;
    DesktopOptions options;
    // Samples the main window's state at the moment of opening, before the dialog blocks. The
    // window is found by its object name because runDesktop creates it and does not hand it out.
    options.openScreen = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("mainWindow"))
                exposed = widget->windowHandle() && widget->windowHandle()->isExposed();
        }
        app.createForm<FilterDialog>("frmFiltro").showModal();
    };
    options.openAtStart = true;
    options.screenshotPath = dir.filePath(QStringLiteral("inicio.png")).toStdString();
    // The exit code is left unchecked on purpose of scope: the dialog in the way affects it, while
    // this test is about when the opening happens.
    runAsHost(app, options);
    EXPECT_TRUE(exposed) << "the screen opened before the main window was shown";
}

TEST(DesktopTest, ScreenshotDrawsAModalDialogInTheWayAndClosesIt) {
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("dialogo.png"));
    skin::QtBackend placeholder;
    ui::Application app(placeholder);
    int result = -1;
    DesktopOptions options;
    options.openScreen = [&] {
        // showModal blocks until the dialog is closed, so result changes from -1 only if the run
        // itself gets rid of the dialog.
        result = app.createForm<FilterDialog>("frmFiltro").showModal();
    };
    options.openAtStart = true;
    options.screenshotPath = file.toStdString();
    // The dialog is drawn to the file, yet the run counts as failed because the screen asked for
    // was not what ended up in the picture.
    EXPECT_EQ(runAsHost(app, options), 1);
    EXPECT_EQ(result, ui::ModalResult::Cancel); // closed with its close box
    // The picture leaves out the window frame, 16 across and 39 down, so the 300 x 150 dialog is
    // drawn as 284 x 111.
    EXPECT_EQ(QImage(file).size(), QSize(300 - 16, 150 - 39));
}

TEST(ScreenshotScriptTest, StepsActAsAUserAndDrawTheWindowsTheyReach) {
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    skin::QtBackend placeholder;
    ui::Application app(placeholder);
    ScreenForm* screen = nullptr;
    DesktopOptions options;
    // openAtStart is left unset in this test; the script's own open step calls this.
    options.openScreen = [&] {
        if (!screen)
            screen = &app.createForm<ScreenForm>("frmPesqSatisf");
        screen->show();
    };
    const std::string script = folder + "/shots.txt";
    {
        // The inner scope closes the stream, which flushes the script to disk before the run reads
        // it.
        std::ofstream file(script);
        // The click on btnFiltro stays inside showModal while the next steps act on the dialog.
        // The close step ends it with Cancel, the same handler then asks its question, and the
        // last step answers by the button's caption.
        file << "# the screen, a dialog it opens, and the question after it\n"
                "open\n"
                "type edtBusca Festa\n"
                "shot "
             << folder << "/screen.png\n"
             << "click btnFiltro\n"
                "click chbPendente\n"
                "shot "
             << folder << "/dialog.png\n"
             << "close\n"
                "shot "
             << folder << "/question.png\n"
             << "answer Não\n";
    }
    options.screenshotScript = script;
    EXPECT_EQ(runAsHost(app, options), 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->edtBusca.text(), "Festa");
    // Both results come from one click handler, so together they show that the steps reached the
    // dialog first and the question after it.
    EXPECT_EQ(screen->dialogResult, ui::ModalResult::Cancel);
    EXPECT_EQ(screen->answer, ui::ModalResult::No);
    EXPECT_EQ(QImage(QString::fromStdString(folder + "/screen.png")).size(), QSize(1024, 700));
    EXPECT_EQ(QImage(QString::fromStdString(folder + "/dialog.png")).size(), QSize(300 - 16, 150 - 39));
    // The message box, not the main window.
    const QImage question(QString::fromStdString(folder + "/question.png"));
    EXPECT_FALSE(question.isNull());
    EXPECT_LT(question.width(), 600);
}

TEST(ScreenshotScriptTest, UnknownStepNamesItsLine) {
    try {
        ScreenshotScript::parse("open\n\nclick sbtFiltro\npiscar\n");
        FAIL() << "no error";
    } catch (const ScreenshotScriptError& error) {
        // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(error.what(), "Linha 4: passo desconhecido: \"piscar\".");
    }
}

TEST(ScreenshotScriptTest, StepOnAMissingControlFails) {
    qtApplication();
    skin::QtBackend backend;
    ui::Application app(backend);
    skin::Skin skin(app, backend);
    // Built without any callbacks, which is enough here because the script has no open step.
    MainWindow window(skin, {});
    window.show();
    // The step parses well and fails when it runs, and the failure comes back as the exit code 1,
    // not as an exception.
    EXPECT_EQ(ScreenshotScript::parse("click sbtNenhum\n").run(skin, window, {}), 1);
}

} // namespace

} // namespace pqv::host::test
