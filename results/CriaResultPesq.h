#pragma once

namespace pqv::results {

// Opens the survey results screen: creates the form once, then shows it in the normal window state; a new
// form loads the results of the host's branch with its first criteria.
void CriaResultPesq();

} // namespace pqv::results
