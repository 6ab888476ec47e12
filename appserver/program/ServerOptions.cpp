/*
 * Turns the arguments into a ServerOptions, checks that the options fit together, and writes the
 * help. Reading makes two passes: configuration files are applied first, then the command line
 * sets its options over them. Single values are judged by their setters while reading; check()
 * afterwards looks at combinations, above all at which addresses may be served without TLS. Both
 * the reading and the help walk the option table, so a new option needs no code here unless it
 * depends on others.
 */
#include "appserver/program/ServerOptions.h"

#include "appserver/program/ServerConfigFile.h"
#include "appserver/program/ServerOptionTable.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <stdexcept>

namespace pqv::appserver {

namespace {

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    return address->sa_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

// Whether two listening addresses of one port would take the same socket: the same host (localhost being
// 127.0.0.1), or either of them every address of the machine.
bool sameListenAddress(const std::string& first, const std::string& second) {
    // Compares the texts without resolving names, so "localhost" and "::1" count as different. The
    // ports are not looked at: the caller has already found them equal.
    const auto plain = [](const std::string& host) {
        return host == "localhost" ? std::string("127.0.0.1") : host;
    };
    const auto everyAddress = [](const std::string& host) {
        return host == "0.0.0.0" || host == "::" || host == "[::]";
    };
    return plain(first) == plain(second) || everyAddress(first) || everyAddress(second);
}

// 127.0.0.0/8 and ::1, or a name ("localhost") that resolves to them only: addresses no other machine
// reaches.
bool isLoopback(const std::string& host) {
    // With the family left at zero the lookup returns IPv4 and IPv6 addresses alike. This may ask
    // the system's resolver and so can take a while.
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A name that does not resolve counts as not loopback, so the stricter rule applies to it.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // One address outside the loopback is enough to make the answer false.
    bool loopback = true;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
        loopback = loopback && isLoopbackAddress(entry->ai_addr);
    freeaddrinfo(found);
    return loopback;
}

} // namespace

// Reading and checking are separate steps because an option may be completed by another that comes
// later or from the other source: --tls-cert in the file goes with --tls-key on the command line.
ServerOptions ServerOptions::parse(const std::vector<std::string>& arguments) {
    ServerOptions options = read(arguments);
    options.check();
    return options;
}

ServerOptions ServerOptions::read(const std::vector<std::string>& arguments) {
    // The first pass looks at all the arguments, so --config works in any position, and of several
    // files a later one wins. A --config at the very end has no value; this pass skips it and the
    // next one reports it.
    ServerOptions options;
    // The file first, so that the command line wins over it.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--config")
            ServerConfigFile::apply(arguments[i + 1], options);
    // This pass meets --config again, but its setter only stores the path; the file is not read
    // twice.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        // "-h" is the only short form. A word without dashes finds no option and is refused.
        const ServerOption* option = given == "-h"             ? findServerOption("help")
                                     : given.starts_with("--") ? findServerOption(given.substr(2))
                                                               : nullptr;
        if (option == nullptr)
            throw std::invalid_argument("Opção desconhecida: " + given + ".");
        // A switch does not consume the next argument, so "--init-demo false" fails at "false" as
        // an unknown option.
        if (option->isSwitch()) {
            option->apply(options, "true", given);
            continue;
        }
        if (i + 1 >= arguments.size())
            throw std::invalid_argument("Falta o valor da opção " + given + ".");
        // The increment takes the value along, so the loop goes on after it.
        option->apply(options, arguments[++i], given);
    }
    return options;
}

void ServerOptions::check() const {
    // Asking for help needs no other option, so "--help" alone passes.
    if (help)
        return;
    if (database.empty())
        throw std::invalid_argument("Falta a opção --db (sqlite:CAMINHO ou postgresql://...).");
    if (!backupFile.empty()) {
        if (!database.starts_with("sqlite:"))
            throw std::invalid_argument("A opção --backup copia um banco SQLite (--db sqlite:CAMINHO); para "
                                        "PostgreSQL use pg_dump ou pg_basebackup (docs/operations.md).");
        if (initDemo)
            throw std::invalid_argument("A opção --backup não vale com --init-demo.");
    }
    if (!metricsHost.empty() && !isLoopback(metricsHost))
        throw std::invalid_argument(
            "A opção --metrics-listen só escuta no loopback (127.0.0.1, ::1 ou localhost): "
            "as métricas e a saúde do servidor não pedem senha. Para lê-las de outra "
            "máquina, use um proxy com TLS e autenticação (ou, para a saúde, --health-listen).");
    if (!healthHost.empty() && !metricsHost.empty() && healthPort == metricsPort && healthPort != 0 &&
        sameListenAddress(healthHost, metricsHost))
        throw std::invalid_argument("As opções --health-listen e --metrics-listen não podem usar o mesmo "
                                    "endereço e porta (" +
                                    healthHost + ":" + std::to_string(healthPort) + ").");
    if (initOnly && !initDemo)
        throw std::invalid_argument("A opção --init-only só vale com --init-demo.");
    if (secretSource && !hostSettings)
        throw std::invalid_argument("A opção --secret-from só vale com --host-settings.");
    // From here on the certificate alone tells whether TLS is in use, which the tests below and
    // the server's start rely on.
    if (tlsCertificate.empty() != tlsKey.empty())
        throw std::invalid_argument("As opções --tls-cert e --tls-key vão juntas.");
    // The host is looked up last, so with TLS or --insecure-plaintext no name has to be resolved.
    if (tlsCertificate.empty() && !insecurePlaintext && !isLoopback(listenHost))
        throw std::invalid_argument(
            "Fora do loopback o servidor só escuta com TLS (--tls-cert e --tls-key): sem "
            "ele o segredo da sessão passaria em claro por " +
            listenHost + ". Para escutar assim mesmo, use --insecure-plaintext.");
    // The survey page shares the certificate and the --insecure-plaintext switch with the main
    // address, but its host is judged separately.
    if (!webListenHost.empty() && tlsCertificate.empty() && !insecurePlaintext && !isLoopback(webListenHost))
        throw std::invalid_argument(
            "Fora do loopback a página de pesquisa só é servida com HTTPS (--tls-cert e --tls-key): sem ele "
            "as respostas e os links dos clientes passariam em claro por " +
            webListenHost + ". Para servir assim mesmo, use --insecure-plaintext.");
}

std::string ServerOptions::usage() {
    constexpr std::size_t column = 20;
    std::string text = "Uso: pqv31400-server --db sqlite:CAMINHO | postgresql://... [opções]\n"
                       "     pqv31400-server --config ARQUIVO [opções]\n"
                       "\n"
                       "Serve o objeto pqv31400.rdmPesqSatisf. Cada opção, menos --config e --help, vale\n"
                       "também no arquivo de --config como nome = valor (db = sqlite:/var/lib/x.db,\n"
                       "init-demo = true).\n"
                       "\n";
    for (const auto& option : serverOptionTable()) {
        // The help texts start in column 20. "  --threads N" has 13 characters and gets 7 spaces;
        // "  --listen HOST:PORTA" has 21, so its help begins on the next line. A head needs at
        // least two spaces after it to share the line.
        std::string head = "  --" + option.name + (option.isSwitch() ? "" : " " + option.value);
        head += head.size() + 1 < column ? std::string(column - head.size(), ' ')
                                         : "\n" + std::string(column, ' ');
        std::string help = option.help;
        // Every further line of a help text is indented to the same column. After the insertion
        // the search resumes past the line break and its 20 spaces, so no break is found twice.
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += column + 1)
            help.insert(at + 1, std::string(column, ' '));
        text += head + help + "\n";
    }
    return text;
}

} // namespace pqv::appserver
