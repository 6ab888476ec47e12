// The host's window with the real screen modules, loaded from beside the program as the host loads them,
// while the application server is down and once it is up again: the opening that cannot connect shows
// its error box while Qt paints what it likes behind it, the window goes on, and the next opening opens
// the screen.
#include "host/DemoSetup.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/HostSettings.h"
#include "host/qt/MainWindow.h"
#include "tests/support/ServerProcess.h"

#include "skin/qt/MessageDialog.h"
#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"
#include "skin/qt/tests/QtTestApplication.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pqv::host::test {

namespace {

using skin::test::qtApplication;
using skin::test::settle;
using testsupport::ServerProcess;

// Answers every message box that shows while it lives, from the box's own loop: first every window is
// laid out and painted again (the grid of a form freed behind the box included), as a user's screen would
// be, then the box's text is kept and its first button clicked.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer() { qtApplication().installEventFilter(this); }
    ~BoxAnswerer() override { qtApplication().removeEventFilter(this); }

    std::vector<QString> texts;
    int tablesPainted = 0; // the grids found behind the boxes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<skin::MessageDialog*>(watched))
                QTimer::singleShot(0, box, [this, box] { answer(*box); });
        return false;
    }

private:
    void answer(skin::MessageDialog& box) {
        QPointer<skin::MessageDialog> alive(&box);
        // Only what the box's own loop does: a deletion asked for before it began waits for its end.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QWidget* widget : QApplication::allWidgets()) {
            if (qobject_cast<QTableView*>(widget))
                ++tablesPainted;
            if (widget->isWindow() || qobject_cast<QTableView*>(widget))
                (void)widget->grab();
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(alive.isNull());
        texts.push_back(box.text());
        ASSERT_FALSE(box.buttons().empty());
        QTest::mouseClick(box.buttons().front(), Qt::LeftButton);
        if (box.isVisible()) {
            ADD_FAILURE() << "the box stayed open";
            box.reject();
        }
    }
};

// The store and the host set up as a user does it: the server's demo set-up (which gives the operator's
// secret to the settings file) and the host's, then the host's settings given as its options.
HostSettings setUpStoreAndHost(const std::filesystem::path& folder, std::uint16_t port) {
    { const ServerProcess setUp(ServerProcess::Options { 100, 0, folder }); }
    const std::filesystem::path settingsFile = folder / "pqv-host.conf";
    initDemo(settingsFile, {});
    return parseSettings(effectiveSettings(
        parseHostOptions({ "--settings", settingsFile.string(), "--server-port", std::to_string(port) })));
}

struct Screen {
    const char* name;
    QAction* (MainWindow::*action)() const; // its command on the toolbar
    const char* form;
    const char* caption;
};

class ServerDownTest : public ::testing::TestWithParam<Screen> {
protected:
    struct QtReady {
        QtReady() { qtApplication(); }
    } qtReady;
    QTemporaryDir folder;
    const std::uint16_t port = ServerProcess::unusedPort(); // nothing listens there until the test says so
    const HostSettings settings = setUpStoreAndHost(folder.path().toStdString(), port);
    HostSession session { settings }; // unloads the modules after the application is gone
    skin::QtBackend backend;
    ui::Application app { backend };
    skin::Skin skin { app, backend };
    MainWindow window { skin,
                        { [this] { session.openScreen(); },
                          {},
                          [this] {
                              session.openResultsScreen();
                          } } };
    std::unique_ptr<ServerProcess> server;

    ServerDownTest() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    }

    struct Answered {
        std::vector<QString> texts;
        int tablesPainted = 0;
    };

    // The user clicks the screen's button on the toolbar, from the running event loop as in the host (so a
    // window deleted later waits for the end of a box shown meanwhile); a box it shows is answered.
    Answered choose() {
        BoxAnswerer answerer;
        QWidget* button = window.toolBar()->widgetForAction((window.*GetParam().action)());
        EXPECT_NE(button, nullptr);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            loop.quit();
        });
        loop.exec();
        settle();
        return { answerer.texts, answerer.tablesPainted };
    }
    ui::Form* form() const { return app.findComponent<ui::Form>(GetParam().form); }
};

TEST_P(ServerDownTest, OpeningWhileTheServerIsDownShowsWhyAndOpensOnceItIsUp) {
    ASSERT_TRUE(folder.isValid());
    const Answered refused = choose();
    EXPECT_GT(refused.tablesPainted, 0) << "no grid of the freed form was left to paint behind the box";
    EXPECT_EQ(refused.texts,
              (std::vector<QString> { QString::fromStdString(
                  "Não foi possível conectar ao servidor de aplicação em " + settings.serverHost + ":" +
                  std::to_string(port) + ": conexão recusada.") }));
    EXPECT_EQ(form(), nullptr);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.grab().isNull());

    server =
        std::make_unique<ServerProcess>(ServerProcess::Options { 100, port, folder.path().toStdString() });
    EXPECT_TRUE(choose().texts.empty());
    ui::Form* opened = form();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->caption(), GetParam().caption);
    QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, ServerDownTest,
                         ::testing::Values(Screen { "Survey", &MainWindow::openScreenAction, "frmPesqSatisf",
                                                    "Pesquisa de Satisfação" },
                                           Screen { "Results", &MainWindow::openResultsAction,
                                                    "frmResultPesq", "Resultados da Pesquisa" }),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                             return std::string(screen.param.name);
                         });

} // namespace

} // namespace pqv::host::test
