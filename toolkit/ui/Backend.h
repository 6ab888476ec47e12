#pragma once

#include "toolkit/ui/MessageRequest.h"
#include "toolkit/ui/SaveFileRequest.h"

#include <optional>
#include <string>

namespace pqv::ui {

class Form;
struct Report;

// What a user-interface platform does for the component model. The Qt skin shows real dialogs and runs
// real nested event loops; HeadlessBackend answers from a script.
class Backend {
public:
    virtual ~Backend() = default;

    // Shows a modal message box and waits for the answer: the index of the chosen button, or -1 when the
    // box was closed without choosing.
    virtual int showMessage(const MessageRequest& request) = 0;
    // Shows a modal dialog that asks where to save a file and waits for the answer: the chosen file (its
    // suffix completed as withDefaultSuffix does) and file type, or nothing when the user cancelled. The
    // dialog itself does not ask before replacing a file (askSaveFile does, in the system's language).
    virtual std::optional<SaveFileChoice> askSaveFile(const SaveFileRequest& request) = 0;
    // Shows a report in a modal print preview, from which the user prints it or saves it as a PDF, and
    // returns when the preview is closed.
    virtual void showPrintPreview(const Report& report) = 0;
    // Runs the modal loop of a form that is shown modally: handles the user's input (through UserInput,
    // whose dispatch runs form.finishModal() after each action) until form.modalFinished() is true. The
    // form is already visible and active when this is called.
    virtual void runModal(Form& form) = 0;
    // The screen cursor changed (0 default, -11 hourglass).
    virtual void setCursor(int cursor) = 0;
    // The busy animation is shown or hidden.
    virtual void setBusyAnimation(bool visible) = 0;
    // The form is to be drawn now, before the current user action goes on.
    virtual void repaint(Form& form) = 0;
    // The text on the clipboard, which edits cut, copy and paste through. Without a platform clipboard
    // the backend keeps the text itself.
    virtual std::string clipboardText() const { return m_clipboard; }
    virtual void setClipboardText(const std::string& text) { m_clipboard = text; }

private:
    std::string m_clipboard;
};

} // namespace pqv::ui
