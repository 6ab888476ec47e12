#pragma once

#include <string>

namespace pqv::framework {

// Shows the text in an error message box; then, when `abortAfter` is true, ends the current operation
// with the silent abort (pqv::data::Abort), so that the error is shown once and the command that ran
// the check stops.
void MensErro(const std::string& text, bool abortAfter);

} // namespace pqv::framework
