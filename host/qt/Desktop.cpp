#include "host/qt/Desktop.h"

#include "host/qt/MainWindow.h"
#include "host/qt/ScreenshotScript.h"
#include "host/qt/WaitingWindowShot.h"

#include "skin/qt/QtBackend.h"
#include "skin/qt/QtTranslations.h"
#include "skin/qt/Skin.h"

#include "toolkit/ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace pqv::host {

namespace {

// Lets pending layouts, moves and paints happen.
void settle() {
    // Keeps going for the full 300 ms even when the queue is empty, so that events posted late and
    // short timers get their turn before the picture.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Lets the window system show and place the window (two seconds at most).
void waitUntilExposed(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && !(window.windowHandle() && window.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
}

} // namespace

int runDesktop(int& argc, char** argv, ui::Application& application, const DesktopOptions& options) {
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) {
        own = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The forms' sizes were designed for a small 8-point font.
        QFont font = QApplication::font();
        font.setPointSize(8);
        QApplication::setFont(font);
        skin::installPortugueseQtTexts(*own);
    }

    skin::QtBackend backend;
    ui::Backend& previous = application.backend();
    application.setBackend(backend);
    int result = 0;
    {
        skin::Skin skin(application, backend);
        MainWindowActions actions;
        actions.openScreen = options.openScreen;
        actions.openResultsScreen = options.openResultsScreen;
        actions.quit = options.quit;
        MainWindow window(skin, actions);
        window.show();
        // What opens at start opens over the window as it will stand, shown and placed by the window
        // system, as from its menu: a dialog it opens at once (the filter of a fixed branch) is centred
        // over it.
        waitUntilExposed(window);
        // A picture is taken with nobody to answer a box that the opening may show.
        std::unique_ptr<WaitingWindowShot> waiting;
        if (!options.screenshotPath.empty())
            waiting = std::make_unique<WaitingWindowShot>(QString::fromStdString(options.screenshotPath));
        if (options.openAtStart && options.openScreen)
            application.dispatch(options.openScreen);
        if (options.openResultsAtStart && options.openResultsScreen)
            application.dispatch(options.openResultsScreen);

        if (!options.screenshotScript.empty()) {
            try {
                result =
                    ScreenshotScript::load(options.screenshotScript).run(skin, window, options.openScreen);
            } catch (const ScreenshotScriptError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                result = 1;
            }
        } else if (waiting) {
            if (!waiting->taken())
                settle();
            const QString path = QString::fromStdString(options.screenshotPath);
            // When a box stood in the way, the picture is of it and the screen did not open.
            const bool saved = waiting->taken() ? !waiting->failed() : window.grab().save(path, "PNG");
            if (!saved)
                std::fprintf(stderr, "Não foi possível gravar a imagem em %s.\n",
                             options.screenshotPath.c_str());
            result = waiting->taken() || !saved ? 1 : 0;
        } else {
            result = QApplication::exec();
        }
    }
    application.setBackend(previous);
    return result;
}

} // namespace pqv::host
