/*
 * Connects tests to windows that block their caller. A test registers a step with whenModal and
 * then makes the blocking call; a timer, served by the modal loop itself, finds the active modal
 * window and runs the step on it. The order matters, since nothing after the blocking call runs
 * until the window closes. For ordinary forms, waitForWindow activates the window and drains
 * pending events before the test goes on.
 */
#include "SkinFixture.h"

#include "QtTestApplication.h"

#include "skin/qt/ControlView.h"
#include "skin/qt/FormView.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

namespace pqv::skin::test {

SkinFixture::SkinFixture() {
    qtApplication();
}

SkinFixture::~SkinFixture() = default;

void SkinFixture::waitForWindow(ui::Form& form) {
    QWidget* window = skin.windowOf(form);
    // Leaves only this function: shownForm still returns the form, and the test continues with a
    // failure recorded.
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
        // Polls every 10 ms for up to 3 seconds. After that the timer is dropped and the step
        // never runs.
        if (!modal && elapsed->elapsed() < 3000)
            return;
        // Stopped before the step, which may run the event loop itself and would otherwise be
        // entered again by the next tick.
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        // The step may delete the window, and this pointer then becomes null for the check 5
        // seconds later.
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
    test::settle();
}

} // namespace pqv::skin::test
