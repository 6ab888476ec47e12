#include "skin/qt/QtBackend.h"

#include "skin/qt/BusyIndicator.h"
#include "skin/qt/FormWindows.h"
#include "skin/qt/MessageDialog.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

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
    if (m_overrideSet && QApplication::instance())
        QApplication::restoreOverrideCursor();
}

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
    QFileDialog dialog(windowForDialogs(), toQString(request.caption));
    dialog.setObjectName(QStringLiteral("dlgSalvarArquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The model asks before a file is replaced, in the system's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));

    QStringList filters;
    for (const std::string& filter : request.filters)
        filters << toQString(filter);
    const int first =
        std::clamp(request.selectedFilter, 0, std::max(0, static_cast<int>(filters.size()) - 1));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(first));
    }
    // A bare name is proposed in the documents folder; a path, in its own folder.
    const QString suggested = toQString(request.suggestedName);
    if (suggested.contains(QLatin1Char('/'))) {
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
    } else {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        dialog.setDirectory(QDir(documents).exists() ? documents : QDir::homePath());
    }
    dialog.selectFile(QFileInfo(suggested).fileName());

    if (m_overrideSet)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return std::nullopt;
    const int chosen = filters.isEmpty() ? 0 : static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    const int filter = chosen < 0 ? first : chosen;
    return ui::SaveFileChoice { ui::withDefaultSuffix(request, toUtf8(files.front()), filter), filter };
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
        if (done)
            return;
        done = gone || form.modalFinished();
        if (done)
            loop.quit();
    };
    const int changedId = form.changed.connect([&](ui::Control&, ui::ControlChange change) {
        if (change == ui::ControlChange::Window)
            QTimer::singleShot(0, &loop, check);
    });
    const int destroyingId = form.destroying.connect([&](ui::Component&) {
        gone = true;
        QTimer::singleShot(0, &loop, check);
    });

    QPointer<QWidget> guard(window);
    const bool wasVisible = window->isVisible();
    if (wasVisible)
        window->hide(); // modality is set while the window is hidden
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();

    ++m_modalDepth;
    QTimer::singleShot(0, &loop, check);
    loop.exec(QEventLoop::DialogExec);
    --m_modalDepth;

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
    if (QWidget* window = m_windows->windowOf(form))
        window->repaint();
}

} // namespace pqv::skin
