#include "host/qt/WaitingWindowShot.h"

#include "skin/qt/MessageDialog.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace pqv::host {

namespace {

// Ticks a waiting window gets to lay itself out and paint before it is drawn.
constexpr int settleTicks = 4;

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
    if (++m_ticks < settleTicks)
        return;
    m_seen = nullptr;
    if (!m_taken) {
        m_taken = true;
        if (!window->grab().save(m_path, "PNG"))
            m_failed = true;
    }
    if (auto* box = qobject_cast<skin::MessageDialog*>(window)) {
        std::fprintf(stderr, "%s\n", box->text().toUtf8().constData());
        box->reject();
    } else {
        std::fprintf(stderr, "%s\n", window->windowTitle().toUtf8().constData());
        window->close();
    }
}

} // namespace pqv::host
