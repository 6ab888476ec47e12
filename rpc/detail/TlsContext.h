#pragma once

#include "rpc/detail/AsioSsl.h"

#include <filesystem>
#include <memory>

namespace pqv::rpc::detail {

// The TLS settings of both sides: TLS 1.2 or later, OpenSSL's default ciphers.

// The server's: its certificate (PEM, the chain after it) and private key. Raises std::runtime_error with a
// Portuguese text naming the file that cannot be used.
std::shared_ptr<asio::ssl::context> serverTlsContext(const std::filesystem::path& certificateFile,
                                                     const std::filesystem::path& privateKeyFile);

// The client's: it trusts the certificates of the authorities in `caFile` (PEM) and nothing else, and
// checks that the server's certificate names the host it connects to.
std::shared_ptr<asio::ssl::context> clientTlsContext(const std::filesystem::path& caFile);

} // namespace pqv::rpc::detail
