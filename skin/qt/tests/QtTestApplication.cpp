#include "QtTestApplication.h"

#include <QApplication>
#include <QStyleFactory>

// What Qt and fontconfig keep for the life of the process, which LeakSanitizer is told (the hook is read
// only in sanitized builds): fontconfig's caches, and the primary keyboard device that Qt makes on the
// first key event and never deletes without a running application.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:QInputDevice::primaryKeyboard\n"
           "leak:QInputDevice::QInputDevice\n";
}

namespace pqv::skin::test {

QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "pqv_qt_tests";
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

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace pqv::skin::test
