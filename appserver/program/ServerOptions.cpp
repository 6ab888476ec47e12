#include "appserver/program/ServerOptions.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <charconv>
#include <limits>
#include <stdexcept>

namespace pqv::appserver {

namespace {

template <typename Number>
Number number(const std::string& option, const std::string& text, Number minimum, Number maximum) {
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw std::invalid_argument("Valor inválido para " + option + ": \"" + text +
                                    "\" (esperado um número de " + std::to_string(minimum) + " a " +
                                    std::to_string(maximum) + ").");
    return value;
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    return address->sa_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

// 127.0.0.0/8 and ::1, or a name ("localhost") that resolves to them only: addresses no other machine
// reaches.
bool isLoopback(const std::string& host) {
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    bool loopback = true;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
        loopback = loopback && isLoopbackAddress(entry->ai_addr);
    freeaddrinfo(found);
    return loopback;
}

} // namespace

ServerOptions ServerOptions::parse(const std::vector<std::string>& arguments) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("Falta o valor da opção " + option + ".");
            return arguments[++i];
        };
        if (option == "--db") {
            options.database = value();
        } else if (option == "--listen") {
            const std::string& address = value();
            const auto colon = address.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw std::invalid_argument("Endereço inválido para --listen: \"" + address +
                                            "\" (use HOST:PORTA).");
            options.listenHost = address.substr(0, colon);
            if (options.listenHost.size() > 2 && options.listenHost.front() == '[' &&
                options.listenHost.back() == ']')
                options.listenHost = options.listenHost.substr(1, options.listenHost.size() - 2);
            options.listenPort = number<std::uint16_t>("--listen", address.substr(colon + 1), 0, 65535);
        } else if (option == "--init-demo") {
            options.initDemo = true;
        } else if (option == "--demo-size") {
            options.demoSize = number<std::int64_t>(option, value(), 0, 10'000'000);
        } else if (option == "--host-settings") {
            options.hostSettings = value();
        } else if (option == "--secret-from") {
            options.secretSource = value();
        } else if (option == "--setup-wait") {
            options.setupWaitSeconds = number<int>(option, value(), 0, 24 * 3600);
        } else if (option == "--init-only") {
            options.initOnly = true;
        } else if (option == "--threads") {
            options.threads = number<unsigned>(option, value(), 1, 1024);
        } else if (option == "--store-workers") {
            options.storeWorkers = number<unsigned>(option, value(), 1, 1024);
        } else if (option == "--call-deadline") {
            options.callDeadlineSeconds = number<int>(option, value(), 1, 29);
        } else if (option == "--session-threads") {
            options.sessionThreads = number<unsigned>(option, value(), 1, 64);
        } else if (option == "--max-connections") {
            options.maxConnections = number<std::size_t>(option, value(), 1, 100000);
        } else if (option == "--tls-cert") {
            options.tlsCertificate = value();
        } else if (option == "--tls-key") {
            options.tlsKey = value();
        } else if (option == "--insecure-plaintext") {
            options.insecurePlaintext = true;
        } else if (option == "--idle-timeout") {
            options.idleTimeoutSeconds = number<int>(option, value(), 1, 7 * 24 * 3600);
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("Opção desconhecida: " + option + ".");
        }
    }
    if (options.help)
        return options;
    if (options.database.empty())
        throw std::invalid_argument("Falta a opção --db (sqlite:CAMINHO ou postgresql://...).");
    if (options.initOnly && !options.initDemo)
        throw std::invalid_argument("A opção --init-only só vale com --init-demo.");
    if (options.secretSource && !options.hostSettings)
        throw std::invalid_argument("A opção --secret-from só vale com --host-settings.");
    if (options.tlsCertificate.empty() != options.tlsKey.empty())
        throw std::invalid_argument("As opções --tls-cert e --tls-key vão juntas.");
    if (options.tlsCertificate.empty() && !options.insecurePlaintext && !isLoopback(options.listenHost))
        throw std::invalid_argument(
            "Fora do loopback o servidor só escuta com TLS (--tls-cert e --tls-key): sem "
            "ele o segredo da sessão passaria em claro por " +
            options.listenHost + ". Para escutar assim mesmo, use --insecure-plaintext.");
    return options;
}

std::string ServerOptions::usage() {
    return "Uso: pqv31400-server --db sqlite:CAMINHO | postgresql://... [--listen HOST:PORTA]\n"
           "                      [--init-demo [--demo-size N] [--host-settings ARQUIVO [--secret-from "
           "ARQUIVO]]\n"
           "                       [--init-only]] [--setup-wait SEGUNDOS]\n"
           "                      [--threads N] [--store-workers N] [--session-threads N]\n"
           "                      [--call-deadline SEGUNDOS]\n"
           "                      [--max-connections N] [--idle-timeout SEGUNDOS]\n"
           "                      [--tls-cert ARQUIVO --tls-key ARQUIVO | --insecure-plaintext]\n"
           "\n"
           "Serve o objeto pqv31400.rdmPesqSatisf.\n"
           "  --db              onde ficam os dados: sqlite:CAMINHO ou "
           "postgresql://USUÁRIO@HOST:PORTA/BANCO\n"
           "  --listen          endereço em que o servidor escuta (padrão 127.0.0.1:31400; porta 0: uma\n"
           "                    porta livre)\n"
           "  --init-demo       cria o esquema e, num banco vazio, os dados de demonstração\n"
           "  --demo-size N     número de orçamentos da demonstração (padrão 5000, até 10000000)\n"
           "  --host-settings   arquivo de configuração do host que recebe o operador e o segredo da sessão\n"
           "                    e, se não indicar servidor, o endereço deste\n"
           "  --secret-from     copia o operador e o segredo já válidos de outro arquivo do host, sem "
           "trocá-lo\n"
           "  --init-only       prepara o banco e termina, sem servir\n"
           "  --setup-wait      quanto esperar pela preparação do banco por outro servidor (padrão 300 s)\n"
           "  --threads         threads que leem e escrevem as conexões (padrão: 1 por processador, no\n"
           "                    mínimo 4)\n"
           "  --store-workers   chamadas atendidas ao mesmo tempo no banco (padrão: 4 por processador;\n"
           "                    SQLite de 8 a 64, PostgreSQL de 16 a 64)\n"
           "  --call-deadline   prazo de uma chamada desde a chegada (padrão 20 s, de 1 a 29, sempre menor "
           "que\n"
           "                    os 30 s que o cliente espera): passado ele, a chamada não é executada e uma\n"
           "                    gravação é desfeita em vez de confirmada\n"
           "  --session-threads inícios de sessão verificados ao mesmo tempo (padrão: 1 a cada 4\n"
           "                    processadores, de 1 a 4); os demais esperam a vez\n"
           "  --max-connections conexões abertas ao mesmo tempo (padrão 256); as demais são recusadas\n"
           "  --idle-timeout    segundos que uma conexão pode ficar parada antes de ser fechada (padrão "
           "1800)\n"
           "  --tls-cert, --tls-key  certificado (PEM, com a cadeia) e chave privada: as conexões usam TLS\n"
           "  --insecure-plaintext   permite escutar fora do loopback sem TLS (o segredo passa em claro)\n";
}

} // namespace pqv::appserver
