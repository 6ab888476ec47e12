/*
 * Animates a wheel of fading spokes in a small frameless window. The timer advances m_step and
 * asks for a repaint, and paintEvent() derives the spokes' opacity from that step. start() places
 * the panel, resets the step and runs the timer; stop() ends both timer and display.
 */
#include "skin/qt/BusyIndicator.h"

#include <QPainter>

#include <cmath>

namespace pqv::skin {

namespace {
constexpr int spokes = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("busyIndicator"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(72, 72);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in just under a second.
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void BusyIndicator::start(QWidget* over) {
    // Without a widget to cover, the panel stays where it last was.
    if (over) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    m_step = 0;
    m_timer.start();
    show();
    raise();
    repaint();
}

void BusyIndicator::stop() {
    m_timer.stop();
    hide();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 8, 8);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::Highlight);
    for (int i = 0; i < spokes; ++i) {
        QColor color = base;
        // Adding spokes keeps the remainder from going negative: at step 2, spoke 2 has age 0 and
        // is opaque, while spoke 3 has age 11 and alpha 1/12.
        const int age = (m_step - i + spokes) % spokes;
        color.setAlphaF(1.0f - static_cast<float>(age) / static_cast<float>(spokes));
        painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2.0 * M_PI * i / spokes;
        painter.drawLine(QPointF(10 * std::cos(angle), 10 * std::sin(angle)),
                         QPointF(22 * std::cos(angle), 22 * std::sin(angle)));
    }
}

} // namespace pqv::skin
