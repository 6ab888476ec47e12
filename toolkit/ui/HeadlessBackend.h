#pragma once

#include "toolkit/ui/Backend.h"
#include "toolkit/ui/MessageRequest.h"
#include "toolkit/ui/Report.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pqv::ui {

// A message box as the headless backend saw it, with the index of the button that answered it (-1: closed
// without choosing).
struct RecordedMessage {
    MessageKind kind = MessageKind::Information;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    int answer = -1;
};

// A save-file dialog as the headless backend saw it, with the answer it got (nothing: cancelled).
struct RecordedSaveFile {
    SaveFileRequest request;
    std::optional<SaveFileChoice> answer;
};

// The scripted user of the headless backend: answers message boxes and save dialogs and works inside
// modal forms. The scenario runner is one; without one, the backend answers from its queues.
class ScriptedUser {
public:
    virtual ~ScriptedUser() = default;
    // The index of the button chosen for the box (-1 closes it without choosing).
    virtual int answerMessage(const RecordedMessage& message) = 0;
    // The file and type chosen in the dialog, as typed (the backend completes the suffix), or nothing to
    // cancel it.
    virtual std::optional<SaveFileChoice> answerSaveFile(const RecordedSaveFile& dialog) = 0;
    // Runs the user's steps inside the modal form until form.finishModal() is true.
    virtual void workInModal(Form& form) = 0;
};

// A problem of the script rather than of the screen: a question nobody answers, a dialog nobody closes.
class HeadlessError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The backend of tests and scenario scripts: no display; it records every message box, the cursor, the
// busy animation and repaints, and answers from the scripted user or from queued answers.
//
// Without a scripted user: a box takes the next queued answer; with none queued, a box with one button is
// answered with it and any other box raises HeadlessError. A save dialog takes the next queued file or
// cancel, else HeadlessError; the file's suffix is completed as a real dialog does (withDefaultSuffix). A
// modal form runs the next queued steps (which act through UserInput) and must have closed when they end,
// else HeadlessError.
class HeadlessBackend : public Backend {
public:
    // The next box is answered with the button of this caption ("&Sim" or "Sim": accelerators ignored).
    void queueAnswer(std::string buttonCaption);
    // The next box is answered with the button at this index (-1 closes it without choosing).
    void queueAnswerIndex(int index);
    void queueModal(std::function<void(Form& form)> steps);
    // The next save dialog is answered with this file, of the file type at this index (-1: the type the
    // dialog chose at first).
    void queueSaveFile(std::string path, int filter = -1);
    // The next save dialog is cancelled.
    void queueSaveFileCancel();
    void setScriptedUser(ScriptedUser* user) { m_scriptedUser = user; }
    bool hasQueuedAnswers() const { return !m_answers.empty(); }

    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    const std::vector<RecordedSaveFile>& saveFileDialogs() const { return m_saveFileDialogs; }
    // The reports shown in a print preview, in order; the preview closes at once.
    const std::vector<Report>& printPreviews() const { return m_printPreviews; }
    int cursor() const { return m_cursor; }
    const std::vector<int>& cursorHistory() const { return m_cursorHistory; }
    bool busyAnimation() const { return m_busy; }
    int busyAnimationShows() const { return m_busyShows; }
    int repaintCount() const { return m_repaints; }

    int showMessage(const MessageRequest& request) override;
    std::optional<SaveFileChoice> askSaveFile(const SaveFileRequest& request) override;
    void showPrintPreview(const Report& report) override;
    void runModal(Form& form) override;
    void setCursor(int cursor) override;
    void setBusyAnimation(bool visible) override;
    void repaint(Form& form) override;

    // Index of the button with the caption (exact, or equal once "&" marks are removed), -1 when none.
    static int findButton(const std::vector<std::string>& buttons, std::string_view caption);
    static std::string withoutAccelerators(std::string_view caption);

private:
    ScriptedUser* m_scriptedUser = nullptr;
    std::deque<std::variant<int, std::string>> m_answers;
    std::deque<std::function<void(Form&)>> m_modalSteps;
    std::vector<RecordedMessage> m_messages;
    std::deque<std::optional<SaveFileChoice>> m_saveFileAnswers;
    std::vector<RecordedSaveFile> m_saveFileDialogs;
    std::vector<Report> m_printPreviews;
    int m_cursor = 0;
    std::vector<int> m_cursorHistory;
    bool m_busy = false;
    int m_busyShows = 0;
    int m_repaints = 0;
};

} // namespace pqv::ui
