#pragma once

#include <QTimer>
#include <QWidget>

namespace pqv::skin {

// The busy animation shown while a long server call runs: a small panel with a turning wheel over the
// active window. The calls it covers block the event loop, so start() paints it at once; it turns
// whenever events are processed.
class BusyIndicator : public QWidget {
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    void start(QWidget* over);
    void stop();
    bool running() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace pqv::skin
