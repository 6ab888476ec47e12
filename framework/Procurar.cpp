/*
 * Defines the process-wide flag, false until some code sets it.
 */
#include "framework/Procurar.h"

namespace pqv::framework::Procurar {

bool boPrimVez = false;

} // namespace pqv::framework::Procurar
