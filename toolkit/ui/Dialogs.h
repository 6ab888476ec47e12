#pragma once

#include "toolkit/ui/MessageRequest.h"
#include "toolkit/ui/SaveFileRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

struct Report;

// Message boxes of the application, shown through its backend. Button captions and box captions are
// the system's own Portuguese texts.

enum class MessageButton { Yes, No, Ok, Cancel, Abort, Retry, Ignore };

// Windows-style flags of messageBox().
namespace MessageBoxFlag {
inline constexpr unsigned Ok = 0x0;
inline constexpr unsigned OkCancel = 0x1;
inline constexpr unsigned AbortRetryIgnore = 0x2;
inline constexpr unsigned YesNoCancel = 0x3;
inline constexpr unsigned YesNo = 0x4;
inline constexpr unsigned RetryCancel = 0x5;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned DefaultButton2 = 0x100;
inline constexpr unsigned DefaultButton3 = 0x200;
} // namespace MessageBoxFlag

std::string buttonCaption(MessageButton button);
int buttonResult(MessageButton button);
// "Informação", "Aviso", "Erro", "Confirmação".
std::string kindCaption(MessageKind kind);

// A box of the kind with the given standard buttons, captioned by its kind; returns the modal result of
// the chosen button (ModalResult::Ok, Yes, No...). Closing the box without choosing gives Cancel when
// there is a Cancel button, No for a Yes/No box, and the only button of a one-button box.
int messageDlg(std::string_view text, MessageKind kind, const std::vector<MessageButton>& buttons,
               int defaultButton = 0);
// A box with the caption and the Windows flags (buttons, icon, default button); returns the Windows
// result (1 OK, 2 Cancel, 6 Yes, 7 No...).
int messageBox(std::string_view text, std::string_view caption, unsigned flags);
// A box with buttons of the caller's own captions; returns the index of the chosen one, -1 when the box
// was closed without choosing.
int askWithButtons(MessageKind kind, std::string_view caption, std::string_view text,
                   const std::vector<std::string>& buttons, int defaultButton = 0);
// An information box with OK, captioned by the application's title.
void showMessage(std::string_view text);

// The save-file dialog: the chosen file and type, or nothing when the user cancelled. When the chosen file
// exists and the request confirms replacing, the user is asked "O arquivo "…" já existe. Deseja
// substituí-lo?"; "Não" opens the dialog again at that file.
std::optional<SaveFileChoice> askSaveFile(SaveFileRequest request);
// Shows the report in the application's print preview and waits until the user closes it.
void showPrintPreview(const Report& report);

} // namespace pqv::ui
