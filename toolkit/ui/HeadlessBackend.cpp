/*
 * Implements the backend without a screen: it records dialogs, previews, cursors and repaints, and
 * takes the user's part from prepared input. A scripted user, when set, answers message boxes,
 * save dialogs and modal forms ahead of the queues, which are otherwise consumed in the order they
 * were filled. A dialog with no prepared input throws HeadlessError instead of waiting, except
 * that a one-button message box answers itself.
 */
#include "toolkit/ui/HeadlessBackend.h"

#include "toolkit/ui/Form.h"

namespace pqv::ui {

void HeadlessBackend::queueAnswer(std::string buttonCaption) {
    m_answers.emplace_back(std::move(buttonCaption));
}

// Shares one queue with queueAnswer(), so captions and indexes can be mixed in order. The index is
// returned unchecked; -1 stands for closing the box without a choice.
void HeadlessBackend::queueAnswerIndex(int index) {
    m_answers.emplace_back(index);
}

void HeadlessBackend::queueModal(std::function<void(Form& form)> steps) {
    m_modalSteps.push_back(std::move(steps));
}

void HeadlessBackend::queueSaveFile(std::string path, int filter) {
    m_saveFileAnswers.emplace_back(SaveFileChoice { std::move(path), filter });
}

void HeadlessBackend::queueSaveFileCancel() {
    m_saveFileAnswers.emplace_back(std::nullopt);
}

std::string HeadlessBackend::withoutAccelerators(std::string_view caption) {
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A doubled ampersand stands for a literal one, and a single one is dropped: "&Sim"
        // becomes "Sim" and "A && B" becomes "A & B".
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                result += caption[++i];
            continue;
        }
        result += caption[i];
    }
    return result;
}

// An exact match is preferred, which tells apart buttons that differ only in their accelerators.
// The second pass lets "Sim" find "&Sim".
int HeadlessBackend::findButton(const std::vector<std::string>& buttons, std::string_view caption) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == caption)
            return static_cast<int>(i);
    }
    std::string plain = withoutAccelerators(caption);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (withoutAccelerators(buttons[i]) == plain)
            return static_cast<int>(i);
    }
    return -1;
}

int HeadlessBackend::showMessage(const MessageRequest& request) {
    RecordedMessage message { request.kind, request.caption, request.text, request.buttons, -1 };
    // Recorded before an answer is sought, so a box that fails with an exception still appears in
    // the list with answer -1.
    m_messages.push_back(message);
    // Kept as an index because a scripted user may open further boxes while answering, which adds
    // entries to the list.
    std::size_t slot = m_messages.size() - 1;
    int answer = -1;
    if (m_scriptedUser) {
        answer = m_scriptedUser->answerMessage(message);
    } else if (!m_answers.empty()) {
        auto next = std::move(m_answers.front());
        // The entry is used up even when its caption matches no button and the exception below is
        // thrown.
        m_answers.pop_front();
        if (const auto* index = std::get_if<int>(&next)) {
            answer = *index;
        } else {
            const auto& caption = std::get<std::string>(next);
            answer = findButton(request.buttons, caption);
            if (answer < 0)
                throw HeadlessError("A caixa \"" + request.text + "\" não tem o botão \"" + caption + "\".");
        }
    } else if (request.buttons.size() == 1) {
        answer = 0;
    } else {
        throw HeadlessError("Nenhuma resposta programada para a caixa \"" + request.text + "\".");
    }
    m_messages[slot].answer = answer;
    return answer;
}

std::optional<SaveFileChoice> HeadlessBackend::askSaveFile(const SaveFileRequest& request) {
    m_saveFileDialogs.push_back({ request, std::nullopt });
    const std::size_t slot = m_saveFileDialogs.size() - 1;
    std::optional<SaveFileChoice> answer;
    if (m_scriptedUser) {
        // Passed as a copy, so the scripted user's view does not depend on the stored list if more
        // dialogs are recorded meanwhile.
        const RecordedSaveFile shown = m_saveFileDialogs[slot];
        answer = m_scriptedUser->answerSaveFile(shown);
    } else if (!m_saveFileAnswers.empty()) {
        answer = std::move(m_saveFileAnswers.front());
        m_saveFileAnswers.pop_front();
    } else {
        throw HeadlessError("Nenhuma resposta programada para o diálogo \"" + request.caption + "\".");
    }
    if (answer) {
        // A negative filter means the type preselected in the request. With two filters, 0 and 1
        // are then accepted and 2 throws; a request without filters skips this check.
        if (answer->filter < 0)
            answer->filter = request.selectedFilter;
        if (answer->filter >= static_cast<int>(request.filters.size()) && !request.filters.empty())
            throw HeadlessError("O diálogo \"" + request.caption + "\" não tem o tipo de arquivo " +
                                std::to_string(answer->filter) + ".");
        *answer = completedChoice(request, std::move(answer->path), answer->filter);
    }
    m_saveFileDialogs[slot].answer = answer;
    return answer;
}

// Returns at once after storing the report; there is no preview window to wait for.
void HeadlessBackend::showPrintPreview(const Report& report) {
    m_printPreviews.push_back(report);
}

void HeadlessBackend::runModal(Form& form) {
    if (m_scriptedUser) {
        // Completion is not checked on this path. If the scripted user leaves no result,
        // Form::showModal() turns it into Cancel.
        m_scriptedUser->workInModal(form);
        return;
    }
    if (m_modalSteps.empty())
        throw HeadlessError("Nenhum passo programado para o diálogo \"" + form.caption() + "\".");
    // Taken off the queue before it runs, so a modal form opened by these steps gets the next
    // entry and not the same one.
    auto steps = std::move(m_modalSteps.front());
    m_modalSteps.pop_front();
    steps(form);
    // Plays the part of the dispatch after user input: it runs the close events for the result the
    // steps have set. No result, or a refused close, would leave a real loop waiting, so it is
    // reported as an error.
    if (!form.finishModal())
        throw HeadlessError("O diálogo \"" + form.caption() +
                            "\" continua aberto depois dos passos programados.");
}

void HeadlessBackend::setCursor(int cursor) {
    m_cursor = cursor;
    m_cursorHistory.push_back(cursor);
}

void HeadlessBackend::setBusyAnimation(bool visible) {
    // Counts only changes from hidden to visible: true, true, false, true adds 2.
    if (visible && !m_busy)
        ++m_busyShows;
    m_busy = visible;
}

void HeadlessBackend::repaint(Form&) {
    ++m_repaints;
}

} // namespace pqv::ui
