// Where the survey screen's filter dialog shows on the host's window: with a fixed branch it opens with
// the screen, and it stands over the middle of the main window as the other dialogs do.
#include "host/DemoSetup.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/HostSettings.h"
#include "host/qt/MainWindow.h"
#include "tests/support/ServerProcess.h"

#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"
#include "skin/qt/tests/QtTestApplication.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/ModalResult.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pqv::host::test {

namespace {

using skin::test::qtApplication;
using skin::test::settle;
using testsupport::ServerProcess;

// Opens the screen by a real click on the toolbar and measures how far the filter dialog's centre
// lies from the main window's. The click does not return while the modal dialog is up, so a timer
// started beforehand finds the dialog, records the offset and closes it from inside the dialog's
// own loop. The test then expects exactly one measurement, within 30 pixels.
TEST(DialogPlacementTest, TheFilterDialogOfAFixedBranchStandsOverTheMiddleOfTheMainWindow) {
    qtApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Started before initDemo because the server's demo set-up gives the operator's secret to the
    // settings file in this folder.
    ServerProcess server(ServerProcess::Options { 100, 0, folder.path().toStdString() });
    const std::filesystem::path settingsFile =
        std::filesystem::path(folder.path().toStdString()) / "pqv-host.conf";
    initDemo(settingsFile, {});
    const HostSettings settings = parseSettings(
        effectiveSettings(parseHostOptions({ "--settings", settingsFile.string(), "--server-port",
                                             std::to_string(server.port()), "--fixed-branch" })));
    HostSession session { settings };
    skin::QtBackend backend;
    ui::Application app { backend };
    skin::Skin skin { app, backend };
    MainWindow window { skin, { [&] { session.openScreen(); }, {}, {} } };
    window.move(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));

    std::vector<QPoint> offsets;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = app.findComponent<ui::Form>("frmFiltroPesqSatisf");
        QWidget* shown = dialog ? skin.windowOf(*dialog) : nullptr;
        // A result already set means an earlier tick measured this dialog and it is only waiting
        // to close; measuring again would break the count of one.
        if (!shown || !shown->isVisible() || dialog->modalResult() != ui::ModalResult::None)
            return;
        settle();
        // Both centres are in screen coordinates, so the window's own position cancels out:
        // centres at (540, 430) and (545, 425) give (-5, 5) or (5, -5), a length of 10.
        offsets.push_back(shown->frameGeometry().center() - window.frameGeometry().center());
        app.dispatch([dialog] { dialog->setModalResult(ui::ModalResult::Ok); });
    });
    poll.start();
    QWidget* button = window.toolBar()->widgetForAction(window.openScreenAction());
    ASSERT_NE(button, nullptr);
    QEventLoop loop;
    // The click is made from a running event loop, as in the host, and the loop quits once the
    // click has returned.
    QTimer::singleShot(0, &loop, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        loop.quit();
    });
    loop.exec();
    settle();
    poll.stop();
    ASSERT_EQ(offsets.size(), 1u) << "the filter dialog did not open with the screen";
    EXPECT_LE(offsets.front().manhattanLength(), 30)
        << "the dialog stands " << offsets.front().x() << "," << offsets.front().y() << " off the middle";
}

} // namespace

} // namespace pqv::host::test
