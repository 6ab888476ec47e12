/*
 * Builds the application's message boxes and save-file dialog as request records, hands them to
 * Application and translates the answers. messageDlg(), messageBox() and showMessage() end in
 * showStandard(), which turns button values into captions and the returned index back into a modal
 * result. askWithButtons() skips that translation and returns the index itself. askSaveFile()
 * loops over the save dialog and uses messageDlg() for its overwrite question. No state is kept
 * between calls.
 */
#include "toolkit/ui/Dialogs.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pqv::ui {

// The ampersand marks the accelerator letter, so "&Sim" answers to S. The position of a caption in
// the request is what links an answer to its button, so the text can change without affecting
// results.
std::string buttonCaption(MessageButton button) {
    switch (button) {
    case MessageButton::Yes:
        return "&Sim";
    case MessageButton::No:
        return "&Não";
    case MessageButton::Ok:
        return "OK";
    case MessageButton::Cancel:
        return "Cancelar";
    case MessageButton::Abort:
        return "&Abortar";
    case MessageButton::Retry:
        return "&Repetir";
    case MessageButton::Ignore:
        return "&Ignorar";
    }
    // Reached only by a value outside the enumeration, since the switch covers each enumerator.
    return "OK";
}

int buttonResult(MessageButton button) {
    switch (button) {
    case MessageButton::Yes:
        return ModalResult::Yes;
    case MessageButton::No:
        return ModalResult::No;
    case MessageButton::Ok:
        return ModalResult::Ok;
    case MessageButton::Cancel:
        return ModalResult::Cancel;
    case MessageButton::Abort:
        return ModalResult::Abort;
    case MessageButton::Retry:
        return ModalResult::Retry;
    case MessageButton::Ignore:
        return ModalResult::Ignore;
    }
    return ModalResult::Ok;
}

std::string kindCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return "Informação";
    case MessageKind::Warning:
        return "Aviso";
    case MessageKind::Error:
        return "Erro";
    case MessageKind::Confirmation:
        return "Confirmação";
    }
    return "Informação";
}

namespace {

// Shows the box and maps the answer by position: with buttons Yes, No, an answer of 1 becomes
// ModalResult::No. An index outside the list means that no button was chosen, and the result is
// then derived from the buttons present.
int showStandard(MessageKind kind, std::string caption, std::string_view text,
                 const std::vector<MessageButton>& buttons, int defaultButton) {
    MessageRequest request;
    request.kind = kind;
    request.caption = std::move(caption);
    request.text = std::string(text);
    for (MessageButton button : buttons)
        request.buttons.push_back(buttonCaption(button));
    // The inner max keeps the upper bound at 0 for an empty list, because clamp needs a bound that
    // is not below 0. With two buttons a default of 2 becomes 1.
    request.defaultButton = std::clamp(defaultButton, 0, std::max(0, static_cast<int>(buttons.size()) - 1));
    int answer = Application::instance().showMessage(request);
    if (answer >= 0 && answer < static_cast<int>(buttons.size()))
        return buttonResult(buttons[static_cast<std::size_t>(answer)]);
    auto has = [&](MessageButton b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    // Cancel is looked for before No, so closing a Yes/No/Cancel box counts as Cancel and not as a
    // No.
    if (has(MessageButton::Cancel))
        return ModalResult::Cancel;
    if (has(MessageButton::No))
        return ModalResult::No;
    if (buttons.size() == 1)
        return buttonResult(buttons.front());
    // Left for boxes such as Abort/Retry/Ignore, or for an empty list: the caller gets Cancel
    // although no button carries it.
    return ModalResult::Cancel;
}

} // namespace

int messageDlg(std::string_view text, MessageKind kind, const std::vector<MessageButton>& buttons,
               int defaultButton) {
    return showStandard(kind, kindCaption(kind), text, buttons, defaultButton);
}

// The flags are split by mask: the low four bits choose the buttons, the next four the icon, and
// higher bits the default button. For example 0x124 gives Yes and No (0x4), a confirmation box
// (0x20) and default index 1 (0x100).
int messageBox(std::string_view text, std::string_view caption, unsigned flags) {
    std::vector<MessageButton> buttons;
    switch (flags & 0xFu) {
    case MessageBoxFlag::OkCancel:
        buttons = { MessageButton::Ok, MessageButton::Cancel };
        break;
    case MessageBoxFlag::AbortRetryIgnore:
        buttons = { MessageButton::Abort, MessageButton::Retry, MessageButton::Ignore };
        break;
    case MessageBoxFlag::YesNoCancel:
        buttons = { MessageButton::Yes, MessageButton::No, MessageButton::Cancel };
        break;
    case MessageBoxFlag::YesNo:
        buttons = { MessageButton::Yes, MessageButton::No };
        break;
    case MessageBoxFlag::RetryCancel:
        buttons = { MessageButton::Retry, MessageButton::Cancel };
        break;
    // MessageBoxFlag::Ok and unlisted button values both give a single OK button.
    default:
        buttons = { MessageButton::Ok };
        break;
    }
    MessageKind kind = MessageKind::Information;
    switch (flags & 0xF0u) {
    case MessageBoxFlag::IconError:
        kind = MessageKind::Error;
        break;
    case MessageBoxFlag::IconQuestion:
        kind = MessageKind::Confirmation;
        break;
    case MessageBoxFlag::IconWarning:
        kind = MessageKind::Warning;
        break;
    // IconInformation and a missing icon flag both keep the Information kind set above.
    default:
        break;
    }
    int defaultButton = 0;
    if (flags & MessageBoxFlag::DefaultButton2)
        defaultButton = 1;
    // Tested last, so it wins when both default flags are set; showStandard() then limits the
    // index to the buttons that exist.
    if (flags & MessageBoxFlag::DefaultButton3)
        defaultButton = 2;
    return showStandard(kind, std::string(caption), text, buttons, defaultButton);
}

int askWithButtons(MessageKind kind, std::string_view caption, std::string_view text,
                   const std::vector<std::string>& buttons, int defaultButton) {
    MessageRequest request;
    request.kind = kind;
    request.caption = std::string(caption);
    request.text = std::string(text);
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    int answer = Application::instance().showMessage(request);
    // An index outside the caller's list is reduced to -1, so callers need to test for only one
    // "nothing chosen" value.
    return answer >= 0 && answer < static_cast<int>(buttons.size()) ? answer : -1;
}

void showMessage(std::string_view text) {
    auto& app = Application::instance();
    showStandard(MessageKind::Information, app.title(), text, { MessageButton::Ok }, 0);
}

void showPrintPreview(const Report& report) {
    Application::instance().showPrintPreview(report);
}

// The request is taken by value because each refused overwrite changes it before the dialog opens
// again. The loop ends on a cancel, on a path that needs no question, or on a Yes.
std::optional<SaveFileChoice> askSaveFile(SaveFileRequest request) {
    auto& app = Application::instance();
    while (true) {
        auto choice = app.askSaveFile(request);
        if (!choice || !request.confirmOverwrite)
            return choice;
        // A folder is not replaced: writing to it fails with its own message.
        std::error_code error;
        // This overload reports failure through its arguments instead of throwing; a missing path
        // yields a status for which exists() is false, so a new file is returned without a
        // question.
        const auto status = std::filesystem::status(choice->path, error);
        if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
            return choice;
        // The default index 1 is the No button, so a plain Enter keeps the existing file. Closing
        // the box also gives No and leads back to the dialog.
        const int answer =
            messageDlg("O arquivo \"" + choice->path + "\" já existe. Deseja substituí-lo?",
                       MessageKind::Confirmation, { MessageButton::Yes, MessageButton::No }, 1);
        if (answer == ModalResult::Yes)
            return choice;
        // The refused path and type become the starting values of the next round, so the user does
        // not have to enter them again.
        request.suggestedName = choice->path;
        request.selectedFilter = choice->filter;
    }
}

} // namespace pqv::ui
