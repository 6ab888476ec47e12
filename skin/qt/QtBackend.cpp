/*
 * Carries the toolkit's requests for dialogs, modal forms, cursors and the clipboard over to Qt.
 * Dialogs and the busy animation are placed over the window that windowForDialogs() picks, and the
 * forms' own windows are looked up through m_windows. runModal() blocks in a nested event loop
 * until the form reports that it has finished or is destroyed. The screen cursor is one entry on
 * Qt's override stack, recorded in m_overrideSet, and the dialogs push an arrow above it while
 * they are open.
 */
#include "skin/qt/QtBackend.h"

#include "skin/qt/BusyIndicator.h"
#include "skin/qt/FormWindows.h"
#include "skin/qt/MessageDialog.h"
#include "skin/qt/PrintPreview.h"
#include "skin/qt/ReportPainter.h"
#include "skin/qt/SaveFileDialog.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <utility>

namespace pqv::skin {

namespace {

Qt::CursorShape shapeOf(int cursor) {
    switch (cursor) {
    case ui::Cursor::HourGlass:
        return Qt::WaitCursor;
    case -1: // none
        return Qt::BlankCursor;
    case -3: // cross
        return Qt::CrossCursor;
    case -4: // text
        return Qt::IBeamCursor;
    case -19: // application starting
        return Qt::BusyCursor;
    case -21: // hand point
        return Qt::PointingHandCursor;
    case ui::Cursor::Arrow:
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

QtBackend::QtBackend() = default;

QtBackend::~QtBackend() {
    // The override cursor belongs to the application, so it is taken back only while one still
    // exists.
    if (m_overrideSet && QApplication::instance())
        QApplication::restoreOverrideCursor();
}

// Tries the modal window first, since a dialog under it could not be reached, then the active
// form's window, then the main window. With no windows set, or none found, Qt's active window is
// used, which may be null.
QWidget* QtBackend::windowForDialogs() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (m_windows) {
        if (ui::Application* app = ui::Application::current()) {
            if (ui::Form* form = app->activeForm()) {
                if (QWidget* window = m_windows->windowOf(*form))
                    return window->window();
            }
        }
        if (QWidget* main = m_windows->mainWindow())
            return main;
    }
    return QApplication::activeWindow();
}

int QtBackend::showMessage(const ui::MessageRequest& request) {
    // A message box takes the arrow, whatever the screen cursor is.
    if (m_overrideSet)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = MessageDialog::ask(request, windowForDialogs());
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
    return answer;
}

std::optional<ui::SaveFileChoice> QtBackend::askSaveFile(const ui::SaveFileRequest& request) {
    if (m_overrideSet)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    auto choice = runSaveFileDialog(windowForDialogs(), request);
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
    return choice;
}

void QtBackend::showPrintPreview(const ui::Report& report) {
    if (!m_printTarget.empty()) {
        // The target is cleared before writing, so it serves one report only, even if the writing
        // throws; the following report opens the preview again.
        const std::string path = std::exchange(m_printTarget, {});
        writeReportPdf(report, QString::fromStdString(path));
        return;
    }
    if (m_overrideSet)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    runPrintPreview(windowForDialogs(), report);
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
}

void QtBackend::runModal(ui::Form& form) {
    QWidget* window = m_windows ? m_windows->windowOf(form) : nullptr;
    if (!window)
        throw std::logic_error("A janela \"" + form.name() + "\" não tem como ser mostrada.");

    QEventLoop loop;
    bool done = false;
    bool gone = false;
    // The application's dispatch runs the close events after each user input; the loop ends once the
    // form says it has finished (it tells of that with a Window change) or when it is destroyed.
    auto check = [&] {
        // Several checks may be queued at once; after the first that ends the loop, the others
        // return here without touching the form, which may be gone.
        if (done)
            return;
        done = gone || form.modalFinished();
        if (done)
            loop.quit();
    };
    const int changedId = form.changed.connect([&](ui::Control&, ui::ControlChange change) {
        // The check is queued rather than called, so the form's code that made the change returns
        // first. With the loop as context, a check still pending when runModal() returns is
        // dropped.
        if (change == ui::ControlChange::Window)
            QTimer::singleShot(0, &loop, check);
    });
    const int destroyingId = form.destroying.connect([&](ui::Component&) {
        gone = true;
        QTimer::singleShot(0, &loop, check);
    });

    // The window may be destroyed while the loop runs; the guarded pointer then reads null and the
    // clean-up below is skipped.
    QPointer<QWidget> guard(window);
    const bool wasVisible = window->isVisible();
    if (wasVisible)
        window->hide(); // modality is set while the window is hidden
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();

    ++m_modalDepth;
    // Covers a form that has finished before the loop starts: quit() has no effect on a loop that
    // is not running yet, so the first check must run inside it.
    QTimer::singleShot(0, &loop, check);
    loop.exec(QEventLoop::DialogExec);
    --m_modalDepth;

    // A destroyed form took its signals with it, so only a living one is disconnected. The
    // handlers capture locals of this call and must not outlive it.
    if (!gone) {
        form.changed.disconnect(changedId);
        form.destroying.disconnect(destroyingId);
    }
    // The form's window goes back to modeless (showModal hides the form next).
    if (QWidget* still = guard.data()) {
        still->hide();
        still->setWindowModality(Qt::NonModal);
    }
}

void QtBackend::setCursor(int cursor) {
    m_cursor = cursor;
    if (!QApplication::instance())
        return;
    if (cursor == ui::Cursor::Default) {
        // At most one entry of this method is on Qt's stack: going from Default to HourGlass
        // pushes it, another shape replaces it in place, and Default pops it.
        if (m_overrideSet) {
            QApplication::restoreOverrideCursor();
            m_overrideSet = false;
        }
        return;
    }
    if (m_overrideSet) {
        QApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
    } else {
        QApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
        m_overrideSet = true;
    }
}

void QtBackend::setBusyAnimation(bool visible) {
    if (!visible) {
        if (m_busy)
            m_busy->stop();
        return;
    }
    if (!m_busy)
        m_busy = std::make_unique<BusyIndicator>();
    m_busy->start(windowForDialogs());
}

bool QtBackend::busyAnimation() const {
    return m_busy && m_busy->running();
}

std::string QtBackend::clipboardText() const {
    return toUtf8(QGuiApplication::clipboard()->text());
}

void QtBackend::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

void QtBackend::repaint(ui::Form& form) {
    if (!m_windows)
        return;
    // repaint() paints before it returns, whereas update() would wait for the event loop, so
    // progress shows even during long work.
    if (QWidget* window = m_windows->windowOf(form))
        window->repaint();
}

} // namespace pqv::skin
