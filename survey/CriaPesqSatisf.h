#pragma once

namespace pqv::survey {

// Opens the survey screen: creates the form once, then shows it in the normal window state.
void CriaPesqSatisf();

} // namespace pqv::survey
