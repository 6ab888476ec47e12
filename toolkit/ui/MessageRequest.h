#pragma once

#include <string>
#include <vector>

namespace pqv::ui {

enum class MessageKind { Information, Warning, Error, Confirmation };

// A message box to show: its kind (icon), caption, text and button captions in order ("&" marks an
// accelerator letter). The backend answers with the index of the chosen button, or -1 when the user
// closed the box without choosing (Esc or the close box).
struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    int defaultButton = 0;
};

// "Information", "Error"... as scripts and records write a kind.
const char* messageKindName(MessageKind kind);

} // namespace pqv::ui
