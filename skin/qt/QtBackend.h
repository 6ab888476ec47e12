#pragma once

#include "toolkit/ui/Backend.h"

#include <memory>
#include <string>

class QWidget;

namespace pqv::skin {

class BusyIndicator;
class FormWindows;

// The backend of the desktop: real message boxes (MessageDialog), the save-file dialog, modal forms in real
// nested event loops, the screen cursor as Qt's override cursor, the busy animation, and repainting at once.
// A QApplication must exist while it is used. The skin tells it where the forms' windows are (setWindows).
class QtBackend : public ui::Backend {
public:
    QtBackend();
    ~QtBackend() override;

    void setWindows(FormWindows* windows) { m_windows = windows; }
    FormWindows* windows() const { return m_windows; }

    int showMessage(const ui::MessageRequest& request) override;
    // SaveFileDialog, over the active window.
    std::optional<ui::SaveFileChoice> askSaveFile(const ui::SaveFileRequest& request) override;
    // The print preview (runPrintPreview) over the active window; after printPreviewsTo(path), the next
    // report is written to that PDF file instead (drawing the desktop's pictures without a display).
    void showPrintPreview(const ui::Report& report) override;
    void printNextPreviewTo(std::string pdfPath) { m_printTarget = std::move(pdfPath); }
    void runModal(ui::Form& form) override;
    void setCursor(int cursor) override;
    void setBusyAnimation(bool visible) override;
    void repaint(ui::Form& form) override;
    // The system clipboard.
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;

    int cursor() const { return m_cursor; }
    bool busyAnimation() const;
    // Depth of the modal loops running now.
    int modalDepth() const { return m_modalDepth; }

private:
    QWidget* windowForDialogs() const;

    FormWindows* m_windows = nullptr;
    std::unique_ptr<BusyIndicator> m_busy;
    int m_cursor = 0;
    bool m_overrideSet = false;
    int m_modalDepth = 0;
    std::string m_printTarget;
};

} // namespace pqv::skin
