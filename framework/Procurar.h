#pragma once

namespace pqv::framework::Procurar {

// True while the survey form's first activation is pending: the form sets it when it is created and
// clears it once its first activation has completed. One flag for the whole process.
extern bool boPrimVez;

} // namespace pqv::framework::Procurar
