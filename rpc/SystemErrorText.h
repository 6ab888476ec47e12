#pragma once

#include "rpc/detail/Asio.h"

#include <string>

namespace pqv::rpc {

// What went wrong in a system or network operation, in Portuguese, for the user's messages: "a conexão foi
// interrompida pelo servidor" for ECONNRESET, instead of the system's English text ("Connection reset by
// peer"). Errors of the socket, the name lookup, the end of a stream and TLS are named; any other gives
// its number ("erro do sistema número 71", "falha de TLS (código 123)").
std::string systemErrorText(const asio::error_code& error);

} // namespace pqv::rpc
