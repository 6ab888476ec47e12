#pragma once

#include "toolkit/ui/ShiftState.h"

#include <Qt>

#include <string>

class QKeyEvent;

namespace pqv::skin {

// A key the user pressed, as the model takes it: either characters to type (plain printable text) or a key
// code of the original platform with its modifiers. Modifier keys alone are neither.
struct ModelKey {
    enum class Kind { None, Key, Text };
    Kind kind = Kind::None;
    int key = 0; // Windows virtual-key code
    ui::ShiftState shift;
    std::string text; // UTF-8, for Kind::Text
};

ModelKey toModelKey(const QKeyEvent& event);
// The virtual-key code of a Qt key (0 when there is none).
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
ui::ShiftState shiftState(Qt::KeyboardModifiers modifiers);

} // namespace pqv::skin
