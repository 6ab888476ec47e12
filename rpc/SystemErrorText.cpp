/*
 * Turns an asio error into a Portuguese phrase by looking first at its category and then at its
 * value, because the same number means different things in different categories. TLS errors and
 * errno values each have their own table. What neither table names still yields a text with its
 * number, so the caller never gets an empty string.
 */
#include "rpc/SystemErrorText.h"

#include <asio/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>

namespace pqv::rpc {

namespace {

// Returns null for a code it does not list, which lets systemErrorText fall back to the number.
// The texts are literals, so the pointer stays valid.
const char* socketErrorText(int code) {
    switch (code) {
    case ECONNRESET:
        return "a conexão foi interrompida pelo servidor";
    case ECONNREFUSED:
        return "conexão recusada";
    case ECONNABORTED:
        return "a conexão foi abortada";
    case EPIPE:
    case ESHUTDOWN:
        return "a conexão já estava encerrada";
    case ENOTCONN:
        return "não há conexão";
    case ETIMEDOUT:
        return "tempo de espera esgotado";
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return "servidor inacessível";
    case ENETUNREACH:
    case ENETDOWN:
    case ENETRESET:
        return "rede inacessível";
    case EADDRNOTAVAIL:
        return "endereço indisponível nesta máquina";
    case EADDRINUSE:
        return "endereço já em uso";
    case EAFNOSUPPORT:
        return "tipo de endereço não suportado";
    case EACCES:
    case EPERM:
        return "permissão negada";
    case ENOENT:
        return "arquivo não encontrado";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case ENOBUFS:
    case ENOMEM:
        return "memória insuficiente";
    case EINTR:
        return "operação interrompida";
    case EAGAIN:
        return "recurso temporariamente indisponível";
    case EINVAL:
        return "argumento inválido";
    case EPROTO:
        return "erro de protocolo";
    case EMSGSIZE:
        return "mensagem longa demais";
    default:
        return nullptr;
    }
}

std::string tlsErrorText(const asio::error_code& error) {
    // Tested before the switch because this value is asio's own and not a packed OpenSSL code, so
    // it has no reason to extract.
    if (error == asio::ssl::error::stream_truncated)
        return "a conexão segura foi interrompida";
    // OpenSSL packs the library and the reason into one number; only the reason is compared with
    // the SSL_R_ constants.
    switch (ERR_GET_REASON(static_cast<unsigned long>(error.value()))) {
    // A peer that answers in plain text has its first bytes read as a TLS record header, which
    // shows up as a wrong version or an impossible length.
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
    case SSL_R_RECORD_LENGTH_MISMATCH:
        return "resposta que não é de TLS";
    case SSL_R_CERTIFICATE_VERIFY_FAILED:
        return "certificado não confiável";
    case SSL_R_NO_SHARED_CIPHER:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
        return "versão ou cifra de TLS não aceita pelo outro lado";
    default:
        // Shows the whole packed value, not just the reason, so that the library can still be told
        // from it.
        return "falha de TLS (código " + std::to_string(error.value()) + ")";
    }
}

} // namespace

std::string systemErrorText(const asio::error_code& error) {
    if (error.category() == asio::error::get_misc_category()) {
        if (error == asio::error::eof)
            return "o servidor encerrou a conexão";
        if (error == asio::error::not_found)
            return "não encontrado";
    }
    if (error.category() == asio::error::get_netdb_category() ||
        error.category() == asio::error::get_addrinfo_category())
        return "endereço não encontrado";
    // A truncated stream is compared by itself because asio gives it a category other than the one
    // for OpenSSL errors.
    if (error.category() == asio::error::get_ssl_category() || error == asio::ssl::error::stream_truncated)
        return tlsErrorText(error);
    // On POSIX both categories carry errno values, so one table serves them. An unlisted code goes
    // on to the last line.
    if (error.category() == asio::system_category() || error.category() == std::generic_category())
        if (const char* text = socketErrorText(error.value()))
            return text;
    return "erro do sistema número " + std::to_string(error.value());
}

} // namespace pqv::rpc
