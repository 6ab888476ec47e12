#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace pqv::host {

// While the desktop draws itself into a picture with nobody at the keyboard, a window that would wait
// for a user (the error box of a screen that could not open, a modal dialog) must not hang the program:
// once such a window is up and painted, it is drawn into the file instead, its text goes to standard
// error, and it is answered with its close box (asked again while it refuses; a window that still
// stays ends the program with status 1). Watches from construction to destruction.
class WaitingWindowShot : public QObject {
public:
    explicit WaitingWindowShot(QString path);

    // Whether a waiting window was drawn (the picture is of it, not of the main window).
    bool taken() const { return m_taken; }
    // Whether writing the picture failed.
    bool failed() const { return m_failed; }

private:
    void check();

    QString m_path;
    QTimer m_timer;
    QObject* m_seen = nullptr;
    int m_ticks = 0;
    bool m_taken = false;
    bool m_failed = false;
};

} // namespace pqv::host
