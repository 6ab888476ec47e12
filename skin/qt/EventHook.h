#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace pqv::skin {

// Watches the events of one object and hands them to a function; the function returns true to use the
// event up. It lives as a child of the watched object.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent&)> handler)
        : QObject(watched)
        , m_handler(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(*event); }

private:
    std::function<bool(QEvent&)> m_handler;
};

} // namespace pqv::skin
