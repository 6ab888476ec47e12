/*
 * Follows the application's focus changes and moves one ring widget onto the focused widget if the
 * m_marks test accepts it. focusMoved takes the event filter and tab connection off the old target
 * and puts them on the new one. follow then creates or reparents, sizes and shows the ring, and
 * runs again when the target resizes, appears or switches tabs. Target and ring are held by
 * QPointer because Qt may delete them first.
 */
#include "skin/qt/FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTabBar>

namespace pqv::skin {

namespace {

class Ring : public QWidget {
public:
    explicit Ring(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
        pen.setWidth(FocusMark::thickness);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // The pen is centred on the rectangle's edge, so half its width is taken off each side: a
        // 100 by 20 ring draws a 98 by 18 rectangle at 1,1.
        const int half = FocusMark::thickness / 2;
        painter.drawRect(rect().adjusted(half, half, -half, -half));
    }
};

} // namespace

FocusMark::FocusMark(std::function<bool(QWidget*)> marks)
    : m_marks(std::move(marks)) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

FocusMark::~FocusMark() {
    if (QWidget* old = m_target.data())
        old->removeEventFilter(this);
    // The ring belongs to the target widget, which may outlive this object.
    delete m_ring.data();
}

QWidget* FocusMark::ring() const {
    return m_target ? m_ring.data() : nullptr;
}

void FocusMark::focusMoved(QWidget* now) {
    if (QWidget* old = m_target.data()) {
        old->removeEventFilter(this);
        if (auto* tabs = qobject_cast<QTabBar*>(old))
            disconnect(tabs, nullptr, this, nullptr);
    }
    m_target = now && m_marks(now) ? now : nullptr;
    QWidget* target = m_target.data();
    if (!target) {
        // Also reached when the focus leaves the application, since now is null then.
        delete m_ring.data();
        return;
    }
    target->installEventFilter(this);
    if (auto* tabs = qobject_cast<QTabBar*>(target))
        connect(tabs, &QTabBar::currentChanged, this, [this] { follow(); });
    follow();
}

void FocusMark::follow() {
    QWidget* target = m_target.data();
    if (!target)
        return;
    QWidget* ring = m_ring.data();
    if (!ring) {
        ring = new Ring(target);
        m_ring = ring;
    } else if (ring->parentWidget() != target) {
        ring->setParent(target);
    }
    QRect area = target->rect();
    if (auto* tabs = qobject_cast<QTabBar*>(target); tabs && tabs->currentIndex() >= 0)
        area = tabs->tabRect(tabs->currentIndex());
    ring->setGeometry(area);
    ring->raise();
    // setParent hides a widget, so a moved ring must be shown again. Under a hidden target it
    // waits for the Show event.
    ring->setVisible(target->isVisible());
    ring->update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target.data()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            follow();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pqv::skin
