#pragma once

#include "framework/HostContext.h"

#include <cstdint>
#include <string>

namespace pqv::framework {

// The host's current context as screens read it. There is one context in the process: it lives in the
// framework library, which the host and every screen module load once, so what the host sets here is
// what the modules read.
namespace Morvane {

// Replaces the whole context (the host does this at start and when the operator or the branch changes).
void setContext(HostContext context);
const HostContext& context();

// The application server's host name or address, and its port.
const std::string& WebURL();
std::uint16_t WebPort();
// The code of the operator logged in to the host.
const std::string& Operador();
// The current branch: its code and its name.
const std::string& FiliProc();
const std::string& NomeFiliProc();
// True when the host fixes the branch for the screen.
bool ModuFili();
// The edit mask of a picture kind; the empty text (no mask) for a kind the host did not set.
std::string DBPict(int kind);

} // namespace Morvane

} // namespace pqv::framework
