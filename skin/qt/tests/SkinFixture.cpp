#include "SkinFixture.h"

#include "skin/qt/ControlView.h"
#include "skin/qt/FormView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStyleFactory>

#include <memory>

// Fontconfig keeps its caches for the life of the process; LeakSanitizer is told so (the hook is read
// only in sanitized builds).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace pqv::skin::test {

QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "pqv_skin_qt_tests";
    static char* argv[] = { name, nullptr };
    // It lives until the process ends: destroying it among the other static objects at exit is not safe.
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        return made;
    }();
    return *application;
}

SkinFixture::SkinFixture() {
    qtApplication();
}

SkinFixture::~SkinFixture() = default;

void SkinFixture::waitForWindow(ui::Form& form) {
    QWidget* window = skin.windowOf(form);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window->window(), 2000));
    settle();
}

QWidget* SkinFixture::widgetOf(const ui::Control& control) const {
    return skin.widgetOf(control);
}

void SkinFixture::whenModal(std::function<void(QWidget& modal)> step) {
    auto* timer = new QTimer(&qtApplication());
    timer->setInterval(10);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, elapsed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && elapsed->elapsed() < 3000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        QPointer<QWidget> watched(modal);
        step(*modal);
        // A step that failed to close its window must not leave the test waiting for ever.
        QTimer::singleShot(5000, &qtApplication(), [watched] {
            QWidget* still = watched.data();
            if (still && still->isVisible() && QApplication::activeModalWidget() == still) {
                ADD_FAILURE() << "a modal window stayed open";
                still->close();
            }
        });
    });
    timer->start();
}

void SkinFixture::settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace pqv::skin::test
