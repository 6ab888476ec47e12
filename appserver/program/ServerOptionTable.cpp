/*
 * Holds the table of options, each with its name, its help text and a function that turns a text
 * into a field of ServerOptions. The small factories build those functions from pointers to
 * members, so a typical entry needs just the field and its bounds; options with a form of their
 * own have a setter written out. The setters throw std::invalid_argument naming the option as the
 * user wrote it. Callers reach the entries through findServerOption or walk the whole table for
 * the help.
 */
#include "appserver/program/ServerOptionTable.h"

#include "rpc/detail/Asio.h"

#include <charconv>
#include <stdexcept>

namespace pqv::appserver {

namespace {

// The whole text has to be one number within the bounds, both included. Number must be an integer
// type that std::from_chars and std::to_string accept.
template <typename Number>
Number number(const std::string& option, const std::string& text, Number minimum, Number maximum) {
    // Starts at zero because from_chars leaves the value untouched when it fails.
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test of the end pointer refuses trailing characters: "8x" parses as 8 but stops before
    // the "x". An empty text, a leading space or a "+" fails in from_chars itself, and so does a
    // "-" for an unsigned type. A number too large for the type, such as 70000 for a 16-bit port,
    // comes back as an error and does not wrap round.
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw std::invalid_argument("Valor inválido para " + option + ": \"" + text +
                                    "\" (esperado um número de " + std::to_string(minimum) + " a " +
                                    std::to_string(maximum) + ").");
    return value;
}

// A setter of a number field between the bounds.
template <typename Number>
auto numberIn(Number ServerOptions::*field, Number minimum, Number maximum) {
    // The field and the bounds are captured by value, since the function stays in the table long
    // after this call has returned.
    return [field, minimum, maximum](ServerOptions& options, const std::string& value,
                                     const std::string& shown) {
        options.*field = number<Number>(shown, value, minimum, maximum);
    };
}

// A switch setter reports no error: whatever is not exactly "true" turns the field off. Callers
// therefore have to pass "true" or "false"; the command line passes the literal "true", and the
// configuration file translates words like "yes" first.
auto switchOf(bool ServerOptions::*field) {
    return [field](ServerOptions& options, const std::string& value, const std::string&) {
        options.*field = value == "true";
    };
}

// Serves fields of type std::string, path and optional path alike, as each can be assigned from a
// string. For an optional field the assignment also marks it as given, which is how later code
// tells that the option was used. The text is taken as it is, without a check.
template <typename Text>
auto textOf(Text ServerOptions::*field) {
    return [field](ServerOptions& options, const std::string& value, const std::string&) {
        options.*field = value;
    };
}

// A setter of "HOST:PORTA" (the host may be "[v6]") into the two fields.
auto addressOf(std::string ServerOptions::*host, std::uint16_t ServerOptions::*port) {
    return [host, port](ServerOptions& options, const std::string& address, const std::string& shown) {
        // The last colon divides, so that an IPv6 host keeps its own: "[::1]:8080" gives the host
        // part "[::1]" and the port text "8080". An address that begins with its only colon has no
        // host and is refused.
        const auto colon = address.rfind(':');
        if (colon == std::string::npos || colon == 0)
            throw std::invalid_argument("Endereço inválido para " + shown + ": \"" + address +
                                        "\" (use HOST:PORTA).");
        std::string name = address.substr(0, colon);
        // The brackets are only notation and are not stored: "[::1]" becomes "::1". The size test
        // leaves an empty "[]" as it is.
        if (name.size() > 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        options.*host = name;
        // Port 0 is accepted and means that the system picks a free port. With nothing after the
        // colon the port text is empty, which number() refuses.
        options.*port = number<std::uint16_t>(shown, address.substr(colon + 1), 0, 65535);
    };
}

// Only the scheme at the start is checked, in lower case; the rest of the text is taken as given.
void setLinkBase(ServerOptions& options, const std::string& value, const std::string& shown) {
    if (!value.starts_with("https://") && !value.starts_with("http://"))
        throw std::invalid_argument("Valor inválido para " + shown + ": \"" + value +
                                    "\" (use https://HOST ou https://HOST:PORTA).");
    // Slashes at the end are cut off, however many there are, so the stored base has one form
    // whether or not the user typed them.
    options.webLinkBase = value;
    while (options.webLinkBase.ends_with('/'))
        options.webLinkBase.pop_back();
}

// The match is exact, so "JSON" is refused like any other unknown word.
void setLogFormat(ServerOptions& options, const std::string& value, const std::string& shown) {
    if (value == "text")
        options.logFormat = CallLog::Format::Text;
    else if (value == "json")
        options.logFormat = CallLog::Format::Json;
    else
        throw std::invalid_argument("Valor inválido para " + shown + ": \"" + value +
                                    "\" (use text ou json).");
}

// Addresses separated by commas, each an IP address as the server sees its peers.
void setProxyPeers(ServerOptions& options, const std::string& list, const std::string& shown) {
    // Starts afresh, so that a list on the command line replaces the one from the file instead of
    // adding to it.
    options.proxyPeers.clear();
    std::size_t start = 0;
    for (;;) {
        // Each round takes the text up to the next comma, or up to the end when none is left.
        // "A,B" gives "A" with start moving to 2, then "B". An empty list or a comma at the end
        // yields an empty piece, which is not an address and is refused.
        const auto comma = list.find(',', start);
        const std::string address =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // With an error_code the parser reports a bad address here instead of throwing its own
        // exception, so the user gets the message that names the option.
        asio::error_code error;
        asio::ip::make_address(address, error);
        if (error)
            throw std::invalid_argument("Endereço inválido para " + shown + ": \"" + address +
                                        "\" (use endereços IP separados por vírgula).");
        // The text is kept as typed; the parsed address serves only as the check.
        options.proxyPeers.push_back(address);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// The order of the entries is the order of the help. An empty second text makes an entry a switch,
// which takes no value on the command line, and a final false keeps the option out of
// configuration files.
std::vector<ServerOption> definitions() {
    using O = ServerOptions;
    // The number type is spelled out because plain literals such as 1 and 64 are int and would
    // clash with an unsigned field in deduction. For the thread and worker counts the lower bound
    // is 1: their field value 0 stands for "choose by processors" and is reached by leaving the
    // option out. The waiting times are in seconds, so 24 * 3600 allows one day and 7 * 24 * 3600
    // a week.
    return {
        { "config", "ARQUIVO",
          "lê as opções deste arquivo, uma por linha: nome = valor, o nome sem os traços\n"
          "(threads = 8; sem valor na linha de comando: init-demo = true ou false); uma\n"
          "linha que começa com # é um comentário; a linha de comando prevalece",
          textOf(&O::configFile), false },
        { "db", "sqlite:CAMINHO | postgresql://...",
          "onde ficam os dados: sqlite:CAMINHO ou postgresql://USUÁRIO@HOST:PORTA/BANCO",
          textOf(&O::database) },
        { "listen", "HOST:PORTA",
          "endereço em que o servidor escuta (padrão 127.0.0.1:31400; porta 0: uma porta livre)",
          addressOf(&O::listenHost, &O::listenPort) },
        { "init-demo", "", "cria o esquema e, num banco vazio, os dados de demonstração",
          switchOf(&O::initDemo) },
        { "demo-size", "N", "número de orçamentos da demonstração (padrão 5000, até 10000000)",
          numberIn<std::int64_t>(&O::demoSize, 0, 10'000'000) },
        { "host-settings", "ARQUIVO",
          "arquivo de configuração do host que recebe o operador e o segredo da sessão\n"
          "e, se não indicar servidor, o endereço deste",
          textOf(&O::hostSettings) },
        { "secret-from", "ARQUIVO",
          "copia o operador e o segredo já válidos de outro arquivo do host, sem trocá-lo",
          textOf(&O::secretSource) },
        { "init-only", "", "prepara o banco e termina, sem servir (com --init-demo)",
          switchOf(&O::initOnly) },
        { "setup-wait", "SEGUNDOS",
          "quanto esperar pela preparação do banco por outro servidor (padrão 300 s)",
          numberIn<int>(&O::setupWaitSeconds, 0, 24 * 3600) },
        { "threads", "N", "threads que leem e escrevem as conexões (padrão: 1 por processador, no mínimo 4)",
          numberIn<unsigned>(&O::threads, 1, 1024) },
        { "store-workers", "N",
          "chamadas atendidas ao mesmo tempo no banco (padrão: 4 por processador;\n"
          "SQLite de 8 a 64, PostgreSQL de 16 a 64)",
          numberIn<unsigned>(&O::storeWorkers, 1, 1024) },
        { "call-deadline", "SEGUNDOS",
          "prazo de uma chamada desde a chegada (padrão 20 s, de 1 a 29, sempre menor que\n"
          "os 30 s que o cliente espera): passado ele, a chamada não é executada e uma\n"
          "gravação é desfeita em vez de confirmada",
          numberIn<int>(&O::callDeadlineSeconds, 1, 29) },
        { "session-threads", "N",
          "inícios de sessão verificados ao mesmo tempo (padrão: 1 a cada 4\n"
          "processadores, de 1 a 4); os demais esperam a vez",
          numberIn<unsigned>(&O::sessionThreads, 1, 64) },
        { "max-connections", "N", "conexões abertas ao mesmo tempo (padrão 256); as demais são recusadas",
          numberIn<std::size_t>(&O::maxConnections, 1, 100000) },
        { "idle-timeout", "SEGUNDOS",
          "segundos que uma conexão pode ficar parada antes de ser fechada (padrão 1800)",
          numberIn<int>(&O::idleTimeoutSeconds, 1, 7 * 24 * 3600) },
        { "tls-cert", "ARQUIVO", "certificado (PEM, com a cadeia): as conexões usam TLS (com --tls-key)",
          textOf(&O::tlsCertificate) },
        { "tls-key", "ARQUIVO", "chave privada do certificado de --tls-cert", textOf(&O::tlsKey) },
        { "proxy-from", "ENDEREÇO[,ENDEREÇO...]",
          "balanceadores de carga (HAProxy com send-proxy-v2) cujas conexões trazem o\n"
          "cabeçalho do protocolo PROXY: o endereço do cliente vem dele",
          setProxyPeers },
        { "insecure-plaintext", "", "permite escutar fora do loopback sem TLS (o segredo passa em claro)",
          switchOf(&O::insecurePlaintext) },
        { "metrics-listen", "HOST:PORTA",
          "serve /metrics (formato do Prometheus) e /health neste endereço do loopback\n"
          "(porta 0: uma porta livre); desligado por padrão",
          addressOf(&O::metricsHost, &O::metricsPort) },
        { "health-listen", "HOST:PORTA",
          "serve só /health (200 quando o banco responde, 503 quando não) neste endereço,\n"
          "também fora do loopback, para o balanceador de carga; desligado por padrão",
          addressOf(&O::healthHost, &O::healthPort) },
        { "log-format", "text | json",
          "forma das linhas do registro em stderr: text (padrão) ou json, um objeto JSON por\n"
          "linha com os mesmos campos, para coletores de registros",
          setLogFormat },
        { "backup", "ARQUIVO",
          "copia o banco SQLite de --db neste arquivo enquanto outros servidores o usam, e\n"
          "termina (PostgreSQL: pg_dump ou pg_basebackup, veja docs/operations.md)",
          textOf(&O::backupFile), false },
        { "web-listen", "HOST:PORTA",
          "serve ali a página em que os clientes respondem à pesquisa (desligada por padrão);\n"
          "HTTPS com --tls-cert e --tls-key, HTTP simples só no loopback",
          addressOf(&O::webListenHost, &O::webListenPort) },
        { "web-link-base", "URL",
          "início dos links enviados aos clientes, como https://pesquisa.exemplo.com.br\n"
          "(padrão: o endereço da própria página)",
          setLinkBase },
        { "link-days", "N", "dias de validade de um link de pesquisa (padrão 30)",
          numberIn<int>(&O::linkDays, 1, 3650) },
        { "web-company", "NOME", "nome exibido no alto da página de pesquisa (padrão: o nome da filial)",
          textOf(&O::webCompany) },
        { "web-failed-lookups", "N",
          "consultas de links inexistentes por minuto aceitas de um endereço (padrão 10);\n"
          "passado isso o endereço espera",
          numberIn<unsigned>(&O::webFailedLookups, 1, 100000) },
        { "help", "", "mostra esta ajuda", switchOf(&O::help), false },
    };
}

} // namespace

const std::vector<ServerOption>& serverOptionTable() {
    // Built on the first call and not changed afterwards, so the pointers that findServerOption
    // hands out stay valid while the program runs. The language makes this first call safe from
    // several threads.
    static const std::vector<ServerOption> table = definitions();
    return table;
}

const ServerOption* findServerOption(const std::string& name) {
    // The whole name has to match, case included; abbreviations are not accepted. The first match
    // is returned, so names in the table must be unique.
    for (const auto& option : serverOptionTable())
        if (option.name == name)
            return &option;
    return nullptr;
}

} // namespace pqv::appserver
