/*
 * Builds the OpenSSL contexts for the two ends of a connection. Both start from one helper that
 * rules out old protocol versions, then load their files through a wrapper that turns a
 * system_error into a runtime_error naming the file. Each call makes a new context, and a failed
 * load throws before the context is returned.
 */
#include "rpc/detail/TlsContext.h"

#include "rpc/SystemErrorText.h"

#include <openssl/ssl.h>

#include <stdexcept>
#include <string>

namespace pqv::rpc::detail {

namespace {

std::shared_ptr<asio::ssl::context> tlsContext(asio::ssl::context::method method) {
    auto context = std::make_shared<asio::ssl::context>(method);
    // The method passed in negotiates a range of versions; these options cut off its lower end,
    // leaving TLS 1.2 and up.
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
    return context;
}

// `what` is a Portuguese phrase with its article, since it lands mid-sentence. Exceptions other
// than std::system_error pass through unchanged.
template <typename Load>
void load(const std::string& what, const std::filesystem::path& file, Load&& loadFile) {
    try {
        loadFile();
    } catch (const std::system_error& error) {
        throw std::runtime_error("Não foi possível usar " + what + " " + file.string() + ": " +
                                 systemErrorText(error.code()) + ".");
    }
}

} // namespace

std::shared_ptr<asio::ssl::context> serverTlsContext(const std::filesystem::path& certificateFile,
                                                     const std::filesystem::path& privateKeyFile) {
    auto context = tlsContext(asio::ssl::context::tls_server);
    load("o certificado TLS do servidor", certificateFile,
         [&] { context->use_certificate_chain_file(certificateFile.string()); });
    load("a chave privada TLS do servidor", privateKeyFile,
         [&] { context->use_private_key_file(privateKeyFile.string(), asio::ssl::context::pem); });
    // Each file can be valid alone and still not belong to the other, so the pair is compared once
    // both are loaded.
    if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
        throw std::runtime_error("A chave privada TLS " + privateKeyFile.string() +
                                 " não corresponde ao certificado " + certificateFile.string() + ".");
    }
    // No session tickets: after the handshake nothing arrives from the server but answers and its closing
    // notice, which lets a client see without reading that the server has closed.
    SSL_CTX_set_num_tickets(context->native_handle(), 0);
    return context;
}

std::shared_ptr<asio::ssl::context> clientTlsContext(const std::filesystem::path& caFile) {
    auto context = tlsContext(asio::ssl::context::tls_client);
    load("o arquivo de autoridades certificadoras", caFile,
         [&] { context->load_verify_file(caFile.string()); });
    // OpenSSL's client default is not to verify, which would let the handshake finish whatever the
    // authorities loaded above.
    context->set_verify_mode(asio::ssl::verify_peer);
    return context;
}

} // namespace pqv::rpc::detail
