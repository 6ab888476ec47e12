#pragma once

namespace pqv::results {

// Opens the survey results screen: creates the form once, then shows it in the normal window state.
void CriaResultPesq();

} // namespace pqv::results
