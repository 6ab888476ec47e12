#include "host/qt/WaitingWindowShot.h"

#include "skin/qt/MessageDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace pqv::host {

namespace {

// Ticks a waiting window gets to lay itself out and paint before it is drawn.
constexpr int settleTicks = 4;
// How many times a window is asked to close before the program gives up on it.
constexpr int refusals = 10;

} // namespace

WaitingWindowShot::WaitingWindowShot(QString path)
    : m_path(std::move(path)) {
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start();
}

void WaitingWindowShot::check() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) {
        m_seen = nullptr;
        return;
    }
    if (window != m_seen) {
        m_seen = window;
        m_ticks = 0;
    }
    ++m_ticks;
    if (m_ticks < settleTicks || (m_ticks - settleTicks) % settleTicks != 0)
        return;
    auto* box = qobject_cast<skin::MessageDialog*>(window);
    if (m_ticks == settleTicks) {
        if (!m_taken) {
            m_taken = true;
            m_failed = !window->grab().save(m_path, "PNG");
        }
        const QString text = box ? box->text() : window->windowTitle();
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    } else if (m_ticks >= settleTicks * refusals) {
        // A window that refuses to close would keep the program waiting for ever.
        std::fprintf(stderr, "A janela \"%s\" não fechou.\n", window->windowTitle().toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (box)
        box->reject();
    else
        window->close();
}

} // namespace pqv::host
