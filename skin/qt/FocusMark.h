#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace pqv::skin {

// The mark of the keyboard focus: a ring in the highlight colour drawn over the widget that has the Qt
// focus (which the skin keeps where the model's focus is), over the current tab of a tab bar. Every
// control is marked the same way, whatever the style draws on its own (a grid or a tab bar draws
// nothing). The ring takes no input and follows the widget as it resizes, shows and hides; it is a
// child of the marked widget and goes with it.
class FocusMark : public QObject {
public:
    // `marks` says whether a widget is one to mark (a widget of one of the skin's forms).
    explicit FocusMark(std::function<bool(QWidget*)> marks);
    ~FocusMark() override;

    // The widget marked now, and the ring (null when nothing is marked).
    QWidget* target() const { return m_target.data(); }
    QWidget* ring() const;
    static constexpr int thickness = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* now);
    void follow();

    std::function<bool(QWidget*)> m_marks;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace pqv::skin
