#pragma once

namespace pqv::ui {

// The outcome of a modal form or of a message box; the values are the Windows dialog IDs.
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace ModalResult

} // namespace pqv::ui
